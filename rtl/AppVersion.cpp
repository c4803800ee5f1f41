/*
 * Holds the program's own version in a file-level record filled from build macros, turns versions
 * into text and comparable numbers, and reads the update document with pugixml. LoadFromString
 * resets the version and both change lists, then fills whatever the document holds. UpdateState
 * compares that version with OwnVersion, which stays at 1.0.0 until InitAppVersion has run.
 */
#include "rtl/AppVersion.h"

#include <pugixml.hpp>

#include <string_view>

namespace {

TVersionInfoRec gOwnVersion;

// A decimal integer with an optional sign and surrounding white space, within
// 32 bits; anything else gives ADefault.
int32_t StrToIntDef(const QString& AText, int32_t ADefault)
{
    const QString text = AText.trimmed();
    // A sign is allowed only as the first character, so "+" or "" alone gives the default. The
    // loop rejects inner spaces, "1.5" and hex. toInt rejects values beyond 32 bits, so
    // "3000000000" also gives the default.
    const qsizetype first = text.startsWith(u'+') || text.startsWith(u'-') ? 1 : 0;
    if (text.size() == first)
        return ADefault;
    for (qsizetype i = first; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return ADefault;
    }
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : ADefault;
}

QString Utf8(const char* AText)
{
    return QString::fromUtf8(AText);
}

// The lines of a change list: "De" or "En" must hold exactly one child element,
// "Lines", whose "Line" children are the lines in order.
QStringList ReadLines(const pugi::xml_node& ALanguage)
{
    pugi::xml_node only;
    int elements = 0;
    // Only element children are counted, so comments and text between them don't matter. A missing
    // language node, two elements, or a single element not named "Lines" all give an empty list.
    for (const pugi::xml_node& child : ALanguage.children()) {
        if (child.type() == pugi::node_element) {
            only = child;
            ++elements;
        }
    }
    QStringList lines;
    if (elements != 1 || std::string_view(only.name()) != "Lines")
        return lines;
    // An empty Line becomes an empty string, and with parse_ws_pcdata a Line of spaces keeps its
    // spaces.
    for (const pugi::xml_node& line : only.children("Line"))
        lines.append(Utf8(line.text().get()));
    return lines;
}

} // namespace

const TVersionInfoRec& OwnVersion()
{
    return gOwnVersion;
}

void InitAppVersion()
{
    // Every field is reset first, so nothing from an earlier call survives.
    gOwnVersion = TVersionInfoRec{};
    gOwnVersion.MajorVersion = QM_VERSION_MAJOR;
    gOwnVersion.MinorVersion = QM_VERSION_MINOR;
    gOwnVersion.ReleaseVersion = QM_VERSION_PATCH;
    gOwnVersion.Valid = true;
}

void FinalizeAppVersion()
{
    gOwnVersion = TVersionInfoRec{};
}

QString VersionToString(const TVersionInfoRec& AVersion)
{
    return QStringLiteral("%1.%2.%3")
        .arg(AVersion.MajorVersion)
        .arg(AVersion.MinorVersion)
        .arg(AVersion.ReleaseVersion);
}

QString GetOwnVersionString()
{
    return VersionToString(OwnVersion());
}

TVersionInfoRec ParseVersionString(const QString& AText)
{
    TVersionInfoRec result;
    QStringList parts = AText.split(u'.');
    // "1.2.3." splits into four parts with an empty last one, which is dropped; "1.2.3.." still
    // leaves four parts and is rejected.
    if (AText.endsWith(u'.'))
        parts.removeLast();
    if (parts.size() != 3)
        return result;
    // Valid is set even when a part is malformed, so "a.2.3" gives a valid 1.2.3.
    result.Valid = true;
    result.MajorVersion = StrToIntDef(parts[0], 1);
    result.MinorVersion = StrToIntDef(parts[1], 0);
    result.ReleaseVersion = StrToIntDef(parts[2], 0);
    return result;
}

int64_t VersionToNumber(const TVersionInfoRec& AVersion)
{
    // For example, 2.1.0 gives 2001000.
    return int64_t(AVersion.MajorVersion) * 1'000'000 + int64_t(AVersion.MinorVersion) * 1'000 +
           int64_t(AVersion.ReleaseVersion);
}

void TUpdateInfo::LoadFromString(const QByteArray& AText)
{
    // Cleared before parsing, so empty input or a failed parse leaves the empty values.
    FVersionInfo = TVersionInfoRec{};
    FStringsDe.clear();
    FStringsEn.clear();
    if (AText.isEmpty())
        return;

    pugi::xml_document doc;
    // Automatic detection reads the byte-order mark and the encoding declaration.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(AText.constData(), size_t(AText.size()), pugi::parse_default | pugi::parse_ws_pcdata,
                        pugi::encoding_auto);
    // A document that does not parse whole is treated as no document at all.
    if (!parsed)
        return;
    const pugi::xml_node root = doc.document_element();
    if (!root)
        return;

    // The root's name is not checked. A Version element makes the record valid even when Major,
    // Minor or Release is missing; each missing one falls back to 1, 0 or 0.
    if (const pugi::xml_node version = root.child("Version")) {
        FVersionInfo.Valid = true;
        FVersionInfo.MajorVersion = StrToIntDef(Utf8(version.child("Major").text().get()), 1);
        FVersionInfo.MinorVersion = StrToIntDef(Utf8(version.child("Minor").text().get()), 0);
        FVersionInfo.ReleaseVersion = StrToIntDef(Utf8(version.child("Release").text().get()), 0);
    }
    if (const pugi::xml_node changelog = root.child("Changelog")) {
        FStringsDe = ReadLines(changelog.child("De"));
        FStringsEn = ReadLines(changelog.child("En"));
    }
}

TUpdateState TUpdateInfo::UpdateState() const
{
    // A document without a Version counts as 1.0.0, that is 1000000, so an own version of at least
    // that reports updNotAvailable. updNoInfo is never returned here.
    return VersionToNumber(OwnVersion()) < VersionToNumber(FVersionInfo) ? updAvailable : updNotAvailable;
}
