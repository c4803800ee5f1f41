/*
 * Builds and runs the main window: a tab pager with a menu page and an actions page, the latter
 * split into the shell tree over the filter on the left, the preview over the output settings on
 * the right, and a status bar, each a named empty panel registered as the host of a guest form. A
 * header bar floats over the pager's tab row and is placed again on every resize. Saved window
 * geometry and splitter sizes are applied on msgStartUpFinished and collected again when the
 * window closes. A close is refused and retried through CloseLater while a modal dialog, an
 * outstanding report output or a dispatching action stands in the way. The free functions compute
 * start parameters, geometry and placement from their arguments alone.
 */
#include "ui/frmMain.h"

#include "controls/KIVPanel.h"
#include "controls/KivHints.h"
#include "engine/uActionHandler.h"
#include "platform/widgets/ReportPreview.h"
#include "platform/widgets/TabPager.h"
#include "rtl/AppDpi.h"
#include "rtl/FileNames.h"
#include "rtl/FileSystem.h"
#include "rtl/IOUtils.h"
#include "rtl/System.h"
#include "rtl/Translation.h"
#include "ui/UiServices.h"
#include "ui/uBlockedClose.h"
#include "ui/uFormAccess.h"
#include "ui/uHints.h"
#include "ui/uWindowPlace.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

constexpr const char* txtOnlyFolders = "Als Startparameter können nur Ordner übergeben werden.";

// Design sizes (pixels at 120 per inch).
constexpr int DesignClientWidth = 1132;
constexpr int DesignClientHeight = 742;
constexpr int DesignMinWidth = 1104;
constexpr int DesignMinHeight = 785;
constexpr int DesignLeftWidth = 263;
constexpr int DesignLeftMin = 250;
constexpr int DesignLeftMax = 500;
constexpr int DesignFilterHeight = 300;
constexpr int DesignFilterMin = 280;
constexpr int DesignFilterMax = 500;
constexpr int DesignOutputHeight = 324;
constexpr int DesignStatusBarHeight = 28;
constexpr int DesignTabHeight = 29;
constexpr int DesignTopHeight = 29;
// Milliseconds the tab timer waits after a click on the menu tab while the menu page is already
// shown.
constexpr int TabTimerInterval = 30;
// Pager page indexes, in the order the constructor adds the pages.
constexpr int MenuPage = 0;
constexpr int ActionsPage = 1;

/// A named panel with an empty layout for its guest.
template <typename T = TKIVPanel>
T* NewHost(QWidget* AParent, const char* AName, const char* AGuest = nullptr)
{
    // TabPagerPage takes a caption before its parent, so it is built apart; any other T is built
    // from its parent alone.
    T* host;
    if constexpr (std::is_same_v<T, TabPagerPage>)
        host = new T(QString(), AParent);
    else
        host = new T(AParent);
    host->setObjectName(QString::fromLatin1(AName));
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Without a guest name the panel only groups its children and no form is placed in it.
    if (AGuest)
        RegisterHost(QString::fromLatin1(AGuest), host);
    return host;
}

/// The program's logo for the actions tab, 117 x 30 pixels with transparency.
QPixmap Logo()
{
    QPixmap logo(117, 30);
    // The pixmap starts transparent so that only the quill and the text are drawn over the tab.
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    // A quill: a slanted leaf with its shaft.
    QPainterPath quill;
    quill.moveTo(6, 26);
    quill.cubicTo(10, 14, 16, 6, 26, 3);
    quill.cubicTo(24, 12, 18, 20, 8, 24);
    painter.fillPath(quill, QColor(0xF2, 0xB1, 0x34));
    painter.setPen(QPen(QColor(0xFF, 0xFF, 0xFF), 1.2));
    painter.drawLine(QPointF(5, 28), QPointF(22, 7));
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(15);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0xFF, 0xFF, 0xFF));
    // The text takes the area right of the quill, from x 30 to the pixmap's right edge, centred
    // vertically.
    painter.drawText(QRect(30, 0, 87, 30), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Quillmere"));
    return logo;
}

void SetBackground(QWidget* AWidget, const QColor& AColor)
{
    QPalette palette = AWidget->palette();
    palette.setColor(QPalette::Window, AColor);
    AWidget->setPalette(palette);
    // Without autoFillBackground the palette's Window colour is not painted.
    AWidget->setAutoFillBackground(true);
    AWidget->update();
}

} // namespace

