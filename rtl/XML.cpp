/*
 * Converts the published properties of objects to and from text and stores each one in a child
 * element of a pugixml node. It also loads XML files under a size limit and saves documents by
 * replacing the file in one step. On load, LoadXmlDocument reads and parses the bytes, then
 * LoadProperty finds the child, reads it with ReadTextElement, looks up the property with
 * FindProperty and writes the value through the property's codec. Saving runs the other way:
 * GetPropertyText, then WriteTextElement, then SaveXmlDocumentAtomically, which serializes with
 * DocumentText. Failed conversions go through RaiseConvertError, which picks a message template by
 * the TConvertFault value; InitXml registers those templates.
 */
#include "rtl/XML.h"

#include "platform/report/ExportFile.h"
#include "rtl/FileNames.h"
#include "rtl/FileSystem.h"
#include "rtl/FormatSettings.h"
#include "rtl/Translation.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <sstream>

namespace {

// The presence of this attribute means the exact text is its Base64 content and the element text
// is for display only.
constexpr const char* BytesAttribute = "bytes";

// Message templates whose %s1 and %s2 are filled in order by Translate; InitXml registers these
// same strings.
const char* const CannotReadText = "Die Datei \"%s1\" kann nicht gelesen werden: %s2";
const char* const NotXmlText = "Die Datei \"%s1\" ist kein gültiges XML-Dokument (Fehler an Byte %s2).";
const char* const TooLargeText = "Sie ist größer als %s1 MB.";

/// What RaiseConvertError says of each kind of value, in the order of TConvertFault.
const char* const ConvertFaultTexts[] = {
    "'%s1' ist keine gültige Ganzzahl",   "'%s1' ist kein gültiger Wahrheitswert",
    "'%s1' ist kein gültiger Bezeichner", "'%s1' ist keine gültige Menge",
    "'%s1' ist kein einzelnes Zeichen",   "'%s1' ist keine gültige Gleitkommazahl",
    "'%s1' ist kein gültiges Base64",
};
// Fails the build when TConvertFault gains a member without a text, because RaiseConvertError
// indexes this table by the enum's value.
static_assert(std::size(ConvertFaultTexts) == size_t(TConvertFault::Base64) + 1);

// found tells a missing child apart from an empty one, since ReadTextElement returns the empty
// text for both; the child is looked up by its UTF-8 name in exact case.
QString ChildText(pugi::xml_node element, const QString& name, bool& found)
{
    const pugi::xml_node child = element.child(name.toUtf8().constData());
    found = bool(child);
    return ReadTextElement(child);
}

/// Whether an XML document can hold every character of the text: TAB, LF, CR and
/// the characters from U+0020 on, without the non-characters U+FFFE and U+FFFF
/// and without a surrogate that is not part of a pair.
bool XmlCanHold(QStringView AText)
{
    // For example, "a\tb" passes, while U+0001, U+FFFE, a lone low surrogate or a high surrogate
    // at the end fail; a valid pair is skipped as a unit.
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const char16_t c = AText[i].unicode();
        if (c < 0x20 ? c != u'\t' && c != u'\n' && c != u'\r' : c == 0xFFFE || c == 0xFFFF)
            return false;
        if (QChar::isHighSurrogate(c) && i + 1 < AText.size() &&
            QChar::isLowSurrogate(AText[i + 1].unicode()))
            ++i;
        else if (QChar::isSurrogate(c))
            return false;
    }
    return true;
}

/// The text as a reader of the document shows it: U+FFFD for each escaped byte
/// and for each character XML cannot hold.
QString ShownText(const QString& AText)
{
    QString shown = DisplayFileName(AText);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (QChar::isHighSurrogate(shown[i].unicode()) && i + 1 < shown.size() &&
            QChar::isLowSurrogate(shown[i + 1].unicode()))
            ++i;
        else if (!XmlCanHold(QStringView(shown).sliced(i, 1)))
            shown[i] = QChar::ReplacementCharacter;
    }
    return shown;
}

