// The splash, about and progress forms, with timer ticks sent directly.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "errorreport/ProgramIdentity.h"
#include "ombrix/Forms.h"
#include "ombrix/Settings.h"
#include "tests/ombrix/OmbrixTesting.h"

namespace {

TEST(SplashForm, ClosesOnTheThirdTickOnlyAfterInitializeAndEnablesTheWindow)
{
    QWidget window;
    window.setEnabled(false);
    Ombrix::SetMainFormInitializing(true);
    Ombrix::TSplashForm splash(&window);
    splash.show();
    splash.TimerTimer();
    splash.TimerTimer();
    Ombrix::SetMainFormInitializing(false);
    EXPECT_TRUE(splash.isVisible()) << "two ticks";
    Ombrix::SetMainFormInitializing(true);
    splash.TimerTimer();
    EXPECT_TRUE(splash.isVisible()) << "start-up still running on the third tick";
    EXPECT_FALSE(window.isEnabled());
    // A click during start-up is refused as well.
    splash.close();
    EXPECT_TRUE(splash.isVisible());
    Ombrix::SetMainFormInitializing(false);
    splash.TimerTimer();
    EXPECT_FALSE(splash.isVisible());
    EXPECT_TRUE(window.isEnabled());
    EXPECT_FALSE(splash.Timer()->isActive());
    EXPECT_EQ(splash.Ticks(), 4);
}

TEST(SplashForm, AClickOrKeyClosesItOnlyOnceStartUpHasEnded)
{
    const auto click = [](QWidget& Target) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&Target, &press);
    };
    const auto key = [](QWidget& Target) {
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
        QCoreApplication::sendEvent(&Target, &space);
    };
    for (const auto& input : {std::function<void(QWidget&)>(click), std::function<void(QWidget&)>(key)}) {
        QWidget window;
        window.setEnabled(false);
        Ombrix::SetMainFormInitializing(true);
        Ombrix::TSplashForm splash(&window);
        splash.show();
        input(splash);
        EXPECT_TRUE(splash.isVisible()) << "start-up still running";
        EXPECT_FALSE(window.isEnabled());
        EXPECT_TRUE(splash.Timer()->isActive());
        Ombrix::SetMainFormInitializing(false);
        input(splash);
        EXPECT_FALSE(splash.isVisible());
        EXPECT_TRUE(window.isEnabled());
        EXPECT_FALSE(splash.Timer()->isActive());
        EXPECT_EQ(splash.Ticks(), 0) << "closed by the user, not by the timer";
    }
}

TEST(AboutForm, IsThePictureOverTheInfoPanelWithTheAuthorAfterItsLabel)
{
    Ombrix::TAboutForm about;
    EXPECT_EQ(about.size(), QSize(420, 346));
    EXPECT_EQ(about.AuthorLabel()->x(), about.Comments()->x() + about.Comments()->width() + 3);
    EXPECT_EQ(about.findChild<QLabel*>("ProductName")->text().toStdString(), Shell::GetProgramTitle());
    EXPECT_EQ(about.findChild<QLabel*>("CompiledLabel")->text().toStdString(), "Compiled: " + Shell::GetBuildDate());
    about.show();
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(&about, &other);
    EXPECT_TRUE(about.isVisible());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&about, &escape);
    EXPECT_FALSE(about.isVisible());
}

TEST(ProgressForm, RefusesToCloseAndLoopsOverTwentySixFrames)
{
    Ombrix::TProgressForm progress;
    progress.show();
    EXPECT_FALSE(progress.close());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&progress, &escape);
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.size(), QSize(308, 89));
    EXPECT_EQ(progress.windowTitle().toStdString(), "Working, please wait...");
    // The animation's timer moves it on by one frame a tick and paints that frame.
    EXPECT_EQ(progress.Frame(), 0);
    const QImage first = progress.grab().toImage();
    QElapsedTimer waited;
    waited.start();
    while (progress.Frame() < 2 && waited.elapsed() < 5000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    EXPECT_GE(progress.Frame(), 2);
    EXPECT_LT(progress.Frame(), 26);
    EXPECT_NE(progress.grab().toImage(), first) << "another frame is painted";
}

} // namespace
