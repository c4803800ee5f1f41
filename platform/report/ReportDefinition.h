#pragma once

#include "platform/report/ReportTypes.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

// What a report looks like before it is prepared: the page, the bands and the
// views (text boxes and pictures) in them, and the data sources the data bands
// walk. The engine (ReportEngine.h) turns a definition into a PreparedReport.

namespace rpt {

/// Rows a data band walks. The engine calls first(), then, while !eof(), prints a
/// band instance (reading values through value()) and calls next(). A detail
/// source's first() is called again for every row of its master.
class DataSource {
public:
    virtual ~DataSource() = default;
    virtual void first() = 0;
    virtual void next() = 0;
    /// Steps back one row; sources that cannot do that ignore it.
    virtual void prior() {}
    [[nodiscard]] virtual bool eof() = 0;
    /// The current row's value of a named field.
    [[nodiscard]] virtual QVariant value(const QString& field) = 0;
    /// The number of rows when the source knows it, else -1 (used for progress and,
    /// for a master band, to make room for its rows beforehand).
    [[nodiscard]] virtual int recordCount() { return -1; }
};

/// A data source without a table behind it: its owner answers through callbacks.
/// A callback left empty does nothing (eof: true; value: an invalid QVariant).
class UserDataSource : public DataSource {
public:
    std::function<void()> onFirst;
    std::function<void()> onNext;
    std::function<void()> onPrior;
    std::function<bool()> onEof;
    std::function<QVariant(const QString& field)> onGetValue;
    std::function<int()> onRecordCount;
    /// The field names the report reads; kept for the owner, the engine ignores it.
    QStringList fields;

    void first() override;
    void next() override;
    void prior() override;
    [[nodiscard]] bool eof() override;
    [[nodiscard]] QVariant value(const QString& field) override;
    [[nodiscard]] int recordCount() override;
};

enum class ViewKind : uint8_t { Text, Picture };

/// How a view's horizontal place in its band is found.
enum class ViewPlacement : uint8_t {
    Rect,        ///< rect.x() and rect.width() as given
    BandWidth,   ///< x := 0, width := the band's width (the page's width inside the margins)
    RightOfBand, ///< keeps its width; its right edge on the band's right edge
};

/// A text box or a picture in a band. Coordinates are px relative to the band's
/// top-left corner (which sits on the page's left margin).
///
/// Text boxes print `text`, or, when `dataSource` is set, the current row's
/// value of `field` as text. Static texts may hold the placeholders "[Page#]" and
/// "[TotalPages#]", filled in after paging; values from a data source are printed
/// as they are. Text is never wrapped: explicit line breaks (CR LF, LF or CR) start
/// new lines, and whatever does not fit is clipped at the box. An empty font
/// family means the default font.
///
/// Pictures print `image` (usually set per row by a before-print hook); with
/// style.stretch the image is scaled to the box, otherwise it is drawn at its own
/// size from the top-left corner and clipped. style.fillColor is the background.
struct View {
    ViewKind kind = ViewKind::Text;
    QString name;
    QRectF rect;
    ViewPlacement placement = ViewPlacement::Rect;
    bool visible = true;
    QString text;
    DataSource* dataSource = nullptr; ///< not owned
    QString field;
    QImage image;
    Style style;

    [[nodiscard]] static View makeText(QRectF rect, QString text, Style style = {});
    [[nodiscard]] static View makeField(QRectF rect, DataSource* source, QString field, Style style = {});
    [[nodiscard]] static View makePicture(QRectF rect, Style style = {});
};

/// A horizontal strip of views. Bands have a fixed height, are never split and
/// never stretch; a band that does not fit on the current page starts the next.
struct Band {
    BandKind kind = BandKind::MasterData;
    QString name;
    double height = 0;   ///< px
    bool visible = true; ///< an invisible data band still walks its rows
    /// Page header: printed on the first page too.
    bool printOnFirstPage = true;
    /// Master data: printed even when its detail band has no rows for it.
    bool printIfDetailEmpty = false;
    /// Master and detail data: the rows (not owned).
    DataSource* dataSource = nullptr;
    std::vector<View> views;

    /// Appends a view and returns it for further settings.
    View& add(View view);
};

/// The page: size after orientation, margins, and whether it grows with its content.
struct PageSetup {
    double widthMm = 210;
    double heightMm = 297;
    bool landscape = false;
    /// The paper code the caller chose (for example 9 for A4, 256 for a size of its
    /// own); passed through to writers that record it, never interpreted here.
    int paperCode = 9;
    double leftMm = 10, topMm = 10, rightMm = 10, bottomMm = 10;
    /// One single page as tall as its content (the height above is then ignored).
    bool endlessHeight = false;

    [[nodiscard]] double widthPx() const { return mmToPx(widthMm); }
    [[nodiscard]] double heightPx() const { return mmToPx(heightMm); }
    /// The width inside the left and right margins, in px: the width of every band.
    [[nodiscard]] double bandWidthPx() const { return mmToPx(widthMm - leftMm - rightMm); }
};

/// A whole report: the page and at most one band of each kind. The detail band
/// prints its rows under each row of the master band; without a master band it
/// walks its rows once.
struct ReportDefinition {
    PageSetup page;
    std::optional<Band> title;
    std::optional<Band> columnHeader;
    std::optional<Band> pageHeader;
    std::optional<Band> pageFooter;
    std::optional<Band> masterData;
    std::optional<Band> detailData;
    /// The rows the detail band will print over the whole report, when the caller
    /// knows them (0: not known); the master band's rows are its source's record
    /// count. A page of endless height then makes room for all its objects at
    /// once instead of growing as they come, which for a long report would for a
    /// moment hold its objects twice over.
    int expectedDetailRows = 0;

    /// Sets the band of the band's kind (replacing one set before) and returns it.
    Band& setBand(Band band);
};

/// One view as it is about to be printed for one band instance. A before-print
/// hook may change x, width and image; they apply to this instance only.
struct ViewInstance {
    const View* view = nullptr;
    double x = 0;     ///< px relative to the band, placement already applied
    double width = 0; ///< px
    QImage image;
};

/// One band as it is about to be printed, with its views in creation order.
struct BandInstance {
    const Band* band = nullptr;
    std::vector<ViewInstance> views;

    /// The band's data source standing on the row being printed, or null.
    [[nodiscard]] DataSource* dataSource() const { return band ? band->dataSource : nullptr; }
};

/// Called while the engine prints: first the band hook for a band instance, then
/// the view hook for each visible view of it in creation order.
struct PrintHooks {
    std::function<void(BandInstance&)> beforePrintBand;
    std::function<void(BandInstance&, ViewInstance&)> beforePrintView;
};

} // namespace rpt