TStartParams CollectStartParams(const QStringList& AArguments, const QString& ACurrentFolder)
{
    TStartParams result;
    for (const QString& argument : AArguments) {
        QString path = argument;
        if (!path.isEmpty() && !path.startsWith(PathDelim))
            path = IncludeTrailingPathDelimiter(ACurrentFolder) + path;
        TFileStat stat;
        if (!argument.isEmpty() && TryStatPath(path, stat, lpFollow) == 0 && stat.IsFolder())
            result.Paths.append(IncludeTrailingPathDelimiter(path) + u'*');
        else
            result.HasFiles = true;
    }
    return result;
}

QString CurrentFolderName()
{
    // getcwd fails with ERANGE while the buffer is too short, so the buffer doubles until the name
    // fits; any other error yields an empty string.
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr)
            return DecodeFileName(QByteArrayView(buffer.data()));
        if (errno != ERANGE)
            return QString();
        buffer.resize(buffer.size() * 2);
    }
}

// The bar leaves the left 210 pixels free, ends 2 pixels short of the right edge and has its
// bottom on the tab row's bottom; a client narrower than 210 gives width 0. Example: width 1000,
// bottom 29, height 29 give x 208, y 0, width 790.
QRect MainTopGeometry(int AClientWidth, int ATabRowBottom, int AHostHeight)
{
    const int width = std::max(0, AClientWidth - 210);
    return {AClientWidth - width - 2, ATabRowBottom - AHostHeight, width, AHostHeight};
}

// The frame extent is taken off the window minimum, a negative extent counting as zero and no
// result going below zero. Example: minimum 1104 x 785 and frame 2 x 30 give 1102 x 755.
QSize ClientMinimumFor(const QSize& AWindowMinimum, const QSize& AFrameExtent)
{
    return {std::max(0, AWindowMinimum.width() - std::max(0, AFrameExtent.width())),
            std::max(0, AWindowMinimum.height() - std::max(0, AFrameExtent.height()))};
}

// For poScreenCenter the default rectangle is centred on the first screen, an empty place goes to
// HoldToScreens and Maximized keeps its default; otherwise the saved place is held to the screens
// and its maximised state is used.
TMainWindowBounds PlaceMainWindow(const TWindowPlace& APlace, TWindowPosition APosition,
                                  const QRect& ADefault, const QList<QRect>& AScreens, const QSize& AMinimum)
{
    TMainWindowBounds result;
    if (APosition == poScreenCenter) {
        QRect centred = ADefault;
        if (!AScreens.isEmpty())
            centred.moveCenter(AScreens.first().center());
        result.Normal = HoldToScreens(TWindowPlace(), centred, AMinimum, AScreens);
        return result;
    }
    result.Normal = HoldToScreens(APlace, ADefault, AMinimum, AScreens);
    result.Maximized = APlace.WindowState() == wsMaximized;
    return result;
}

// Callers pass the normal rectangle even for a maximised window, so a restore returns to it.
void CollectWindowPlace(TWindowPlace& APlace, const QRect& ANormal, bool AMaximized)
{
    APlace.SetLeft(ANormal.left());
    APlace.SetTop(ANormal.top());
    APlace.SetWidth(ANormal.width());
    APlace.SetHeight(ANormal.height());
    APlace.SetWindowState(AMaximized ? wsMaximized : wsNormal);
}

