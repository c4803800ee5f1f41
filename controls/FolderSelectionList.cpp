/*
 * Reads and writes a folder-selection list file. Reading opens the file, reads all its bytes and
 * splits them into non-empty lines. A UTF-16 mark selects UTF-16 decoding of the whole text;
 * otherwise each line is decoded on its own with DecodeFileName. Writing keeps only entries that
 * end in '*', encodes each with EncodeFileName and ends it with CR LF. Failures on either side
 * raise EQmError with a translated message naming the file.
 */
#include "controls/FolderSelectionList.h"

#include "platform/report/ExportFile.h"
#include "rtl/Exceptions.h"
#include "rtl/FileNames.h"
#include "rtl/FileSystem.h"
#include "rtl/Translation.h"

#include <QFile>
#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>

namespace {

// The texts of the settings files' reading and saving errors.
const char* const CannotReadText = "Die Datei \"%s1\" kann nicht gelesen werden: %s2";
const char* const CannotSaveText = "Die Datei \"%s1\" konnte nicht gespeichert werden: %s2";

[[noreturn]] void RaiseCannotRead(const QString& AFileName, TErrorKind AKind, const QString& AReason)
{
    throw EQmError(AKind, Translate(QString::fromUtf8(CannotReadText), DisplayFileName(AFileName), AReason));
}

bool IsLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

bool HoldsLineBreak(const QString& AEntry)
{
    return std::any_of(AEntry.cbegin(), AEntry.cend(), IsLineBreak);
}

/// The non-empty lines of a decoded text (line ends CR LF, LF or CR).
QStringList TextLines(const QString& AText)
{
    QStringList lines;
    qsizetype start = 0;
    // The loop runs one step past the end so a last line without a break is still taken. For
    // "a\r\nb": "a" at i=1; the empty span at i=2 is skipped by i > start; "b" at i=4.
    for (qsizetype i = 0; i <= AText.size(); ++i) {
        if (i < AText.size() && !IsLineBreak(AText[i]))
            continue;
        if (i > start)
            lines << AText.mid(start, i - start);
        start = i + 1;
    }
    return lines;
}

/// The non-empty lines of file-system bytes, each decoded losslessly.
QStringList ByteLines(QByteArrayView ABytes)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= ABytes.size(); ++i) {
        if (i < ABytes.size() && ABytes[i] != '\n' && ABytes[i] != '\r')
            continue;
        // Lines are cut on raw bytes before decoding, so each line's bytes reach DecodeFileName
        // whole.
        if (i > start)
            lines << DecodeFileName(ABytes.sliced(start, i - start));
        start = i + 1;
    }
    return lines;
}

QStringList ParseLines(const QByteArray& ABytes)
{
    // These three bytes are dropped, and the rest is split as file-system bytes.
    if (ABytes.startsWith("\xEF\xBB\xBF"))
        return ByteLines(QByteArrayView(ABytes).sliced(3));
    const bool utf16le = ABytes.startsWith("\xFF\xFE");
    if (utf16le || ABytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(utf16le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                               QStringConverter::Flag::Stateless);
        return TextLines(decoder(QByteArrayView(ABytes).sliced(2)));
    }
    return ByteLines(ABytes);
}

} // namespace

QStringList ReadFolderSelectionList(const QString& AFileName)
{
    TFileHandle handle;
    try {
        // An open failure is raised again with this file's name, keeping its error kind.
        handle = OpenFileForReading(AFileName, lpFollow);
    } catch (const EQmError& e) {
        RaiseCannotRead(AFileName, e.Kind(), Translate(e.Message()));
    }
    QFile file;
    // The descriptor stays owned by handle, so QFile must not close it.
    if (!file.open(handle.Fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        RaiseCannotRead(AFileName, ekUnknown, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        RaiseCannotRead(AFileName, ekUnknown, file.errorString());
    return ParseLines(bytes);
}

QStringList WriteFolderSelectionList(const QString& AFileName, const QStringList& AEntries)
{
    QStringList leftOut;
    QByteArray text;
    for (const QString& entry : AEntries) {
        // Entries without the trailing '*' are dropped and are not returned.
        if (!entry.endsWith(u'*'))
            continue;
        // An entry with a line break would read back as several lines, so it is returned in
        // leftOut instead.
        if (HoldsLineBreak(entry)) {
            leftOut << entry;
            continue;
        }
        text += EncodeFileName(entry);
        text += "\r\n";
    }
    QString errorText;
    const bool written = rpt::writeExportFile(
        EncodeFileName(AFileName),
        [&text](QIODevice& device) {
            // A short write counts as a failure.
            if (device.write(text) != text.size())
                throw rpt::ExportError(device.errorString().toStdString());
        },
        &errorText);
    if (!written)
        throw EQmError(ekUnknown,
                       Translate(QString::fromUtf8(CannotSaveText), DisplayFileName(AFileName), errorText));
    return leftOut;
}
