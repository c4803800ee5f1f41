#include "rtl/XML.h"

#include "platform/report/ExportFile.h"
#include "rtl/FileNames.h"
#include "rtl/FormatSettings.h"

#include <QIODevice>

#include <cerrno>
#include <limits>
#include <sstream>

#include <sys/stat.h>

namespace {

/// Creates the folder and every missing folder above it, name by name on the
/// bytes of the path. False when one cannot be made or a file stands in the way.
bool MakeFolders(const QByteArray& folder)
{
    struct stat st {};
    if (::stat(folder.constData(), &st) == 0)
        return S_ISDIR(st.st_mode);
    for (qsizetype end = 1; end <= folder.size(); ++end) {
        if (end < folder.size() && (folder[end] != '/' || folder[end - 1] == '/'))
            continue;
        const QByteArray prefix = folder.left(end);
        if (::mkdir(prefix.constData(), 0777) == 0)
            continue;
        if (errno != EEXIST || ::stat(prefix.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            return false;
    }
    return true;
}

QString ChildText(pugi::xml_node element, const QString& name, bool& found)
{
    const pugi::xml_node child = element.child(name.toUtf8().constData());
    found = bool(child);
    return found ? QString::fromUtf8(child.text().get()) : QString();
}

qint64 ParseInteger(const QString& text, qint64 minimum, qint64 maximum)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value < minimum || value > maximum)
        throw EConvertError("'" + text.toStdString() + "' is not a valid integer value");
    return value;
}

} // namespace

const TPropertyInfo* TPersistent::FindProperty(QStringView name) const
{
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
                    throw EConvertError("'" + text.toStdString() + "' is not a valid boolean value");
                return number != 0;
            }};
}

TTextCodec<int> IntCodec()
{
    return {[](const int& v) { return QString::number(v); },
            [](const QString& text) {
                return int(ParseInteger(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
            }};
}

TTextCodec<qint64> Int64Codec()
{
    return {[](const qint64& v) { return QString::number(v); },
            [](const QString& text) {
                return ParseInteger(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
            }};
}

TTextCodec<QChar> CharCodec()
{
    return {[](const QChar& v) { return QString(v); },
            [](const QString& text) {
                if (text.size() != 1)
                    throw EConvertError("'" + text.toStdString() + "' is not a single character");
                return text.at(0);
            }};
}

TTextCodec<QString> StringCodec()
{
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
                t.replace(FormatSettings().DecimalSeparator, u'.');
                bool ok = false;
                const double value = QLocale::c().toDouble(t, &ok);
                if (!ok)
                    throw EConvertError("'" + text.toStdString() + "' is not a valid floating point value");
                return value;
            }};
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
    if (text.isEmpty() && !info->EmptyIsValue)
        return;
    info->Write(&object, text);
}

void LoadProperties(pugi::xml_node element, TPersistent& object, const QStringList& names)
{
    for (const QString& name : names)
        LoadProperty(element, object, name);
}

void SaveProperty(pugi::xml_node element, const TPersistent& object, const QString& name)
{
    const QString text = object.GetPropertyText(name);
    const QByteArray key = name.toUtf8();
    pugi::xml_node child = element.child(key.constData());
    if (!child)
        child = element.append_child(key.constData());
    child.text().set(text.toUtf8().constData());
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

bool SaveXmlDocumentAtomically(const pugi::xml_document& document, const QString& fileName)
{
    const QByteArray path = EncodeFileName(fileName);
    const qsizetype slash = path.lastIndexOf('/');
    if (slash > 0 && !MakeFolders(path.left(slash)))
        return false;
    std::ostringstream out;
    document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    const std::string bytes = out.str();
    return rpt::writeExportFile(path, [&](QIODevice& device) {
        if (device.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
            throw rpt::ExportError(device.errorString().toStdString());
    });
}
