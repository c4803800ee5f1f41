/*
 * Turns the header parameters of an opened meta file into the decimal texts that tag templates
 * name. An unknown file type, or an exception, leaves every text empty and FHasTagInfo false.
 */
#include "fileprops/MetaImage.h"

#include "fileprops/MetaFile.h"

bool TImageInfo::GetTagValue(const QString& ATagName, QString& AValue) const
{
    const auto part = EnumFromName<TImagePart>(ATagName);
    if (!part)
        return false;
    switch (*part) {
    case ipNone:
        AValue.clear();
        break;
    case ipWidth:
        AValue = FWidth;
        break;
    case ipHeight:
        AValue = FHeight;
        break;
    case ipDpiX:
        AValue = FDpiX;
        break;
    case ipDpiY:
        AValue = FDpiY;
        break;
    case ipBitDepth:
        AValue = FBitDepth;
        break;
    }
    return true;
}

void TImageInfo::Reset()
{
    TMetaBase::Reset();
    FWidth.clear();
    FDpiX.clear();
    FDpiY.clear();
    FHeight.clear();
    FBitDepth.clear();
}

void TImageInfo::LoadFromMetaFile(TMetaFile& AFile)
{
    Reset();
    try {
        const TImageParams& p = AFile.Params();
        if (p.FileType == ifNone)
            return;
        // A resolution of 0 means none is recorded and gives "72".
        const auto dpi = [](int value) { return QString::number(value == 0 ? 72 : value); };
        FWidth = QString::number(p.Width);
        FHeight = QString::number(p.Height);
        FDpiX = dpi(p.DpiX);
        FDpiY = dpi(p.DpiY);
        // A camera raw file whose sample size exiv2 does not tell has no bit depth.
        const int64_t depth = int64_t(p.BitsPerSample) * int64_t(p.SamplesPerPixel);
        FBitDepth = depth > 0 ? QString::number(depth) : QString();
        // Set only after every text is filled.
        FHasTagInfo = true;
    } catch (...) {
        // Clears any texts that were filled before the exception.
        Reset();
    }
}

void TImageInfo::CopyValuesTo(TImageInfo& AInfo) const
{
    AInfo = *this;
}
