/*
 * Maps errno values and error kinds to German messages and builds EQmError from them.
 * ErrorKindFromErrno picks a kind, and ErrnoMessage uses that kind's text, or the system's own
 * text when the kind is unknown. FileOpenError and RaiseErrno wrap these into exceptions.
 * InitExceptions registers every German text here with the translation manager so that it can be
 * shown translated.
 */
#include "rtl/Exceptions.h"

#include "rtl/Translation.h"

#include <cerrno>
#include <cstring>

namespace {

// Listed in TErrorKind order, so KindTexts[ekUnknown] in ErrorKindMessage is the unknown entry.
constexpr TErrorKindText KindTexts[] = {
    {ekPathTooLong, "Der angegebene Pfad ist zu lang"},
    {ekInvalidArgument, "Ungültige Zeichen im Pfad"},
    {ekPathFormatNotSupported, "Das Pfadformat wird nicht unterstützt"},
    {ekFolderNotFound, "Der angegebene Pfad wurde nicht gefunden"},
    {ekFileNotFound, "Die angegebene Datei wurde nicht gefunden"},
    {ekUnknown, "Unbekannter Fehler"},
};

// Indexed by TNotReadableReason, so this order must stay that of the enum.
constexpr const char* NotReadableTexts[] = {
    "Sie ist ein Ordner.",
    "Sie ist keine reguläre Datei.",
    "Ihre symbolischen Verknüpfungen führen im Kreis.",
    "Der Zugriff wurde verweigert.",
};

// strerror_r comes in two forms: the GNU one returns the text (which may lie
// outside the buffer), the POSIX one fills the buffer.
[[maybe_unused]] const char* StrErrorText(const char* AText, const char*)
{
    return AText;
}

[[maybe_unused]] const char* StrErrorText(int, const char* ABuffer)
{
    return ABuffer;
}

} // namespace

std::span<const TErrorKindText> ErrorKindTexts()
{
    return KindTexts;
}

QString ErrorKindMessage(TErrorKind AKind)
{
    for (const TErrorKindText& t : KindTexts) {
        if (t.Kind == AKind)
            return QString::fromUtf8(t.Message);
    }
    // A kind absent from the table falls back to the unknown message.
    return QString::fromUtf8(KindTexts[ekUnknown].Message);
}

TErrorKind ErrorKindFromErrno(int err, bool lookingForFolder)
{
    switch (err) {
    case ENAMETOOLONG:
        return ekPathTooLong;
    case EINVAL:
    case EILSEQ:
        // An empty name or one the file system refuses to hold.
        return ekInvalidArgument;
    case ENOTDIR:
        return ekFolderNotFound;
    case ENOENT:
        return lookingForFolder ? ekFolderNotFound : ekFileNotFound;
    default:
        return ekUnknown;
    }
}

QString SystemErrorText(int err)
{
    // strerror_r, not strerror: the scan thread records errors while the
    // interface thread may ask for a text too.
    char buffer[256] = {};
    // Overload resolution on strerror_r's return type picks the matching StrErrorText for
    // whichever form is compiled.
    return QString::fromLocal8Bit(StrErrorText(strerror_r(err, buffer, sizeof buffer), buffer));
}

QString ErrnoMessage(int err, bool lookingForFolder)
{
    const TErrorKind kind = ErrorKindFromErrno(err, lookingForFolder);
    // For ekUnknown the kind's text says nothing, so the system's text is shown instead; EACCES,
    // for example, gives strerror's text.
    return kind == ekUnknown ? SystemErrorText(err) : ErrorKindMessage(kind);
}

EQmError::EQmError(TErrorKind AKind) : EQmError(AKind, ErrorKindMessage(AKind)) {}

// FUtf8 is declared after FMessage, so it is built from the already moved-in message that what()
// returns.
EQmError::EQmError(TErrorKind AKind, QString AMessage)
    : FKind(AKind), FMessage(std::move(AMessage)), FUtf8(FMessage.toStdString())
{
}

QString NotReadableReasonText(TNotReadableReason AReason)
{
    return QString::fromUtf8(NotReadableTexts[AReason]);
}

EQmError FileOpenError(int err)
{
    // These keep kind ekUnknown but carry a specific reason instead of the system text.
    switch (err) {
    case ELOOP:
        return EQmError(ekUnknown, NotReadableReasonText(nrLinkLoop));
    case EACCES:
    case EPERM:
        return EQmError(ekUnknown, NotReadableReasonText(nrAccessDenied));
    default:
        return EQmError(ErrorKindFromErrno(err, false), ErrnoMessage(err, false));
    }
}

void RaiseErrno(int err, bool lookingForFolder)
{
    throw EQmError(ErrorKindFromErrno(err, lookingForFolder), ErrnoMessage(err, lookingForFolder));
}

void InitExceptions()
{
    for (const TErrorKindText& t : KindTexts)
        LanguageManager().Add(QString::fromUtf8(t.Message));
    for (const char* text : NotReadableTexts)
        LanguageManager().Add(QString::fromUtf8(text));
}