TFormMain::TFormMain(QStringList AArguments, QWidget* AParent)
    : QMainWindow(AParent), FArguments(std::move(AArguments))
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Quillmere"));
    resize(ScaleValue(DesignClientWidth), ScaleValue(DesignClientHeight));
    Messenger().AddReceiver(this);

    QFont systemFont = font();
    SetSystemFont(systemFont);
    setFont(systemFont);
    // The font source holds a QPointer, so once the window is gone it returns nullopt instead of
    // touching freed memory; the destructor clears it as well.
    QPointer<TFormMain> self(this);
    SetMainFormFontSource([self]() -> std::optional<QFont> {
        if (self)
            return self->font();
        return std::nullopt;
    });

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlMainClient"));
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(1, 0, 1, 0);
    centralLayout->setSpacing(0);
    setCentralWidget(central);

    pnlLine1 = NewHost(central, "pnlLine1");
    pnlLine1->setFixedHeight(ScaleValue(3));
    centralLayout->addWidget(pnlLine1);

    AdvOfficePagerOfficeStyler1 = new TabPagerStyle(this);
    AdvOfficePagerOfficeStyler1->setObjectName(QStringLiteral("AdvOfficePagerOfficeStyler1"));
    AdvOfficePagerOfficeStyler1->TabFont = systemFont;
    AdvOfficePagerOfficeStyler1->Antialiased = IsClearTypeActive();
    // The tabs are at least as thick as the header bar that floats over them.
    AdvOfficePagerOfficeStyler1->TabThickness =
        std::max(ScaleValue(DesignTabHeight), ScaleValue(DesignTopHeight));
    AdvOfficePagerOfficeStyler1->Rounding = 4;
    pcMain = new TabPager(central);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    pcMain->setPagerStyle(AdvOfficePagerOfficeStyler1);
    centralLayout->addWidget(pcMain, 1);

    tbsMenu = NewHost<TabPagerPage>(nullptr, "tbsMenu", "FormMenu");
    tbsMenu->setCaption(QStringLiteral("Menü"));
    pcMain->addPage(tbsMenu);
    // The actions page has no caption; the logo image labels its tab.
    tbsActions = new TabPagerPage(QString());
    tbsActions->setObjectName(QStringLiteral("tbsActions"));
    tbsActions->setImage(Logo());
    pcMain->addPage(tbsActions);

    auto* actionsLayout = new QVBoxLayout(tbsActions);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    actionsLayout->setSpacing(0);
    pnlTopLine = NewHost(tbsActions, "pnlTopLine");
    pnlTopLine->setFixedHeight(ScaleValue(3));
    actionsLayout->addWidget(pnlTopLine);

    spSidePreview = new QSplitter(Qt::Horizontal, tbsActions);
    spSidePreview->setObjectName(QStringLiteral("spSidePreview"));
    spSidePreview->setOpaqueResize(true);
    spSidePreview->setChildrenCollapsible(false);
    actionsLayout->addWidget(spSidePreview, 1);

    pnlLeft = new TKIVPanel(spSidePreview);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    pnlLeft->setMinimumWidth(ScaleValue(DesignLeftMin));
    pnlLeft->setMaximumWidth(ScaleValue(DesignLeftMax));
    auto* leftLayout = new QVBoxLayout(pnlLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    spShelltreeFilter = new QSplitter(Qt::Vertical, pnlLeft);
    spShelltreeFilter->setObjectName(QStringLiteral("spShelltreeFilter"));
    spShelltreeFilter->setHandleWidth(ScaleValue(3));
    spShelltreeFilter->setOpaqueResize(true);
    spShelltreeFilter->setChildrenCollapsible(false);
    leftLayout->addWidget(spShelltreeFilter);
    pnlShellTree = NewHost(spShelltreeFilter, "pnlShellTree", "FormShellTree");
    pnlFilter = NewHost(spShelltreeFilter, "pnlFilter", "FormFilter");
    pnlFilter->setMinimumHeight(ScaleValue(DesignFilterMin));
    pnlFilter->setMaximumHeight(ScaleValue(DesignFilterMax));
    spShelltreeFilter->addWidget(pnlShellTree);
    spShelltreeFilter->addWidget(pnlFilter);
    spShelltreeFilter->setStretchFactor(0, 1);
    spShelltreeFilter->setStretchFactor(1, 0);

    pnlClient = new TKIVPanel(spSidePreview);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    auto* clientLayout = new QVBoxLayout(pnlClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    spPreviewOutput = new QSplitter(Qt::Vertical, pnlClient);
    spPreviewOutput->setObjectName(QStringLiteral("spPreviewOutput"));
    spPreviewOutput->setOpaqueResize(true);
    clientLayout->addWidget(spPreviewOutput);
    pnlPreview = NewHost(spPreviewOutput, "pnlPreview", "FormPreviewFR");
    pnlOutputSettings = NewHost(spPreviewOutput, "pnlOutputSettings", "FormOutput");
    spPreviewOutput->addWidget(pnlPreview);
    spPreviewOutput->addWidget(pnlOutputSettings);
    spPreviewOutput->setStretchFactor(0, 1);
    spPreviewOutput->setStretchFactor(1, 0);
    spSidePreview->addWidget(pnlLeft);
    spSidePreview->addWidget(pnlClient);
    spSidePreview->setStretchFactor(0, 0);
    spSidePreview->setStretchFactor(1, 1);

    // Initial splitter sizes follow the design client height; ApplyWindowSettings later replaces
    // the left width and filter height when saved. With a scale of one the shell tree gets 442
    // pixels and the preview 418.
    const int clientHeight = ScaleValue(DesignClientHeight);
    spShelltreeFilter->setSizes(
        {clientHeight - ScaleValue(DesignFilterHeight), ScaleValue(DesignFilterHeight)});
    spPreviewOutput->setSizes(
        {clientHeight - ScaleValue(DesignOutputHeight), ScaleValue(DesignOutputHeight)});
    spSidePreview->setSizes(
        {ScaleValue(DesignLeftWidth), ScaleValue(DesignClientWidth) - ScaleValue(DesignLeftWidth)});

    pnlStatusBar = NewHost(tbsActions, "pnlStatusBar", "FormStatusBar");
    pnlStatusBar->setFixedHeight(ScaleValue(DesignStatusBarHeight));
    actionsLayout->addWidget(pnlStatusBar);

    // The top bar floats over the pager's tab row.
    pnlMainTop = NewHost<QWidget>(pcMain, "pnlMainTop", "FormHeader");
    // Only the height set here lasts; PlaceMainTop replaces the position and width.
    pnlMainTop->resize(ScaleValue(927), ScaleValue(DesignTopHeight));
    // Raising keeps the bar above the pager's own children, which were created earlier.
    pnlMainTop->raise();
    pcMain->setCurrentIndex(ActionsPage);
    // The header bar shows only on the actions page.
    connect(pcMain, &TabPager::currentChanged, this,
            [this](int AIndex) { pnlMainTop->setVisible(AIndex == ActionsPage); });

    // A click on the menu tab while the menu page shows returns to the actions page.
    timTabs = new QTimer(this);
    timTabs->setObjectName(QStringLiteral("timTabs"));
    timTabs->setSingleShot(true);
    timTabs->setInterval(TabTimerInterval);
    // Any click other than one on the already shown menu tab cancels a pending return.
    connect(pcMain, &TabPager::tabClicked, this, [this](int AIndex) {
        if (pcMain->currentIndex() == MenuPage && AIndex == MenuPage)
            timTabs->start();
        else
            timTabs->stop();
    });
    connect(timTabs, &QTimer::timeout, this, [this] {
        timTabs->stop();
        // The page is tested again, as another click during the delay may have changed it.
        if (pcMain->currentIndex() == MenuPage)
            pcMain->setCurrentIndex(ActionsPage);
    });

    KivHints1 = new TKivHints(this);
    KivHints1->setObjectName(QStringLiteral("KivHints1"));
    // The hint is looked up by control name, put into the status bar and also emitted through
    // hintShown.
    KivHints1->OnHint = [this](QObject*, const QString& AControlName) {
        const QString text = HintText(HintIndexForControl(AControlName));
        SetStatusHint(text);
        emit hintShown(AControlName, text);
    };

    // The focus walks the hosts in reading order.
    setTabOrder(pnlShellTree, pnlFilter);
    setTabOrder(pnlFilter, pnlPreview);
    setTabOrder(pnlPreview, pnlOutputSettings);
    setTabOrder(pnlOutputSettings, pnlStatusBar);

    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setObjectName(QStringLiteral("scHelp"));
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, [] { ShowHelp(); });

    // Collected once, against the working folder at construction; FirstShow acts on them.
    FStartParams = CollectStartParams(FArguments, CurrentFolderName());
    // The application-wide filter lets eventFilter see wheel events for every widget.
    qApp->installEventFilter(this);
    FBlockedCloseWatch = std::make_unique<TBlockedCloseWatch>(*this);
    // The watch is destroyed first in the destructor, so the native filter never outlives it.
    qApp->installNativeEventFilter(FBlockedCloseWatch.get());
    PlaceMainTop();
}

