#pragma once
// The about box, the splash form and the progress form. Their pictures are painted in code.
#include <QDialog>
#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "core/Progress.h"

class QLabel;
class QTimer;

namespace Ombrix {

// The picture of the splash and about forms, 420 x 262.
QPixmap SplashPicture();

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    TAboutForm();
    QLabel* Comments() const { return MComments; }
    QLabel* AuthorLabel() const { return MAuthorLabel; }

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QLabel* MComments = nullptr;
    QLabel* MAuthorLabel = nullptr;
};

class TSplashForm : public QWidget {
    Q_OBJECT
public:
    // MainWindow: enabled again when the splash closes.
    explicit TSplashForm(QWidget* MainWindow = nullptr);
    void SetMainWindow(QWidget* MainWindow) { MMainWindow = MainWindow; }
    // One tick of the timer: the third and every later one try to close.
    void TimerTimer();
    int Ticks() const { return MTicks; }
    QTimer* Timer() const { return MTimer; }

protected:
    void closeEvent(QCloseEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    QWidget* MMainWindow;
    QTimer* MTimer;
    int MTicks = 0;
};

// "Working, please wait..."; only its creator ends it (deleting it), a close request does nothing.
// It stands over the window that started the work (its transient parent), which a window manager
// keeps beneath it, a modal dialog too; it is still freed by its creator, before that window.
// The work it stands beside runs on the main thread, which serves no timer meanwhile: the form
// paints itself (and lets the other windows repaint) when it is shown, once the window system
// has mapped it, and whenever a followed progress changes, at most once a frame of its clip,
// taking no user input and firing no timer. A message box shown while it lives hides it first,
// so that nothing unpainted stands behind the box; the next change of the progress shows it again.
class TProgressForm : public QDialog {
    Q_OBJECT
public:
    // The frame time of the clip, 12 frames a second; also the least time between two paints.
    static constexpr std::int64_t FrameMilliseconds = 83;
    // The longest the form waits at its show for the window system to map it.
    static constexpr std::int64_t MaxMapMilliseconds = 500;

    explicit TProgressForm(QWidget* Starter);
    ~TProgressForm() override;
    int Frame() const { return MFrame; }
    // Whether a progress form lives: a long task runs, on the main thread.
    static bool WorkRunning();

    // Paints on each change of Progress from now on, until Progress or the form ends.
    void Follow(Progress::TProgress& Progress);
    // Moves the clip on by one frame and paints the windows, unless the last paint was less than
    // a frame ago.
    void Pulse();
    // The clock of the pulses, in milliseconds; a steady clock unless a test sets its own.
    void SetClock(std::function<std::int64_t()> Clock);

    void setVisible(bool Visible) override;

protected:
    void closeEvent(QCloseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    class TProgressEvent : public Progress::ALevelChangedEvent {
    public:
        explicit TProgressEvent(TProgressForm& Form) : MForm(Form) {}
        void LevelChanged(Progress::TProgress*, std::uint32_t) override { MForm.Pulse(); }

    private:
        TProgressForm& MForm;
    };

    void Paint();
    // Until the window system shows the window, or MaxMapMilliseconds.
    void AwaitMapped();
    // Hides the visible forms before a message box.
    static void HideForBox();

    QWidget* MAnimate;
    // Hidden for a message box: shown again at the next change of the progress.
    bool MHiddenForBox = false;
    QTimer* MTimer;
    int MFrame = 0;
    std::function<std::int64_t()> MClock;
    std::int64_t MLastPaint = 0;
    bool MPainting = false;
    TProgressEvent MProgressEvent{*this};
};

} // namespace Ombrix
