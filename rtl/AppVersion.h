#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

// The program's own version, version texts and numbers, and the update document
// that the maker's server offers.

/// A three-part version. The empty value is Valid false with 1.0.0.
struct TVersionInfoRec {
    bool Valid = false;
    int32_t MajorVersion = 1;
    int32_t MinorVersion = 0;
    int32_t ReleaseVersion = 0;

    bool operator==(const TVersionInfoRec&) const = default;
};

enum TUpdateState { updNoInfo, updAvailable, updNotAvailable };

/// The program's own version, taken from the build. Filled by InitAppVersion;
/// the empty value before.
[[nodiscard]] const TVersionInfoRec& OwnVersion();
void InitAppVersion();
void FinalizeAppVersion();

/// The three numbers in decimal joined by ".".
[[nodiscard]] QString VersionToString(const TVersionInfoRec& AVersion);
[[nodiscard]] QString GetOwnVersionString();

/// Exactly three parts separated by "." (one trailing "." is ignored), else the
/// empty value. A part that is not a 32-bit decimal integer gives 1, 0 or 0.
[[nodiscard]] TVersionInfoRec ParseVersionString(const QString& AText);

/// Major * 1000000 + Minor * 1000 + Release; versions compare only by this number.
/// 64 bits, so no value a server sends can overflow it.
[[nodiscard]] int64_t VersionToNumber(const TVersionInfoRec& AVersion);

/// The update document: root "UpdateInfo" with "Version" ("Major", "Minor",
/// "Release") and "Changelog" ("De", "En"), each change list being one "Lines"
/// element with one "Line" element per line:
///
///   <UpdateInfo>
///     <Version><Major>2</Major><Minor>1</Minor><Release>0</Release></Version>
///     <Changelog>
///       <De><Lines><Line>...</Line></Lines></De>
///       <En><Lines><Line>...</Line></Lines></En>
///     </Changelog>
///   </UpdateInfo>
///
/// What is missing or malformed keeps its empty value.
class TUpdateInfo {
public:
    TUpdateInfo() = default;

    /// Parses the document from its bytes as received; the encoding its XML
    /// declaration or byte-order mark names is honoured (UTF-8, UTF-16, UTF-32,
    /// ISO-8859-1). Anything read before is discarded first.
    void LoadFromString(const QByteArray& AText);

    [[nodiscard]] const TVersionInfoRec& VersionInfo() const { return FVersionInfo; }
    [[nodiscard]] const QStringList& StringsDe() const { return FStringsDe; }
    [[nodiscard]] const QStringList& StringsEn() const { return FStringsEn; }

    /// updAvailable when the document's version is higher than the program's own
    /// version, else updNotAvailable.
    [[nodiscard]] TUpdateState UpdateState() const;

private:
    TVersionInfoRec FVersionInfo;
    QStringList FStringsDe;
    QStringList FStringsEn;
};