TFormMain::~TFormMain()
{
    // The filter leaves the application's list as it goes.
    FBlockedCloseWatch.reset();
    qApp->removeEventFilter(this);
    Messenger().RemoveReceiver(this);
    SetMainFormFontSource({});
}

void TFormMain::OnMessage(const TMsgInfo& AMsg)
{
    // msgStartUpFinished applies the saved geometry; a language change redraws the logo and the
    // colours.
    if (AMsg.Msg == msgLanguageChanged)
        OnLanguageChanged();
    else if (AMsg.Msg == msgStartUpFinished)
        ApplyWindowSettings();
}

void TFormMain::OnLanguageChanged()
{
    tbsActions->setImage(Logo());
    UpdateColors();
}

void TFormMain::UpdateColors()
{
    // The window, header bar and top line all take the style's tab background, so they match the
    // tab row.
    const QColor color = AdvOfficePagerOfficeStyler1->TabBackground;
    SetBackground(this, color);
    SetBackground(pnlMainTop, color);
    SetBackground(pnlLine1, color);
}

void TFormMain::ApplyWindowSettings()
{
    TSettings& settings = Settings();
    // The current normal rectangle is the default placement handed to PlaceMainWindow.
    const QRect current = isMaximized() ? normalGeometry() : geometry();
    const TMainWindowBounds bounds = PlaceMainWindow(settings.MainWindow(), settings.MainWindowPosition(),
                                                     current, ScreenAreas(), minimumSize());
    setGeometry(bounds.Normal);
    // The minimised bit is cleared in both branches, so the window never stays minimised here.
    if (bounds.Maximized)
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    else
        setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));

    // Each saved size is applied only when present, clamped to the panel's limits, and the other
    // pane takes the rest of the splitter's current total. Example: total 1132 and a saved width
    // of 600, clamped to 500, give sizes 500 and 632.
    if (const auto width = settings.LeftSideBar().Width()) {
        const int left = std::clamp(*width, pnlLeft->minimumWidth(), pnlLeft->maximumWidth());
        QList<int> sizes = spSidePreview->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        spSidePreview->setSizes({left, std::max(0, total - left)});
    }
    if (const auto height = settings.Filter().Height()) {
        const int filter = std::clamp(*height, pnlFilter->minimumHeight(), pnlFilter->maximumHeight());
        QList<int> sizes = spShelltreeFilter->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        spShelltreeFilter->setSizes({std::max(0, total - filter), filter});
    }
}

