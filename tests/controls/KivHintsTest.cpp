/*
 * Checks the hint router TKivHints. After Run, moving the pointer over a widget reports the object
 * name of the control under it through OnHint, with the router as sender. A part marked with
 * IControlPart reports its outer control, a list's viewport reports the list, and a hidden widget
 * is not reported, so the window under it is. A second router throws while the first keeps
 * reporting, and a router that has gone reports nothing more and lets a new one be made.
 */
#include "controls/KivHints.h"

#include "rtl/Exceptions.h"

#include <QCursor>
#include <QListWidget>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

/// The inner part of a composite control.
class TInnerPart : public QWidget, public IControlPart {
public:
    using QWidget::QWidget;
};

/// A window with a composite (a named outer widget around an inner part), a list
/// (Qt's unnamed viewport inside) and a hidden panel holding a control.
struct HintWindow {
    QWidget window;
    QWidget* composite;
    TInnerPart* inner;
    QListWidget* list;
    QWidget* hiddenPanel;
    QWidget* onHidden;

    // Geometries are in parent coordinates: the inner part fills the composite except for a
    // 3-pixel frame. The panel is hidden before the window is shown, so its child stays invisible.
    HintWindow()
    {
        window.setObjectName("frmHints");
        window.setGeometry(50, 50, 400, 300);
        composite = new QWidget(&window);
        composite->setObjectName("edtBordered");
        composite->setGeometry(10, 10, 120, 30);
        inner = new TInnerPart(composite);
        inner->setObjectName("edtBorderedInner");
        inner->setGeometry(3, 3, 114, 24);
        list = new QListWidget(&window);
        list->setObjectName("lstFiles");
        list->setGeometry(10, 60, 150, 100);
        hiddenPanel = new QWidget(&window);
        hiddenPanel->setObjectName("pnlHidden");
        hiddenPanel->setGeometry(200, 10, 150, 150);
        onHidden = new QWidget(hiddenPanel);
        onHidden->setObjectName("btnOnHidden");
        onHidden->setGeometry(10, 10, 100, 100);
        hiddenPanel->hide();
        window.show();
    }
};

/// Moves the pointer onto the widget's centre and returns what the router reported.
QStringList MoveOnto(QWidget& widget, QStringList& reported)
{
    reported.clear();
    const QPoint centre = widget.rect().center();
    // The real cursor is placed as well as a mouse move sent, and pending events are processed, so
    // whatever the router reports while handling them is in the list returned.
    QCursor::setPos(widget.mapToGlobal(centre));
    QTest::mouseMove(&widget, centre);
    QCoreApplication::processEvents();
    return reported;
}

TEST(KivHintsTest, ReportsTheOuterControlOfPartsAndNothingHidden)
{
    HintWindow f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    TKivHints router;
    QStringList reported;
    router.OnHint = [&](QObject* sender, const QString& name) {
        EXPECT_EQ(sender, &router);
        reported << name;
    };
    router.Run();

    EXPECT_EQ(MoveOnto(*f.inner, reported), QStringList{"edtBordered"});
    EXPECT_EQ(MoveOnto(*f.list->viewport(), reported), QStringList{"lstFiles"});
    // Where the hidden panel would be, only the window is under the cursor.
    EXPECT_EQ(MoveOnto(*f.onHidden, reported), QStringList{"frmHints"});
}

TEST(KivHintsTest, ASecondRouterFailsAndTheFirstKeepsReporting)
{
    HintWindow f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    TKivHints first;
    QStringList reported;
    first.OnHint = [&](QObject*, const QString& name) { reported << name; };
    first.Run();

    // Constructing a second router must throw EQmError; reaching the next line counts as a
    // failure.
    try {
        TKivHints second;
        ADD_FAILURE() << "a second router was created";
    } catch (const EQmError& e) {
        EXPECT_EQ(e.Message(), "Diese Komponente darf nur einmal pro Anwendung existieren!");
    }
    EXPECT_EQ(MoveOnto(*f.composite, reported), QStringList{"edtBordered"});
}

TEST(KivHintsTest, AFreedRouterStopsWatchingAndANewOneMayBeCreated)
{
    HintWindow f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    QStringList reported;
    {
        TKivHints router;
        router.OnHint = [&](QObject*, const QString& name) { reported << name; };
        router.Run();
    }
    // The router left its scope before this move, so nothing is reported, and constructing a new
    // one afterwards must not throw.
    EXPECT_TRUE(MoveOnto(*f.composite, reported).isEmpty());
    EXPECT_NO_THROW(TKivHints());
}

} // namespace
