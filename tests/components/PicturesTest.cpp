// What the components put on a real screen: run by the components_pictures test under an X
// server of 1280x1024 pixels (xcb); skipped on other platforms.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QMainWindow>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include "components/ComponentSavers.h"
#include "components/DropDownPanel.h"
#include "components/FormStateSaver.h"
#include "components/Gradient.h"
#include "components/PageControlEx.h"
#include "components/RegistryKey.h"
#include "platform/Registry.h"
#include "tests/components/QtApplication.h"
#include "tests/components/RegistryFixture.h"
#include "tests/core/RunTool.h"

using namespace Components;

namespace {

class Pictures : public Testing::TRegistryFixture {
protected:
    void SetUp() override
    {
        if (!Testing::OnRealScreen())
            GTEST_SKIP() << "needs an X server";
        TRegistryFixture::SetUp();
    }

    // Shows Window at a fixed place and waits until it is on the screen.
    static void Show(QWidget& Window)
    {
        Window.move(40, 40);
        Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
        QTest::qWait(100);
    }
    // What the screen shows of Widget.
    static QImage Grab(QWidget* Widget)
    {
        QWidget* window = Widget->window();
        const QPoint at = Widget->mapTo(window, QPoint(0, 0));
        return window->screen()
            ->grabWindow(window->winId(), at.x(), at.y(), Widget->width(), Widget->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
};

// The widths of the ink runs of Image's rows within Rect, top to bottom.
std::vector<int> RowInk(const QImage& Image, const QRect& Rect, QRgb Ink)
{
    std::vector<int> widths;
    for (int y = Rect.top(); y <= Rect.bottom() + 1; ++y) {
        int n = 0;
        for (int x = Rect.left() - 1; x <= Rect.right() + 1; ++x)
            n += Image.pixel(x, y) == Ink ? 1 : 0;
        widths.push_back(n);
    }
    return widths;
}

} // namespace

TEST_F(Pictures, GradientFromBlackToWhite)
{
    QWidget window;
    window.resize(300, 60);
    auto* gradient = new TGradient(&window);
    gradient->move(10, 10);
    gradient->SetFromColor(Qt::black);
    gradient->SetToColor(Qt::white);
    Show(window);
    const QImage picture = Grab(gradient);
    ASSERT_EQ(picture.size(), QSize(256, 20));
    for (int y : {0, 10, 19})
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(picture.pixel(x, y), qRgb(x, x, x)) << x << "," << y;
}

TEST_F(Pictures, StripArrowPointsTheWayThePanelMoves)
{
    QWidget window;
    window.resize(300, 200);
    auto* panel = new TDropDownPanel(&window);
    panel->SetCaption("Variable Information");
    panel->SetDirection(TDropDownPanel::drDown);
    panel->SetHidden(true);
    panel->setGeometry(0, 0, 300, panel->GetHiddenSize());
    Show(window);
    const QRgb ink = panel->palette().color(QPalette::WindowText).rgb();
    const QRect arrow = panel->GetArrowRect();
    ASSERT_GT(arrow.height(), 1);

    // Collapsed, opening downward: a triangle with its base on top, narrowing to the tip.
    std::vector<int> down = RowInk(Grab(panel), arrow, ink);
    EXPECT_EQ(down.front(), arrow.width() + 1);
    for (std::size_t i = 1; i < down.size(); ++i)
        EXPECT_LE(down[i], down[i - 1]) << i;
    EXPECT_LE(down.back(), 2);

    // Open, it points up: the rows widen downward.
    panel->SetHidden(false);
    panel->resize(300, 120);
    QTest::qWait(100);
    const QRect open = panel->GetArrowRect();
    std::vector<int> up = RowInk(Grab(panel), open, ink);
    EXPECT_LE(up.front(), 2);
    for (std::size_t i = 1; i < up.size(); ++i)
        EXPECT_GE(up[i], up[i - 1]) << i;
    EXPECT_EQ(up.back(), open.width() + 1);
}

TEST_F(Pictures, PushedCheckeredTabWithItsGreenDot)
{
    QWidget window;
    window.resize(400, 200);
    auto* pages = new TPageControlEx(&window);
    pages->setGeometry(10, 10, 380, 180);
    pages->SetOwnerDraw(true);
    for (const char* name : {"Statistics", "Documentation"})
        pages->addTab(new QWidget, name);
    pages->OnHasIndicator = [](TPageControlEx*, int Index, bool& Has) { Has = Index == 0; };
    Show(window);
    QTabBar* bar = pages->tabBar();
    const QImage picture = Grab(bar);
    const QRect tab = bar->tabRect(0);
    const QRgb face = pages->palette().color(QPalette::Button).rgb();
    const QRgb light = pages->palette().color(QPalette::Light).rgb();
    ASSERT_NE(face, light);

    // The active tab is pushed in: R moves 2 pixels right and down, the dot 2 pixels into R.
    const QRect r = tab.adjusted(2, 2, 0, 0);
    const int m = r.top() + r.height() / 2;
    const QRect expectedDot(r.left() + 2, m - 6, 7, 7);
    QRect dot;
    for (int y = tab.top(); y <= tab.bottom(); ++y)
        for (int x = tab.left(); x <= tab.right(); ++x)
            if (picture.pixel(x, y) == qRgb(0, 128, 0))
                dot |= QRect(x, y, 1, 1);
    EXPECT_EQ(dot, expectedDot);

    // Checkered in the tab bar's own pixels wherever neither dot nor caption is: the top rows.
    for (int y = tab.top(); y < tab.top() + 2; ++y)
        for (int x = tab.left(); x <= tab.right(); ++x)
            ASSERT_EQ(picture.pixel(x, y), (x + y) % 2 == 0 ? face : light) << x << "," << y;
    // The inactive tab is flat.
    const QRect other = bar->tabRect(1);
    for (int x = other.left(); x <= other.right(); ++x)
        ASSERT_EQ(picture.pixel(x, other.top()), face) << x;
}

TEST_F(Pictures, FormStateIsKeptUnderTheScreenSize)
{
    TFormStateSaver::UnRegisterComponentSavers();
    RegisterComponentSavers();
    {
        TRegistryKey key;
        key.SetKey("Software\\Palvoro\\Ombrix\\");
        QMainWindow form;
        form.setObjectName("MainForm");
        auto* saver = new TFormStateSaver(&form);
        saver->SetKey(&key);
        saver->LoadState();
        form.resize(420, 310);
        Show(form);
        form.move(60, 70);
        QTest::qWait(100);
        saver->SaveState();
    }
    TFormStateSaver::UnRegisterComponentSavers();

    // Read back by a plain INI reader, not by our registry.
    const std::string file = platform::Registry().GetFileName();
    QStringList arguments;
    for (const std::string& argument : Testing::ReaderArguments(
             {"/usr/bin/python3", "-c",
              "import configparser, sys\n"
              "p = configparser.ConfigParser(interpolation=None)\n"
              "p.optionxform = str\n"
              "p.read(sys.argv[1])\n"
              "s = p['Software\\\\Palvoro\\\\Ombrix\\\\MainForm\\\\MainForm at 1280x1024']\n"
              "print(' '.join(k + '=' + s[k] for k in ('Left', 'Top', 'Width', 'Height', 'Maximized')))\n",
              file}))
        arguments << QString::fromStdString(argument);
    QProcess python;
    python.start(arguments.takeFirst(), arguments);
    ASSERT_TRUE(python.waitForFinished(20000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    EXPECT_EQ(python.readAllStandardOutput().trimmed().toStdString(),
              "Left=dword:60 Top=dword:70 Width=dword:420 Height=dword:310 Maximized=dword:0");
}
