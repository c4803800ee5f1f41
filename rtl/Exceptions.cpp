#include "rtl/Exceptions.h"

#include "rtl/Translation.h"

#include <cerrno>

namespace {

constexpr TErrorKindText KindTexts[] = {
    {ekPathTooLong, "Der angegebene Pfad ist zu lang"},
    {ekInvalidArgument, "Ungültige Zeichen im Pfad"},
    {ekPathFormatNotSupported, "Das Pfadformat wird nicht unterstützt"},
    {ekFolderNotFound, "Der angegebene Pfad wurde nicht gefunden"},
    {ekFileNotFound, "Die angegebene Datei wurde nicht gefunden"},
    {ekUnknown, "Unbekannter Fehler"},
};

constexpr const char* NotReadableTexts[] = {
    "Sie ist ein Ordner.",
    "Sie ist keine reguläre Datei.",
    "Ihre symbolischen Verknüpfungen führen im Kreis.",
    "Der Zugriff wurde verweigert.",
};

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

EQmError::EQmError(TErrorKind AKind) : EQmError(AKind, ErrorKindMessage(AKind)) {}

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
    switch (err) {
    case ELOOP:
        return EQmError(ekUnknown, NotReadableReasonText(nrLinkLoop));
    case EACCES:
    case EPERM:
        return EQmError(ekUnknown, NotReadableReasonText(nrAccessDenied));
    default:
        return EQmError(ErrorKindFromErrno(err, false));
    }
}

void RaiseErrno(int err, bool lookingForFolder)
{
    throw EQmError(ErrorKindFromErrno(err, lookingForFolder));
}

void InitExceptions()
{
    for (const TErrorKindText& t : KindTexts)
        LanguageManager().Add(QString::fromUtf8(t.Message));
    for (const char* text : NotReadableTexts)
        LanguageManager().Add(QString::fromUtf8(text));
}
