/*
 * Checks TDropDownPanel, a panel that collapses to a header strip, in three respects: its
 * geometry, the size it remembers for reopening, and the hint on its strip. Geometry is computed
 * from the font's height at run time, so the expected values hold for any font. The hint tests use
 * a fixture that replaces the cursor and button hooks of the shared hint controller and calls its
 * timer handler directly, so they need no waiting. Those hooks are global, and the fixture must
 * put them back.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <functional>

#include "components/DropDownPanel.h"
#include "components/Hints.h"

using Components::TDropDownPanel;

TEST(DropDownPanel, StripIsTextHeightPlusMarginsAndBevel)
{
    struct TCase {
        int Margin;
        bool Bevel;
        QString Caption;
    };
    for (const TCase& c : {TCase{3, false, "Variable Information"}, TCase{5, false, "Variable Information"},
                           TCase{5, true, "x"}, TCase{0, false, ""}}) {
        TDropDownPanel panel;
        panel.SetCaption(c.Caption);
        panel.SetMargin(c.Margin);
        panel.SetBevel(c.Bevel);
        const int T = QFontMetrics(panel.font()).height();
        // With a text height of 16, a margin of 5 and a bevel, this is 16 + 10 + 2 = 28. The
        // caption's length plays no part.
        EXPECT_EQ(panel.GetHiddenSize(), T + 2 * c.Margin + (c.Bevel ? 2 : 0)) << c.Margin << c.Bevel;
        panel.SetHidden(true);
        EXPECT_EQ(panel.height(), panel.GetHiddenSize());
        // The panel is never shown here, so isVisible() would be false in either state;
        // isVisibleTo asks only whether the content itself is hidden.
        EXPECT_FALSE(panel.ContentPanel()->isVisibleTo(&panel));
    }
}

TEST(DropDownPanel, OpenSizeFollowsResizesAndCollapsedSizeDoesNot)
{
    QWidget form;
    form.resize(400, 400);
    // The form is the parent and deletes the panel, so it is not deleted here.
    TDropDownPanel& panel = *new TDropDownPanel(&form);
    panel.SetDirection(TDropDownPanel::drUp);
    panel.SetHeaderPosition(TDropDownPanel::hpMoving);
    panel.SetMargin(5);
    panel.SetCaption("Variable Information");
    panel.resize(300, 200);
    form.show();
    const int hs = panel.GetHiddenSize();
    EXPECT_EQ(panel.UnHiddenSize(), 200 - hs);
    // Moving header of a panel that opens upward: the strip on top, the content below it.
    EXPECT_EQ(panel.ContentPanel()->geometry(), QRect(0, hs, 300, 200 - hs));

    panel.resize(300, 3);
    // A height of 3 is less than the strip, and an open panel keeps at least one pixel of content
    // below it.
    EXPECT_EQ(panel.height(), hs + 1);
    EXPECT_EQ(panel.UnHiddenSize(), 1);
    // Squeezed to its strip it keeps the size it had with room, and opens at it again.
    EXPECT_EQ(panel.KeptSize(), 200);
    panel.SetHidden(true);
    panel.SetHidden(false);
    EXPECT_EQ(panel.height(), 200);
    // GetRoomySize() is the smallest size worth remembering: one pixel less leaves the kept size
    // at 200, and the limit itself replaces it.
    panel.resize(300, panel.GetRoomySize() - 1);
    EXPECT_EQ(panel.KeptSize(), 200);
    panel.resize(300, panel.GetRoomySize());
    EXPECT_EQ(panel.KeptSize(), panel.GetRoomySize());

    panel.resize(300, 150);
    QSignalSpy hidden(&panel, &TDropDownPanel::OnHide);
    QSignalSpy opened(&panel, &TDropDownPanel::OnDropDown);
    panel.SetHidden(true);
    EXPECT_EQ(hidden.count(), 1);
    // A resize while collapsed is undone at once and is not remembered, so the panel opens again
    // at 150 and not at 90.
    panel.resize(300, 90);
    EXPECT_EQ(panel.height(), hs);
    panel.SetHidden(false);
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(panel.height(), 150);

    QFont bigger = panel.font();
    bigger.setPointSize(bigger.pointSize() * 2);
    panel.SetHidden(true);
    // A font change must reach a panel that is already collapsed, as the strip is then its whole
    // height.
    panel.setFont(bigger);
    EXPECT_GT(panel.GetHiddenSize(), hs);
    EXPECT_EQ(panel.height(), panel.GetHiddenSize());
}

TEST(DropDownPanel, ClickOnTheStripTogglesAndADoubleClickTogglesOnce)
{
    TDropDownPanel panel;
    panel.SetCaption("Variable Information");
    panel.resize(300, 200);
    panel.show();
    const QPoint strip(20, panel.GetHiddenSize() / 2);
    QTest::mouseClick(&panel, Qt::LeftButton, Qt::NoModifier, strip);
    EXPECT_TRUE(panel.Hidden());
    // The delay of 1000 ms separates this click from the one before, so that the two are not taken
    // for a double click.
    QTest::mouseClick(&panel, Qt::LeftButton, Qt::NoModifier, strip, 1000);
    EXPECT_FALSE(panel.Hidden());
    QTest::mouseDClick(&panel, Qt::LeftButton, Qt::NoModifier, strip, 1000);
    // A double click contains two presses. Toggling on both would leave the panel open, as it was
    // before.
    EXPECT_TRUE(panel.Hidden());
    // A press on the content does not toggle.
    panel.SetHidden(false);
    QTest::mouseClick(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(20, 150), 1000);
    EXPECT_FALSE(panel.Hidden());
}

TEST(DropDownPanel, DrawRectArrowAndCaption)
{
    TDropDownPanel panel;
    panel.SetDirection(TDropDownPanel::drDown);
    panel.SetArrowPosition(TDropDownPanel::apLeft);
    panel.SetMargin(5);
    panel.resize(300, 200);
    const int T = QFontMetrics(panel.font()).height();
    // The arrow is s high and 2s wide, with a gap of g around it. For T = 16, s is 4 and g is 6,
    // so the arrow starts at 11 and the caption at 5 + 6 + 8 + 6 = 25.
    const int s = T / 4;
    const int g = (T - s) / 2;
    EXPECT_EQ(panel.GetDrawRect(), QRect(5, 5, 290, T));
    EXPECT_EQ(panel.GetArrowRect(), QRect(5 + g, 5 + g, 2 * s, s));
    EXPECT_EQ(panel.GetCaptionRect().left(), 5 + g + 2 * s + g);
    // Open, the arrow points back, the way the panel will move.
    EXPECT_EQ(panel.ArrowDirection(), TDropDownPanel::drUp);
    panel.SetShowArrow(false);
    // With no arrow to make room for, the caption takes the whole draw rectangle, gaps included.
    EXPECT_EQ(panel.GetCaptionRect(), panel.GetDrawRect());
    panel.SetHidden(true);
    EXPECT_EQ(panel.ArrowDirection(), TDropDownPanel::drDown);
}

namespace {

// The strip's hint through the program's one controller, whose cursor and buttons the test sets;
// its timer is fired by hand.
class DropDownPanelHint : public ::testing::Test {
protected:
    // The old hooks are copied before the body replaces them, as the controller outlives each
    // test.
    DropDownPanelHint() : MSavedCursor(Components::Hint().CursorPos), MSavedButton(Components::Hint().AnyButtonDown)
    {
        Components::Hint().CursorPos = [this] { return MCursor; };
        Components::Hint().AnyButtonDown = [this] { return MButton; };
        MPanel.SetCaption("Variable Information");
        MPanel.HideHintText = "Hide";
        MPanel.ShowHintText = "Show";
        MPanel.setGeometry(100, 100, 300, 200);
        MPanel.show();
        MInside = MPanel.mapToGlobal(MPanel.GetDrawRect().center());
        // Twenty pixels below the strip's text area, at the same horizontal position: still over
        // the panel, but on its content.
        MOutside = MPanel.mapToGlobal(QPoint(MPanel.GetDrawRect().center().x(), MPanel.GetDrawRect().bottom() + 20));
    }
    // The hint is hidden first, while the panel and the hooks still exist. The hooks capture this
    // fixture, so leaving them installed would let the controller call into a destroyed object.
    ~DropDownPanelHint() override
    {
        Components::Hint().HideHint();
        Components::Hint().CursorPos = MSavedCursor;
        Components::Hint().AnyButtonDown = MSavedButton;
    }
    void Move()
    {
        const QPointF local = MPanel.mapFromGlobal(MCursor);
        QMouseEvent move(QEvent::MouseMove, local, QPointF(MCursor), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&MPanel, &move);
    }
    void Leave(const QPoint& Cursor)
    {
        // A Leave event carries no position, so the real cursor is moved for the panel to find
        // where the mouse went.
        QCursor::setPos(Cursor);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&MPanel, &leave);
    }

    std::function<QPoint()> MSavedCursor;
    std::function<bool()> MSavedButton;
    TDropDownPanel MPanel;
    QPoint MCursor;
    QPoint MInside;
    QPoint MOutside;
    bool MButton = false;
};

} // namespace

TEST_F(DropDownPanelHint, ShownOnceUntilTheCursorLeavesTheStrip)
{
    for (const bool collapsed : {false, true}) {
        SCOPED_TRACE(collapsed ? "collapsed" : "open");
        MPanel.SetHidden(collapsed);
        // Leaving off the strip arms the hint, which gives both passes of the loop the same start.
        Leave(MOutside);
        ASSERT_TRUE(MPanel.HintArmed());
        MCursor = MInside;
        Move();
        EXPECT_TRUE(Components::Hint().IsPending());
        EXPECT_FALSE(Components::Hint().IsActive());
        EXPECT_EQ(Components::Hint().Text(), collapsed ? "Show" : "Hide");
        EXPECT_EQ(Components::Hint().GetUserData(), &MPanel);
        // Stands in for the delay running out; until then the hint is pending but not active.
        Components::Hint().OnHintTimer();
        EXPECT_TRUE(Components::Hint().IsActive());
        EXPECT_FALSE(MPanel.HintArmed()) << "shown: disarmed";
        Move();
        EXPECT_TRUE(Components::Hint().IsActive()) << "a further move asks for no new hint";
        // The tracked cursor leaving the strip takes the hint away and re-arms.
        Components::Hint().OnMouseMoved(MOutside);
        EXPECT_FALSE(Components::Hint().IsPending());
        EXPECT_TRUE(MPanel.HintArmed());
        // Hidden by a key, the flag stays off until the mouse leaves the panel off the strip.
        Move();
        Components::Hint().OnHintTimer();
        // Taking the hint away like this does not arm the panel again, unlike the tracked move off
        // the strip above. Otherwise the hint would return at the next small movement.
        Components::Hint().HideHint();
        EXPECT_FALSE(MPanel.HintArmed());
        Leave(MInside);
        EXPECT_FALSE(MPanel.HintArmed()) << "left at a point of the strip";
        Leave(MOutside);
        EXPECT_TRUE(MPanel.HintArmed());
    }
}

TEST_F(DropDownPanelHint, ARequestRefusedWhileAButtonIsDownDisarms)
{
    // The first case asks over the strip with a button down, is refused and uses up the request.
    // The second moves outside the strip, where nothing is asked for, so the panel stays armed.
    const struct {
        bool Button;
        bool ArmedAfter;
    } cases[] = {{true, false}, {false, true}};
    for (const auto& c : cases) {
        Leave(MOutside);
        MButton = c.Button;
        MCursor = c.Button ? MInside : MOutside;
        Move();
        EXPECT_FALSE(Components::Hint().IsPending()) << c.Button;
        EXPECT_EQ(MPanel.HintArmed(), c.ArmedAfter) << c.Button;
    }
}
