#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>

#include "components/DropDownPanel.h"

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
        EXPECT_EQ(panel.GetHiddenSize(), T + 2 * c.Margin + (c.Bevel ? 2 : 0)) << c.Margin << c.Bevel;
        panel.SetHidden(true);
        EXPECT_EQ(panel.height(), panel.GetHiddenSize());
        EXPECT_FALSE(panel.ContentPanel()->isVisibleTo(&panel));
    }
}

TEST(DropDownPanel, OpenSizeFollowsResizesAndCollapsedSizeDoesNot)
{
    QWidget form;
    form.resize(400, 400);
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
    EXPECT_EQ(panel.height(), hs + 1);
    EXPECT_EQ(panel.UnHiddenSize(), 1);

    panel.resize(300, 150);
    QSignalSpy hidden(&panel, &TDropDownPanel::OnHide);
    QSignalSpy opened(&panel, &TDropDownPanel::OnDropDown);
    panel.SetHidden(true);
    EXPECT_EQ(hidden.count(), 1);
    panel.resize(300, 90);
    EXPECT_EQ(panel.height(), hs);
    panel.SetHidden(false);
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(panel.height(), 150);

    QFont bigger = panel.font();
    bigger.setPointSize(bigger.pointSize() * 2);
    panel.SetHidden(true);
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
    QTest::mouseClick(&panel, Qt::LeftButton, Qt::NoModifier, strip, 1000);
    EXPECT_FALSE(panel.Hidden());
    QTest::mouseDClick(&panel, Qt::LeftButton, Qt::NoModifier, strip, 1000);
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
    const int s = T / 4;
    const int g = (T - s) / 2;
    EXPECT_EQ(panel.GetDrawRect(), QRect(5, 5, 290, T));
    EXPECT_EQ(panel.GetArrowRect(), QRect(5 + g, 5 + g, 2 * s, s));
    EXPECT_EQ(panel.GetCaptionRect().left(), 5 + g + 2 * s + g);
    // Open, the arrow points back, the way the panel will move.
    EXPECT_EQ(panel.ArrowDirection(), TDropDownPanel::drUp);
    panel.SetShowArrow(false);
    EXPECT_EQ(panel.GetCaptionRect(), panel.GetDrawRect());
    panel.SetHidden(true);
    EXPECT_EQ(panel.ArrowDirection(), TDropDownPanel::drDown);
}
