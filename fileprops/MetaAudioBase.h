#pragma once

#include "fileprops/MetaBase.h"
#include "rtl/EnumNames.h"

#include <QString>

// The values every audio reader gives: tags and bit rate, all as texts.

enum TAudioInfoPart {
    aipNone,
    aipArtist,
    aipAlbum,
    aipTitle,
    aipYear,
    aipComment,
    aipTrack,
    aipGenre,
    aipBitrate
};

inline constexpr std::string_view TAudioInfoPartNames[] = {"aipNone",  "aipArtist", "aipAlbum",
                                                           "aipTitle", "aipYear",   "aipComment",
                                                           "aipTrack", "aipGenre",  "aipBitrate"};
constexpr std::span<const std::string_view> EnumNames(TAudioInfoPart)
{
    return TAudioInfoPartNames;
}
static_assert(EnumNamesAreSound<TAudioInfoPart>());

/// Artist, album, title, year, comment, track, genre and bit rate (whole kbit/s)
/// of an audio file. The format readers derive from it.
class TAudioBaseInfo : public TMetaBase {
public:
    bool GetTagValue(const QString& ATagName, QString& AValue) const override;
    [[nodiscard]] bool IsNoneTag(const QString& ATagName) const override;
    void Reset() override;

    /// Copies every value, Track in its computed form, and HasTagInfo.
    void CopyValuesTo(TAudioBaseInfo& AInfo) const;

    [[nodiscard]] const QString& Artist() const { return FArtist; }
    [[nodiscard]] const QString& Album() const { return FAlbum; }
    [[nodiscard]] const QString& Title() const { return FTitle; }
    [[nodiscard]] const QString& Year() const { return FYear; }
    [[nodiscard]] const QString& Comment() const { return FComment; }
    /// The stored track with a "0" in front when it is one character long (7 gives
    /// "07"; "12", "7/12" and the empty text stay).
    [[nodiscard]] QString Track() const;
    [[nodiscard]] const QString& Genre() const { return FGenre; }
    [[nodiscard]] const QString& Bitrate() const { return FBitrate; }

    [[nodiscard]] static QString GetEnumName(TAudioInfoPart AUnit);
    /// The member whose identifier equals AUnitStr (ASCII letters in any case), else
    /// ADefault.
    [[nodiscard]] static TAudioInfoPart GetEnumValue(const QString& AUnitStr, TAudioInfoPart ADefault);
    [[nodiscard]] static bool IsEnumName(const QString& AUnitStr);

protected:
    QString FYear;
    QString FGenre;
    QString FTrack;
    QString FComment;
    QString FTitle;
    QString FArtist;
    QString FAlbum;
    QString FBitrate;
};
