// The cursor poll of the hint controller and the small mouse queries, on the offscreen screen
// whose cursor the test moves.
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <vector>

#include "components/MouseTracker.h"
#include "components/MouseUtils.h"

using namespace Components;

TEST(MouseTracker, APollReportsOnlyAChangedPositionUntilTerminated)
{
    // Set before the tracker is made, so that (10, 10) is the position it starts from and the
    // first poll has nothing to report.
    QCursor::setPos(10, 10);
    TMouseTrackerThread tracker;
    std::vector<QPoint> seen;
    tracker.OnMouseMoved = [&](const QPoint& Pos) { seen.push_back(Pos); };
    tracker.Poll();
    EXPECT_TRUE(seen.empty()) << "the position at start is the last one";
    QCursor::setPos(40, 30);
    tracker.Poll();
    // The cursor has not moved since the poll before, so (40, 30) is in the list once, not twice.
    tracker.Poll();
    EXPECT_EQ(seen, std::vector<QPoint>{QPoint(40, 30)});
    // A handler may end the tracking from inside its own call.
    tracker.OnMouseMoved = [&](const QPoint& Pos) {
        seen.push_back(Pos);
        tracker.Terminate();
    };
    QCursor::setPos(50, 30);
    tracker.Poll();
    // The handler ended the tracking while (50, 30) was being reported, so this further move must
    // not reach the list.
    QCursor::setPos(60, 30);
    tracker.Poll();
    EXPECT_EQ(seen, (std::vector<QPoint>{QPoint(40, 30), QPoint(50, 30)}));
}

TEST(MouseUtils, MouseOverTheControlItsParentsOrItsDirectChildren)
{
    QWidget window;
    // In global coordinates the window covers x 200 to 399 and y 200 to 299, and the button x 210
    // to 259 and y 210 to 229. So (220, 220) lies in both and (300, 280) in the window alone.
    window.setGeometry(200, 200, 200, 100);
    auto* button = new QPushButton("b", &window);
    button->setGeometry(10, 10, 50, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const struct {
        QPoint Cursor;
        bool OverWindow;
        bool OverButton;
    } cases[] = {
        {{220, 220}, true, true},   // on the button: the window is one of its parents
        {{300, 280}, true, false},  // on the window beside the button, a direct child of it
        {{100, 100}, false, false}, // on no window
    };
    for (const auto& c : cases) {
        QCursor::setPos(c.Cursor);
        EXPECT_EQ(MouseOver(&window), c.OverWindow) << c.Cursor.x() << "," << c.Cursor.y();
        EXPECT_EQ(MouseOver(button), c.OverButton) << c.Cursor.x() << "," << c.Cursor.y();
    }
    // A null control is allowed and counts as not under the mouse.
    EXPECT_FALSE(MouseOver(nullptr));
}

TEST(MouseUtils, ButtonsDownAsTheApplicationSeesThem)
{
    QWidget window;
    window.setGeometry(200, 200, 200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Presses sent to the QWindow enter Qt the way real input does, so the application's own
    // record of held buttons follows them.
    QWindow* handle = window.windowHandle();
    EXPECT_FALSE(IsAnyMouseButtonDown());
    EXPECT_FALSE(IsMouseButtonsSwaped());
    const struct {
        Qt::MouseButton Button;
        bool Left, Right, Middle;
    } cases[] = {{Qt::LeftButton, true, false, false},
                 {Qt::RightButton, false, true, false},
                 {Qt::MiddleButton, false, false, true}};
    for (const auto& c : cases) {
        QTest::mousePress(handle, c.Button, Qt::NoModifier, QPoint(20, 20));
        EXPECT_EQ(IsLeftMouseButtonDown(), c.Left) << c.Button;
        EXPECT_EQ(IsRightMouseButtonDown(), c.Right) << c.Button;
        EXPECT_EQ(IsMiddleMouseButtonDown(), c.Middle) << c.Button;
        EXPECT_TRUE(IsAnyMouseButtonDown()) << c.Button;
        // Each button is let go before the next case. A left button still held would make
        // IsLeftMouseButtonDown true in the right button's case.
        QTest::mouseRelease(handle, c.Button, Qt::NoModifier, QPoint(20, 20));
        EXPECT_FALSE(IsAnyMouseButtonDown()) << c.Button;
    }
}
