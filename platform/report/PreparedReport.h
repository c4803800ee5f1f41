#pragma once

#include "platform/report/ReportTypes.h"

#include <QHash>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <span>
#include <vector>

// The result of preparing a report: pages with positioned objects, ready for the
// page painter (preview, printer, PDF) and for the file writers.

namespace rpt {

enum class ObjectKind : uint8_t { Text, Picture };

/// A length in px held in single precision; it reads as a double, so whatever
/// is computed from it is computed in double precision.
class CompactPx {
public:
    CompactPx() = default;
    CompactPx(double px) : FPx(float(px)) {} // NOLINT: set from any length
    operator double() const { return FPx; }  // NOLINT: read as any length

private:
    float FPx = 0;
};

/// One printed text box or picture. Coordinates are px on its page, margins
/// included. Its look is an index into PreparedReport::styles(); a picture's
/// image an index into PreparedReport::images().
///
/// A long report holds millions: the left edge, the width and the height are
/// held in single precision (within a page's width or a band's height that is
/// far finer than a hundredth of a pixel), the top, which grows over an endless
/// page, in double precision.
struct PreparedObject {
    double y = 0;
    CompactPx x;
    CompactPx width;
    CompactPx height;
    uint32_t style : 24 = 0; ///< index into PreparedReport::styles() (a report has far fewer than 2^24)
    BandKind band : 4 = BandKind::MasterData;
    ObjectKind kind : 4 = ObjectKind::Text;
    QString text;       ///< text boxes: the printed text, line breaks kept
    int32_t image = -1; ///< pictures: index into PreparedReport::images(), -1 for none
    /// The band instance it was printed with: every object of one printed band
    /// row shares the id; ids grow in print order over the whole report.
    int32_t rowId = 0;

    [[nodiscard]] QRectF rect() const { return {x, y, width, height}; }
    [[nodiscard]] double right() const { return x + width; }
    [[nodiscard]] double bottom() const { return y + height; }
};
static_assert(sizeof(PreparedObject) <= 56, "a long report holds millions of objects");

/// One page: its size and its objects sorted by top (then by left).
struct PreparedPage {
    double width = 0;  ///< px
    double height = 0; ///< px
    std::vector<PreparedObject> objects;
    /// The tallest object's height, so a y range can be searched in the sorted list.
    double maxObjectHeight = 0;

    [[nodiscard]] QSizeF sizeMm() const { return {pxToMm(width), pxToMm(height)}; }
    /// A contiguous part of `objects`, found by binary search, that holds every
    /// object meeting the strip [top, bottom) of the page (and possibly some that
    /// end above it: callers test each rectangle).
    [[nodiscard]] std::span<const PreparedObject> objectsBetween(double top, double bottom) const;
    /// Sorts the objects by top, then left, and updates maxObjectHeight.
    void sortObjects();
};

/// Interns styles: equal styles share one index.
class StylePool {
public:
    [[nodiscard]] uint32_t intern(const Style& style);
    [[nodiscard]] const Style& at(uint32_t index) const { return FStyles[index]; }
    [[nodiscard]] const std::vector<Style>& all() const { return FStyles; }

private:
    std::vector<Style> FStyles;
    QHash<Style, uint32_t> FIndex;
};

/// Interns images by their shared data: the same QImage (or copies of it) set on
/// many rows is stored once.
class ImagePool {
public:
    /// The index of the image; a null image gives -1.
    [[nodiscard]] int32_t intern(const QImage& image);
    [[nodiscard]] const QImage& at(int32_t index) const { return FImages[index]; }
    [[nodiscard]] const std::vector<QImage>& all() const { return FImages; }

private:
    std::vector<QImage> FImages;
    QHash<qint64, int32_t> FIndex;
};

/// The page setup a prepared report was made with, for writers that record it.
struct PreparedPageSetup {
    double widthMm = 210;
    double heightMm = 297;
    bool landscape = false;
    int paperCode = 9;
    double leftMm = 10, topMm = 10, rightMm = 10, bottomMm = 10;
    bool endlessHeight = false;
};

/// A prepared report. `complete` is true when preparation ran to the end;
/// `stopped` when it ended early on a stop request (its pages hold what was
/// prepared until then).
class PreparedReport {
public:
    std::vector<PreparedPage> pages;
    PreparedPageSetup pageSetup;
    bool complete = false;
    bool stopped = false;

    [[nodiscard]] const Style& style(const PreparedObject& object) const { return FStyles.at(object.style); }
    [[nodiscard]] const std::vector<Style>& styles() const { return FStyles.all(); }
    /// The picture's image, or a null image.
    [[nodiscard]] QImage image(const PreparedObject& object) const;
    [[nodiscard]] const std::vector<QImage>& images() const { return FImages.all(); }

    [[nodiscard]] uint32_t internStyle(const Style& style) { return FStyles.intern(style); }
    [[nodiscard]] int32_t internImage(const QImage& image) { return FImages.intern(image); }

    [[nodiscard]] size_t objectCount() const;
    /// An estimate of the memory the report holds, in bytes (objects, their texts,
    /// styles and images).
    [[nodiscard]] size_t approximateBytes() const;

private:
    StylePool FStyles;
    ImagePool FImages;
};

} // namespace rpt