/// The document as text. pugixml writes a carriage return inside a text as it
/// is, and every reader's end-of-line rule turns it into a line feed; the only
/// carriage returns in our documents are those of texts (line ends are line
/// feeds, attribute values escape theirs), so each becomes a character reference.
std::string DocumentText(const pugi::xml_document& ADocument)
{
    std::ostringstream out;
    // Two-space indentation in UTF-8.
    ADocument.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    const std::string raw = out.str();
    std::string text;
    text.reserve(raw.size());
    // Replacing single bytes is sound here: no byte of a multi-byte UTF-8 sequence equals 0x0D, so
    // no character is split.
    for (const char c : raw) {
        if (c == '\r')
            text += "&#13;";
        else
            text += c;
    }
    return text;
}

qint64 ParseInteger(const QString& text, qint64 minimum, qint64 maximum)
{
    bool ok = false;
    // Parsing is base 10 after trimming, but the error message quotes the untrimmed text;
    // RaiseConvertError never returns. For IntCodec, "3000000000" parses as qint64 but fails the
    // bound check.
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value < minimum || value > maximum)
        RaiseConvertError(TConvertFault::Integer, text);
    return value;
}

} // namespace

const TPropertyInfo* TPersistent::FindProperty(QStringView name) const
{
    // A linear scan that returns the first exact match as a pointer into the table that
    // PublishedProperties returns.
    for (const TPropertyInfo& info : PublishedProperties()) {
        if (info.Name == name)
            return &info;
    }
    return nullptr;
}

QString TPersistent::GetPropertyText(QStringView name) const
{
    const TPropertyInfo* info = FindProperty(name);
    if (!info)
        throw EPropertyError("unknown property " + name.toString().toStdString());
    return info->Read(this);
}

void TPersistent::SetPropertyText(QStringView name, const QString& text)
{
    const TPropertyInfo* info = FindProperty(name);
    if (!info)
        throw EPropertyError("unknown property " + name.toString().toStdString());
    info->Write(this, text);
}

TTextCodec<bool> BoolCodec()
{
    // Always writes "True" or "False"; reading also takes any case of those or any integer, so " 2
    // " reads true and "yes" raises EConvertError.
    return {[](const bool& v) { return v ? QStringLiteral("True") : QStringLiteral("False"); },
            [](const QString& text) {
                const QString t = text.trimmed();
                if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                    return true;
                if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                    return false;
                bool ok = false;
                const qint64 number = t.toLongLong(&ok);
                if (!ok)
                    RaiseConvertError(TConvertFault::Boolean, text);
                return number != 0;
            }};
}

