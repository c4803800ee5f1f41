#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <vector>

class QStackedWidget;
class TabPagerStrip;

/// How one half of a tab (or of the page area) runs from its colour to its end colour.
enum class TabGradientKind {
    Vertical, ///< linear, from the top of the half to its bottom
    Radial    ///< from the centre of the half out to its edge (an ellipse fitted to the half)
};

/// The fill of one tab state: an upper half and its mirror, the lower half.
struct TabPagerGradient {
    QColor Color;
    QColor ColorTo;
    QColor ColorMirror;
    QColor ColorMirrorTo;
    TabGradientKind Gradient = TabGradientKind::Vertical;
    TabGradientKind GradientMirror = TabGradientKind::Vertical;
};

/// Everything that decides how a TabPager looks. Several pagers may share one style;
/// it is not owned by them. After changing fields, call notifyChanged() so the pagers
/// using it lay out and repaint.
///
/// An invalid QColor means "no colour": that border or line is not drawn.
class TabPagerStyle : public QObject {
    Q_OBJECT
public:
    explicit TabPagerStyle(QObject* parent = nullptr);

    /// Background of the tab strip behind the tabs (a vertical gradient).
    QColor TabBackground;
    QColor TabBackgroundTo;

    /// Tab borders per state. "Down" is a tab while the mouse button is held on it.
    QColor BorderColor;
    QColor BorderColorHot;
    QColor BorderColorSelected;
    QColor BorderColorSelectedHot;
    QColor BorderColorDisabled;
    QColor BorderColorDown;

    /// Tab fills per state; "hot" is the tab under the mouse pointer.
    TabPagerGradient TabNormal;
    TabPagerGradient TabHot;
    TabPagerGradient TabSelected;
    TabPagerGradient TabDisabled;

    /// Caption colours per state.
    QColor TextColor;
    QColor TextColorHot;
    QColor TextColorSelected;
    QColor TextColorDisabled;

    /// A one-pixel shadow on the far side of each tab that is not selected.
    QColor ShadowColor;
    /// A one-pixel line just inside the border, per state.
    QColor HighlightColor;
    QColor HighlightColorHot;
    QColor HighlightColorSelected;
    QColor HighlightColorSelectedHot;
    QColor HighlightColorDown;

    /// The page area below (or beside) the tabs.
    QColor PageBorderColor;
    TabPagerGradient Page;

    QFont TabFont;
    /// Whether captions are drawn antialiased (windows follow the desktop's font smoothing).
    bool Antialiased = true;

    /// Size of the tab strip across its run: the row height for top tabs, the column
    /// width for left tabs. This is what a form design calls the "tab height", whichever
    /// side the tabs are on; for left tabs it is thus each tab's width.
    int TabThickness = 26;
    /// Size of each tab along the strip: its width for top tabs, its height for left
    /// tabs. This is the design's "tab width"; for left tabs it is thus each tab's
    /// height. 0 fits each tab to its image and caption.
    int TabExtent = 0;
    /// Space before the first tab, along the strip.
    int StartMargin = 4;
    /// Space inside a tab before its image or caption, and after it.
    int LeftMargin = 6;
    int RightMargin = 6;
    /// Radius of the tab's outer corners (top corners for top tabs, left corners for left tabs).
    int Rounding = 3;

    /// Tells every pager that uses this style to lay out and repaint.
    void notifyChanged() { emit changed(); }

signals:
    void changed();
};

/// A page of a TabPager: a plain widget with the caption and the optional image its tab shows.
class TabPagerPage : public QWidget {
    Q_OBJECT
public:
    explicit TabPagerPage(const QString& caption = QString(), QWidget* parent = nullptr);

    [[nodiscard]] QString caption() const { return FCaption; }
    void setCaption(const QString& caption);
    /// Shown before the caption, or alone when the caption is empty.
    [[nodiscard]] QPixmap image() const { return FImage; }
    void setImage(const QPixmap& image);

signals:
    /// The caption or the image changed.
    void tabChanged();

private:
    QString FCaption;
    QPixmap FImage;
};