void TFormMain::CollectWindowSettings()
{
    TSettings& settings = Settings();
    const bool maximized = isMaximized();
    CollectWindowPlace(settings.MainWindow(), maximized ? normalGeometry() : geometry(), maximized);
    // Index 0 of the side splitter is the left panel and index 1 of the left splitter the filter,
    // as ApplyWindowSettings reads them.
    settings.LeftSideBar().SetWidth(spSidePreview->sizes().value(0));
    settings.Filter().SetHeight(spShelltreeFilter->sizes().value(1));
}

void TFormMain::PlaceMainTop()
{
    const QRect row = pcMain->tabRowRect();
    // Before the pager has laid out its tabs the row rect is empty, and the style's tab thickness
    // is used as the bottom.
    const int bottom = row.isEmpty() ? AdvOfficePagerOfficeStyler1->TabThickness : row.bottom() + 1;
    pnlMainTop->setGeometry(MainTopGeometry(width(), bottom, pnlMainTop->height()));
    pnlMainTop->raise();
}

void TFormMain::UpdateMinimumSize()
{
    // The frame extent is the frame size less the client size; the minimum is set again only when
    // it changes, so repeated resize and move events cost little.
    const QSize frame = frameGeometry().size() - geometry().size();
    if (frame == FFrameExtent)
        return;
    FFrameExtent = frame;
    setMinimumSize(ClientMinimumFor(QSize(ScaleValue(DesignMinWidth), ScaleValue(DesignMinHeight)), frame));
}

void TFormMain::CloseLater()
{
    // std::exchange sets the flag and returns its old value, so only one close waits at a time; it
    // is cleared before close() so that a refused close can schedule another.
    if (std::exchange(FCloseLater, true))
        return;
    QTimer::singleShot(50, this, [this] {
        FCloseLater = false;
        close();
    });
}

bool TFormMain::event(QEvent* AEvent)
{
    // Once the dialog that blocked a close goes away, the stored request is consumed and the close
    // retried.
    if (AEvent->type() == QEvent::WindowUnblocked && std::exchange(FCloseWhenUnblocked, false))
        CloseLater();
    return QMainWindow::event(AEvent);
}

