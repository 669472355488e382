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
#include <memory>

#include "core/Progress.h"
#include "errorreport/ProgramIdentity.h"
#include "ombrix/Forms.h"
#include "ombrix/Settings.h"
#include "tests/ombrix/OmbrixTesting.h"

namespace {

// Exercises the splash, about and progress forms by sending hand-made key and mouse events and by
// calling the splash's tick handler directly, so most checks depend on no real timer. The splash
// cases steer the form through SetMainFormInitializing, which is not tied to one form, so each
// sets it before building the splash and leaves it false. Of the progress cases, one pumps the
// event loop until the real animation advances, and another swaps the clock for a local variable
// and counts paint events. The last destroys the form and the followed progress in either order.
TEST(SplashForm, ClosesOnTheThirdTickOnlyAfterInitializeAndEnablesTheWindow)
{
    QWidget window;
    window.setEnabled(false);
    Ombrix::SetMainFormInitializing(true);
    Ombrix::TSplashForm splash(&window);
    splash.show();
    splash.TimerTimer();
    splash.TimerTimer();
    // Lowering the flag closes nothing by itself: the splash stays until a tick arrives. The flag
    // goes up again below so that the third tick meets a running start-up.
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
    // The tick refused during start-up counts too: two, the refused third and the closing fourth.
    // The splash therefore closes on any tick from the third on, not on exactly the third.
    EXPECT_EQ(splash.Ticks(), 4);
}

TEST(SplashForm, AClickOrKeyClosesItOnlyOnceStartUpHasEnded)
{
    const auto click = [](QWidget& Target) {
        // The event can live on the stack because sendEvent delivers it before returning and takes
        // no ownership.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&Target, &press);
    };
    const auto key = [](QWidget& Target) {
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
        QCoreApplication::sendEvent(&Target, &space);
    };
    // The two lambdas have different types, so std::function gives the list one element type. Each
    // input gets its own window and splash, as the round before ended with both changed.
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
    // Measured from the label's actual geometry, so it holds at any text width: a label at 10 that
    // is 50 wide puts the author at 63.
    EXPECT_EQ(about.AuthorLabel()->x(), about.Comments()->x() + about.Comments()->width() + 3);
    EXPECT_EQ(about.findChild<QLabel*>("ProductName")->text().toStdString(), Shell::GetProgramTitle());
    EXPECT_EQ(about.findChild<QLabel*>("CompiledLabel")->text().toStdString(), "Compiled: " + Shell::GetBuildDate());
    about.show();
    // A plain key is tried first to show that Escape closes the form, not just any key as on the
    // splash.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(&about, &other);
    EXPECT_TRUE(about.isVisible());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&about, &escape);
    EXPECT_FALSE(about.isVisible());
}

TEST(ProgressForm, RefusesToCloseAndLoopsOverTwentySixFrames)
{
    Ombrix::TProgressForm progress(nullptr);
    progress.show();
    EXPECT_FALSE(progress.close());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&progress, &escape);
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.size(), QSize(308, 89));
    EXPECT_EQ(progress.windowTitle().toStdString(), "Working, please wait...");
    // The animation's timer moves it on by one frame a tick and paints that frame.
    EXPECT_EQ(progress.Frame(), 0);
    // Taken before events are processed, so it shows frame 0 for the comparison at the end.
    const QImage first = progress.grab().toImage();
    QElapsedTimer waited;
    waited.start();
    // The deadline turns a stalled animation into a failed check instead of an endless loop.
    while (progress.Frame() < 2 && waited.elapsed() < 5000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    EXPECT_GE(progress.Frame(), 2);
    EXPECT_LT(progress.Frame(), 26);
    EXPECT_NE(progress.grab().toImage(), first) << "another frame is painted";
}

// Counts the paints of one widget.
class TPaintCounter : public QObject {
public:
    // Widget must not be null and is not owned; Qt drops the filter when this object is destroyed.
    explicit TPaintCounter(QWidget* Widget) { Widget->installEventFilter(this); }
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint)
            ++Paints;
        // False passes the event on, so the widget still paints; true would swallow the paint
        // being counted.
        return false;
    }
};

// The work beside the form holds the main thread: the form paints when it is shown and then as
// the progress it follows changes, never twice within a frame of its clip, and lets no timer fire.
TEST(ProgressForm, PaintsWhenShownAndAsTheFollowedProgressChangesAtMostOnceAFrame)
{
    // Captured by reference as the form's clock, so it is declared before the form and outlives
    // it. Time stands still unless the test advances it.
    std::int64_t now = 1000;
    Ombrix::TProgressForm form(nullptr);
    form.SetClock([&] { return now; });
    // Attached before show() so that the first paint is counted.
    TPaintCounter counter(form.findChild<QWidget*>("Animate"));
    form.show();
    EXPECT_GE(counter.Paints, 1) << "painted before the work starts";
    bool fired = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] { fired = true; });
    // Already due after the sleep, this timer would fire as soon as anything in the work processed
    // timer events.
    timer.start(1);
    QThread::msleep(5);

    struct TCase {
        const char* Title;
        std::int64_t Advance; // clock advance per step
        int Steps;
        int Paints;
    };
    // The clock runs on from case to case. In the last one, were a frame 100 long, each step would
    // add 51: the first leaves 51 elapsed and paints nothing, the second reaches 102 and paints,
    // so 20 steps give 10 paints.
    const TCase cases[] = {
        {"all within one frame", 0, 100, 0},
        {"one frame a step", Ombrix::TProgressForm::FrameMilliseconds, 10, 10},
        {"half a frame a step", Ombrix::TProgressForm::FrameMilliseconds / 2 + 1, 20, 10},
    };
    Progress::TProgress progress;
    form.Follow(progress);
    for (const TCase& c : cases) {
        counter.Paints = 0;
        const int frame = form.Frame();
        progress.Begin(static_cast<std::uint32_t>(c.Steps));
        for (int i = 0; i < c.Steps; ++i) {
            now += c.Advance;
            progress.Step(1);
        }
        progress.End();
        EXPECT_EQ(counter.Paints, c.Paints) << c.Title;
        // The frame wraps at 26: 10 paints from frame 20 end on frame 4.
        EXPECT_EQ(form.Frame(), (frame + c.Paints) % 26) << c.Title << ": a frame a paint";
    }
    EXPECT_FALSE(fired) << "a timer fired inside the work";

    // A hidden form (set aside for a question) paints nothing.
    form.hide();
    counter.Paints = 0;
    progress.Begin(1);
    // Ten frames pass, so the once-a-frame limit cannot explain the missing paint; only the hidden
    // form can.
    now += 10 * Ombrix::TProgressForm::FrameMilliseconds;
    progress.Step(1);
    progress.End();
    EXPECT_EQ(counter.Paints, 0);
}

TEST(ProgressForm, AProgressThatEndsFirstOrOutlivesTheFormIsSafe)
{
    auto form = std::make_unique<Ombrix::TProgressForm>(nullptr);
    {
        Progress::TProgress shortLived;
        form->Follow(shortLived);
    }
    Progress::TProgress longLived;
    // The first progress is already destroyed here, so switching to another must not reach back to
    // it.
    form->Follow(longLived);
    form.reset();
    // These calls would run into the destroyed form if its handler were still attached; the zero
    // count below shows that it was removed.
    longLived.Begin(2);
    longLived.Step(2);
    longLived.End();
    EXPECT_EQ(longLived.OnProgressChanged.EventCount(), 0u);
}

} // namespace
