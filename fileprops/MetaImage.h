#pragma once

#include "fileprops/MetaBase.h"
#include "rtl/EnumNames.h"

#include <QMutex>
#include <QString>

#include <string_view>

class TMetaFile;

/// The image parameters a tag template can name.
enum TImagePart { ipNone, ipWidth, ipHeight, ipDpiX, ipDpiY, ipBitDepth };
inline constexpr std::string_view TImagePartNames[] = {"ipNone", "ipWidth", "ipHeight",
                                                       "ipDpiX", "ipDpiY",  "ipBitDepth"};
constexpr std::span<const std::string_view> EnumNames(TImagePart)
{
    return TImagePartNames;
}
static_assert(EnumNamesAreSound<TImagePart>());

/// Width, height, resolution and bit depth of an image file, read from its header
/// without decoding the picture (camera raw files through exiv2), as decimal texts.
class TImageInfo : public TImagePartsInfo<TImagePart, ipNone> {
public:
    TImageInfo() { Reset(); }

    bool GetTagValue(const QString& ATagName, QString& AValue) const override;
    void Reset() override;

    void LoadFromMetaFile(TMetaFile& AFile) override;
    void CopyValuesTo(TImageInfo& AInfo) const;

    [[nodiscard]] const QString& Width() const { return FWidth; }
    [[nodiscard]] const QString& Height() const { return FHeight; }
    /// Dots per inch; "72" when the file states none.
    [[nodiscard]] const QString& DpiX() const { return FDpiX; }
    [[nodiscard]] const QString& DpiY() const { return FDpiY; }
    /// Bits per sample times samples per pixel ("24" for 8-bit RGB).
    [[nodiscard]] const QString& BitDepth() const { return FBitDepth; }

private:
    QString FWidth;
    QString FDpiX;
    QString FDpiY;
    QString FHeight;
    QString FBitDepth;
};

/// A process-wide lock for this kind of reader, for code that must keep such reads
/// to one at a time. The readers themselves do not take it: the header readers
/// share nothing and exiv2 is safe with an image object per read, so the scan's
/// metadata readers read pictures side by side.
[[nodiscard]] QMutex& ImageReaderLock();