TTextCodec<int> IntCodec()
{
    return {[](const int& v) { return QString::number(v); },
            [](const QString& text) {
                // The narrowing cast cannot lose bits, because ParseInteger has already enforced
                // the int range.
                return int(
                    ParseInteger(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
            }};
}

TTextCodec<qint64> Int64Codec()
{
    return {[](const qint64& v) { return QString::number(v); },
            [](const QString& text) {
                return ParseInteger(text, std::numeric_limits<qint64>::min(),
                                    std::numeric_limits<qint64>::max());
            }};
}

TTextCodec<QChar> CharCodec()
{
    return {[](const QChar& v) { return QString(v); },
            [](const QString& text) {
                // Exactly one UTF-16 unit, with no trimming: " " is accepted, and a character
                // outside the BMP (two units) is rejected.
                if (text.size() != 1)
                    RaiseConvertError(TConvertFault::Character, text);
                return text.at(0);
            }};
}

TTextCodec<QString> StringCodec()
{
    // The third field marks empty text as a value, so an empty element clears the string.
    return {[](const QString& v) { return v; }, [](const QString& text) { return text; }, true};
}

TTextCodec<double> FloatCodec()
{
    return {[](const double& v) {
                // General format: plain digits, or mantissa and "E" exponent.
                QString text = QString::number(v, 'g', 15);
                const qsizetype e = text.indexOf(u'e');
                if (e >= 0) {
                    QString exponent = text.mid(e + 1);
                    const bool negative = exponent.startsWith(u'-');
                    exponent.remove(0, 1);
                    while (exponent.size() > 1 && exponent.startsWith(u'0'))
                        exponent.remove(0, 1);
                    text = text.left(e) + u'E' + (negative ? QStringLiteral("-") : QString()) + exponent;
                }
                return text.replace(u'.', FormatSettings().DecimalSeparator);
            },
            [](const QString& text) {
                QString t = text.trimmed();
                // Maps the user's separator back to a point so the C locale parses it; "1,5" and
                // "1.5" both read under comma settings.
                t.replace(FormatSettings().DecimalSeparator, u'.');
                bool ok = false;
                const double value = QLocale::c().toDouble(t, &ok);
                if (!ok)
                    RaiseConvertError(TConvertFault::Float, text);
                return value;
            }};
}

void WriteTextElement(pugi::xml_node element, const QString& text)
{
    if (!HasEscapedBytes(text) && XmlCanHold(text)) {
        // Removing a stale attribute matters, or ReadTextElement would still prefer the old bytes
        // over the new text.
        element.remove_attribute(BytesAttribute);
        element.text().set(text.toUtf8().constData());
        return;
    }
    // Reuses an existing attribute so a rewrite never leaves two of them.
    pugi::xml_attribute bytes = element.attribute(BytesAttribute);
    if (!bytes)
        bytes = element.append_attribute(BytesAttribute);
    bytes.set_value(EncodeFileName(text).toBase64().constData());
    element.text().set(ShownText(text).toUtf8().constData());
}

QString ReadTextElement(pugi::xml_node element)
{
    if (!element)
        return {};
    const pugi::xml_attribute bytes = element.attribute(BytesAttribute);
    // Without the attribute the element text is the value, read as UTF-8.
    if (!bytes)
        return QString::fromUtf8(element.text().get());
    const QByteArray encoded(bytes.value());
    // Malformed Base64 aborts instead of decoding partially, and raises EConvertError quoting the
    // attribute value.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        RaiseConvertError(TConvertFault::Base64, QString::fromUtf8(encoded));
    return DecodeFileName(*decoded);
}

void RaiseConvertError(TConvertFault fault, const QString& text)
{
    throw EConvertError(Translate(QString::fromUtf8(ConvertFaultTexts[size_t(fault)]), text));
}

void InitXml()
{
    // Translate can only translate templates registered here.
    for (const char* text : ConvertFaultTexts)
        LanguageManager().Add(QString::fromUtf8(text));
    LanguageManager().Add(
        {QString::fromUtf8(CannotReadText), QString::fromUtf8(NotXmlText), QString::fromUtf8(TooLargeText)});
}

void LoadXmlDocument(const QString& fileName, pugi::xml_document& document)
{
    const QString shown = DisplayFileName(fileName);
    QByteArray content;
    try {
        // The limit appears in megabytes: MaxXmlFileSize >> 20, which is 64.
        const auto tooLarge = [] {
            return EQmError(
                ekUnknown, Translate(QString::fromUtf8(TooLargeText), QString::number(MaxXmlFileSize >> 20)));
        };
        uint64_t size = 0;
        TFileHandle handle = OpenFileForReading(fileName, lpFollow, &size);
        // Rejects early by the reported size; the read loop below enforces the limit again on what
        // actually arrives.
        if (size > uint64_t(MaxXmlFileSize))
            throw tooLarge();
        QFile file;
        if (!file.open(handle.Release(), QIODevice::ReadOnly | QIODevice::Unbuffered,
                       QFileDevice::AutoCloseHandle))
            throw EQmError(ekUnknown, file.errorString());
        // The size is only a first look: the file may grow after it was asked, and
        // the kernel's files tell none. Reading stops one block past the limit.
        // Whole blocks, as some of the kernel's files refuse odd lengths.
        constexpr qint64 Block = 64 * 1024;
        // Reserving one extra block avoids any reallocation when the reported size is right.
        content.reserve(qsizetype(size) + Block);
        // Grows by one block, reads at most that, then shrinks to what arrived. A file of exactly
        // 64 MiB reads to end of file and passes; one byte more pushes the size past the limit and
        // ends in tooLarge.
        while (content.size() <= MaxXmlFileSize) {
            const qsizetype have = content.size();
            content.resize(have + Block);
            const qint64 got = file.read(content.data() + have, Block);
            content.resize(have + std::max<qint64>(got, 0));
            if (got < 0)
                throw EQmError(ekUnknown, file.errorString());
            if (got == 0)
                break;
        }
        if (content.size() > MaxXmlFileSize)
            throw tooLarge();
    } catch (const EQmError& e) {
        throw EQmError(e.Kind(), Translate(QString::fromUtf8(CannotReadText), shown, Translate(e.Message())));
    }
    // parse_ws_pcdata keeps text nodes made only of white space, so a property of spaces survives;
    // result.offset is the byte offset of the error.
    const pugi::xml_parse_result result = document.load_buffer(content.constData(), size_t(content.size()),
                                                               pugi::parse_default | pugi::parse_ws_pcdata);
    if (!result)
        throw EQmError(ekUnknown,
                       Translate(QString::fromUtf8(NotXmlText), shown, QString::number(result.offset)));
}

void LoadProperty(pugi::xml_node element, TPersistent& object, const QString& name)
{
    if (!element)
        return;
    bool found = false;
    const QString text = ChildText(element, name, found);
    if (!found)
        return;
    const TPropertyInfo* info = object.FindProperty(name);
    if (!info)
        return;
    // Empty text is written only for codecs with EmptyIsValue; for the others it keeps the current
    // value, which is how OptionalCodec leaves an unknown value unknown.
    if (text.isEmpty() && !info->EmptyIsValue)
        return;
    info->Write(&object, text);
}

void LoadProperties(pugi::xml_node element, TPersistent& object, const QStringList& names)
{
    // When one property throws, those before it in names have already been set on the object.
    for (const QString& name : names)
        LoadProperty(element, object, name);
}

void SaveProperty(pugi::xml_node element, const TPersistent& object, const QString& name)
{
    // Reads the text first, so an unpublished name throws before any child element is created.
    const QString text = object.GetPropertyText(name);
    const QByteArray key = name.toUtf8();
    pugi::xml_node child = element.child(key.constData());
    if (!child)
        child = element.append_child(key.constData());
    WriteTextElement(child, text);
}

void SaveProperties(pugi::xml_node element, const TPersistent& object, const QStringList& names)
{
    for (const QString& name : names)
        SaveProperty(element, object, name);
}

void FailNextXmlSaveBeforeCommit()
{
    rpt::failNextExportFileBeforeCommit();
}

bool SaveXmlDocumentAtomically(const pugi::xml_document& document, const QString& fileName,
                               QString* errorText)
{
    // The folder is cut at the last "/" of the exact bytes; slash > 0 skips MakeFolders for names
    // without a folder part and for files directly under the root.
    const QByteArray path = EncodeFileName(fileName);
    const qsizetype slash = path.lastIndexOf('/');
    if (slash > 0 && !MakeFolders(DecodeFileName(path.left(slash)))) {
        if (errorText)
            *errorText = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Serialized before the write so the callback only copies bytes; a short write raises
    // rpt::ExportError inside it.
    const std::string bytes = DocumentText(document);
    return rpt::writeExportFile(
        path,
        [&](QIODevice& device) {
            if (device.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
                throw rpt::ExportError(device.errorString().toStdString());
        },
        errorText);
}