void TFormMain::closeEvent(QCloseEvent* AEvent)
{
    // Asked for while a dialog holds the window (the read-error list that opened as
    // a scan ended, the save dialog, a message): the dialog keeps its answer, and
    // the window closes once it is closed, not behind it.
    if (QApplication::activeModalWidget() != nullptr) {
        AEvent->ignore();
        FCloseWhenUnblocked = true;
        return;
    }
    // A save or a print that waits for the listing or is being done finishes
    // first, in the open window, however it was started; the scheduler goes on,
    // as a waiting one needs the listing read to the end (or the reading
    // cancelled, which drops it with its message). A close asked for earlier
    // may have stopped it: it starts again.
    if (ReportOutputOutstanding()) {
        AEvent->ignore();
        if (!ActionHandler().Enabled())
            ActionHandler().StartTimer();
        CloseLater();
        return;
    }
    // Asked for inside an action (a report being written lets events run): the
    // close would wait for that action, which cannot end before the close does.
    // The scheduler starts nothing more, and the window closes once it has ended.
    if (ActionHandler().IsDispatching()) {
        AEvent->ignore();
        ActionHandler().StopTimer(0);
        CloseLater();
        return;
    }
    // Settings are collected before CloseQuery runs, so they are gathered even when the close is
    // then refused.
    CollectWindowSettings();
    if (!CloseQuery()) {
        AEvent->ignore();
        CloseLater();
        return;
    }
    AEvent->accept();
}

void TFormMain::resizeEvent(QResizeEvent* AEvent)
{
    QMainWindow::resizeEvent(AEvent);
    PlaceMainTop();
    // The frame extent is only read once the window has been shown.
    if (FShown)
        UpdateMinimumSize();
}

void TFormMain::moveEvent(QMoveEvent* AEvent)
{
    QMainWindow::moveEvent(AEvent);
    if (FShown)
        UpdateMinimumSize();
}

void TFormMain::showEvent(QShowEvent* AEvent)
{
    QMainWindow::showEvent(AEvent);
    // Only the first show does this setup; later shows, such as after a restore, pass straight
    // through.
    if (FShown)
        return;
    FShown = true;
    UpdateColors();
    UpdateMinimumSize();
    PlaceMainTop();
    pcMain->setCurrentIndex(ActionsPage);
    // The rest runs from the event loop, once the window is on the screen.
    QMetaObject::invokeMethod(this, &TFormMain::FirstShow, Qt::QueuedConnection);
}

void TFormMain::FirstShow()
{
    // Pending events, the first layout among them, are handled before the sizes are read again.
    QApplication::processEvents();
    UpdateMinimumSize();
    PlaceMainTop();
    KivHints1->Run();
    if (!FStartParams.Paths.isEmpty())
        LoadStartPaths(FStartParams.Paths);
    // Start arguments that are not folders produce only this notice; they are not opened.
    if (FStartParams.HasFiles)
        UiServices().ShowInformation(this, Translate(QString::fromUtf8(txtOnlyFolders)));
}

bool TFormMain::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // The preview's page area takes the focus under a turning wheel, so that it
    // scrolls without a click first; Qt delivers the wheel to it as it is.
    if (AEvent->type() == QEvent::Wheel && !IsPreviewFocused()) {
        auto* wheel = static_cast<QWheelEvent*>(AEvent);
        QWidget* under = QApplication::widgetAt(wheel->globalPosition().toPoint());
        // With no widget under the pointer the event's own receiver is used.
        if (under == nullptr)
            under = qobject_cast<QWidget*>(AWatched);
        // Walks up from that widget until one is the viewport of a ReportPreview; only that
        // viewport takes the focus, and only if it lacks it.
        for (QWidget* w = under; w != nullptr; w = w->parentWidget()) {
            auto* preview = qobject_cast<rpt::ReportPreview*>(w->parentWidget());
            if (preview != nullptr && w == preview->viewport()) {
                if (!w->hasFocus())
                    w->setFocus(Qt::MouseFocusReason);
                break;
            }
        }
    }
    // The wheel event is never consumed here.
    return QMainWindow::eventFilter(AWatched, AEvent);
}

void InitFormMain()
{
    // Registered in its UTF-8 form, matching the string that FirstShow translates.
    LanguageManager().Add(QString::fromUtf8(txtOnlyFolders));
}