/// A painted tab strip over a stack of pages, with the tabs on top or on the left.
/// Left tabs keep their captions horizontal; each is TabThickness wide and TabExtent high.
///
/// The current page is always a visible, enabled one (or none, index -1, when there is
/// no such page): hiding or disabling it moves to the next visible, enabled page, and
/// asking for a hidden, disabled or unknown index changes nothing.
///
/// Keys: Ctrl+Tab and Ctrl+Shift+Tab, anywhere inside the pager, go to the next and
/// previous visible, enabled page, round the end; on the focused tab strip Left/Right
/// (top tabs) or Up/Down (left tabs) go to the neighbouring one.
class TabPager : public QWidget {
    Q_OBJECT
public:
    enum class TabPosition { Top, Left };

    explicit TabPager(QWidget* parent = nullptr);
    ~TabPager() override;

    /// Takes the page as a child; returns its index. The first page becomes current.
    int addPage(TabPagerPage* page);
    [[nodiscard]] int count() const { return static_cast<int>(FTabs.size()); }
    /// Null for an index outside the pages.
    [[nodiscard]] TabPagerPage* page(int index) const;
    [[nodiscard]] int indexOf(const TabPagerPage* page) const;

    [[nodiscard]] int currentIndex() const { return FCurrent; }
    [[nodiscard]] TabPagerPage* currentPage() const { return page(FCurrent); }
    void setCurrentIndex(int index);
    void setCurrentPage(TabPagerPage* page) { setCurrentIndex(indexOf(page)); }

    /// A hidden tab takes no place in the strip.
    void setTabVisible(int index, bool visible);
    [[nodiscard]] bool isTabVisible(int index) const;
    void setTabEnabled(int index, bool enabled);
    [[nodiscard]] bool isTabEnabled(int index) const;

    [[nodiscard]] TabPosition tabPosition() const { return FPosition; }
    void setTabPosition(TabPosition position);

    /// The style in use: the pager's own until setPagerStyle gives another.
    [[nodiscard]] TabPagerStyle* pagerStyle() const;
    /// Uses the given style (not owned); null returns to the pager's own.
    void setPagerStyle(TabPagerStyle* style);

    /// The tab row (top tabs) or tab column (left tabs), in pager coordinates,
    /// so that a host widget can be placed over it.
    [[nodiscard]] QRect tabRowRect() const;
    /// Where a tab lies, in pager coordinates; empty for a hidden tab or an unknown index.
    [[nodiscard]] QRect tabRect(int index) const;
    /// The visible tab at a point in pager coordinates, or -1.
    [[nodiscard]] int tabAt(const QPoint& pos) const;
    /// The tab strip itself (it takes the focus for the arrow keys).
    [[nodiscard]] QWidget* tabStrip() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

signals:
    void currentChanged(int index);
    /// A mouse click on an enabled tab, also on the current one. It comes before the
    /// page changes, so currentIndex() is still the page shown when it was clicked.
    void tabClicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class TabPagerStrip;

    struct Tab {
        TabPagerPage* page = nullptr;
        bool visible = true;
        bool enabled = true;
    };

    [[nodiscard]] bool isSelectable(int index) const;
    /// The next selectable index after (step 1) or before (step -1) the given one;
    /// wraps round the end when asked; -1 when there is none.
    [[nodiscard]] int nextSelectable(int from, int step, bool wrap) const;
    /// Makes the page current without checks; emits currentChanged when it changed.
    void makeCurrent(int index);
    /// After a tab was hidden or disabled: keeps the current page a selectable one.
    void repairCurrent();
    void pageDestroyed(QObject* page);
    [[nodiscard]] int tabExtent(const Tab& tab) const;
    [[nodiscard]] QRect pageArea() const;
    void relayout();

    std::vector<Tab> FTabs;
    int FCurrent = -1;
    TabPosition FPosition = TabPosition::Top;
    TabPagerStyle* FOwnStyle;
    QPointer<TabPagerStyle> FStyle;
    TabPagerStrip* FStrip;
    QStackedWidget* FStack;
};
