/*
 * Drives the hint controller through a request's life: refused, waiting, shown, and ended by
 * timer, cursor, key or click. The fixture supplies cursor and button state through callbacks, and
 * the event handlers append words to one string, so a test compares both which events came and
 * their order. One timer serves first the delay before showing and then the delay before hiding,
 * which is why the tests check its operation as well as its interval.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include "components/Hints.h"

using namespace Components;

namespace {

// A controller whose cursor and buttons the test sets; the timer is fired by hand, so the test
// checks interval and state, never wall time.
class HintsTest : public ::testing::Test {
protected:
    HintsTest()
    {
        MHint.CursorPos = [this] { return MCursor; };
        MHint.AnyButtonDown = [this] { return MButton; };
        MState = MHint.DefaultState();
        MState.ShowDelay = 200;
        MState.HideDelay = 2000;
        // Covers x from 100 to 149 and y from 100 to 119, so the initial cursor at (110, 110) lies
        // inside.
        MState.Area = QRect(100, 100, 50, 20);
        MState.OnShow = [this](THint*) { MEvents += "show "; };
        MState.OnHide = [this](THint*) { MEvents += "hide "; };
        MState.OnCancel = [this](THint*) { MEvents += "cancel "; };
        MState.OnLeaveArea = [this](THint*) { MEvents += "leave "; };
    }

    // The events of a request still pending write to members that go before the controller.
    ~HintsTest() override { MHint.HideHint(); }

    THint MHint;
    THintState MState;
    QPoint MCursor{110, 110};
    bool MButton = false;
    std::string MEvents;
};

} // namespace

TEST_F(HintsTest, RefusedRequestsEndAtOnceWithCancel)
{
    // Each case breaks one condition: no text, x at 100 + 50 = 150, y at 100 + 20 = 120, or a
    // button held down.
    struct TCase {
        const char* Text;
        QPoint Cursor;
        bool Button;
    };
    // The right and bottom edges lie outside the area.
    for (const TCase& c : {TCase{"", {110, 110}, false}, TCase{"Hide", {150, 110}, false},
                           TCase{"Hide", {110, 120}, false}, TCase{"Hide", {110, 110}, true}}) {
        // All cases share one fixture, so the events of the case before must go first.
        MEvents.clear();
        MCursor = c.Cursor;
        MButton = c.Button;
        MHint.ShowHint(c.Text, MState);
        EXPECT_EQ(MEvents, "cancel ") << c.Text << " " << c.Cursor.x() << "," << c.Cursor.y();
        EXPECT_FALSE(MHint.IsPending());
        EXPECT_FALSE(MHint.IsTimerActive());
    }
}

TEST_F(HintsTest, WaitingShownAndHiddenWithTheirTimers)
{
    MHint.ShowHint("Show", MState);
    EXPECT_TRUE(MHint.IsPending());
    EXPECT_FALSE(MHint.IsActive());
    EXPECT_TRUE(MHint.IsTimerActive());
    EXPECT_EQ(MHint.TimerInterval(), 200);
    EXPECT_EQ(MHint.TimerOperation(), THintTimerOperation::htoShowHint);

    // The first firing shows the hint and starts the timer again for hiding; the second, below,
    // hides it.
    MHint.OnHintTimer();
    EXPECT_EQ(MEvents, "show ");
    EXPECT_TRUE(MHint.IsActive());
    ASSERT_NE(MHint.Window(), nullptr);
    EXPECT_TRUE(MHint.Window()->isVisible());
    EXPECT_EQ(MHint.Window()->text(), "Show");
    EXPECT_EQ(MHint.TimerInterval(), 2000);
    EXPECT_EQ(MHint.TimerOperation(), THintTimerOperation::htoHideHint);
    EXPECT_TRUE(MHint.IsMouseMonitoring());

    MHint.SetText("Hide");
    EXPECT_EQ(MHint.Window()->text(), "Hide");

    MHint.OnHintTimer();
    EXPECT_EQ(MEvents, "show hide ");
    EXPECT_FALSE(MHint.IsPending());
    EXPECT_EQ(MHint.Window(), nullptr);
    EXPECT_FALSE(MHint.IsMouseMonitoring());

    // Right after a hint went, the next one comes after 100 ms.
    MHint.ShowHint("Again", MState);
    // The 100 ms replace the 200 ms that the state asks for.
    EXPECT_EQ(MHint.TimerInterval(), 100);
}

TEST_F(HintsTest, CursorLeavingWhileWaitingCancelsOnlyWhenTheTimerFires)
{
    MHint.ShowHint("Show", MState);
    // Setting the member sends no event: the controller learns of the new position when it asks
    // CursorPos as the timer fires.
    MCursor = QPoint(10, 10);
    EXPECT_TRUE(MHint.IsPending());
    MHint.OnHintTimer();
    EXPECT_EQ(MEvents, "cancel ");
    EXPECT_FALSE(MHint.IsPending());
}

TEST_F(HintsTest, WithoutHideDelayTheTrackerEndsTheHint)
{
    // Without a show delay the hint appears within the call, and without a hide delay no timer
    // runs afterwards, so here a mouse move has to end it.
    MState.ShowDelay = 0;
    MState.HideDelay = 0;
    MHint.ShowHintAtPosition("Shown at once", MState, QPoint(300, 300));
    EXPECT_TRUE(MHint.IsActive());
    EXPECT_FALSE(MHint.IsTimerActive());
    // The window may stand outside the area, which bounds the cursor and not the hint.
    EXPECT_EQ(MHint.Window()->pos(), QPoint(300, 300));
    MHint.OnMouseMoved(QPoint(120, 105));
    EXPECT_TRUE(MHint.IsActive());
    // One pixel left of the area, whose first column is 100. Leaving is reported before hiding.
    MHint.OnMouseMoved(QPoint(99, 105));
    EXPECT_EQ(MEvents, "show leave hide ");
}

TEST_F(HintsTest, KeyOrClickEndsTheHintAndTheClickReachesTheWindowBeneath)
{
    MState.ShowDelay = 0;
    MHint.ShowHint("Key", MState);
    QWidget other;
    other.show();
    // The key goes to an unrelated widget, so the hint must end without receiving the event
    // itself.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(&other, &key);
    EXPECT_EQ(MEvents, "show hide ");

    struct TTarget : QWidget {
        int Presses = 0;
        void mousePressEvent(QMouseEvent*) override { ++Presses; }
    } beneath;
    // Spans 200 to 399 both ways, so the hint placed at (250, 250) lies over it.
    beneath.setGeometry(200, 200, 200, 200);
    beneath.show();
    MHint.ShowHintAtPosition("Click", MState, QPoint(250, 250));
    // Right after the last hint: the quick redisplay timer.
    EXPECT_EQ(MHint.TimerInterval(), 100);
    MHint.OnHintTimer();
    ASSERT_TRUE(MHint.IsActive());
    // Taken while the hint is shown, since Window() returns null once it is hidden.
    const QPoint global = MHint.Window()->mapToGlobal(QPoint(3, 3));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(global), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(const_cast<THintWindow*>(MHint.Window()), &press);
    EXPECT_FALSE(MHint.IsActive());
    // Which window lies at this point depends on the platform's stacking, so the press is counted
    // only where the target is really found there.
    if (QApplication::widgetAt(global) == &beneath) {
        EXPECT_EQ(beneath.Presses, 1);
    }
}
