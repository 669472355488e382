#pragma once
// Hints for any rectangle of the screen: shown after a delay while the mouse stays inside the
// rectangle, for at most a hide delay, and taken away as soon as the mouse leaves it or a button or
// key is pressed. One controller, Hint(), serves the program.
#include <QColor>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

#include "components/MouseTracker.h"

namespace Components {

class THint;

// One hint request. Inside a rectangle: left and top edges inside, right and bottom outside.
struct THintState {
    using TNotifyEvent = std::function<void(THint* Sender)>;
    std::int32_t ShowDelay = 500; // ms; 0 or less shows at once
    std::int32_t HideDelay = 2000; // ms; 0 or less keeps it until something hides it
    std::int32_t MaxWidth = 0;
    QColor Color;
    QRect Area; // screen coordinates
    void* UserData = nullptr;
    TNotifyEvent OnShow;      // the window has been shown
    TNotifyEvent OnHide;      // a shown hint has been hidden
    TNotifyEvent OnCancel;    // a request ended without being shown
    TNotifyEvent OnLeaveArea; // the tracked cursor left Area, just before hiding
};

enum class THintTimerOperation { htoShowHint, htoHideHint };

// The hint window: a frameless tool-tip window that takes mouse clicks.
class THintWindow : public QLabel {
public:
    THintWindow();
};

class THint : public QObject {
public:
    THint();
    ~THint() override;

    // Below the cursor.
    void ShowHint(const std::string& Text, const THintState& State);
    // With its top-left corner at Position (screen coordinates).
    void ShowHintAtPosition(const std::string& Text, const THintState& State, const QPoint& Position);
    void HideHint();
    const std::string& Text() const { return MText; }
    void SetText(const std::string& Text);

    const THintState& DefaultState() const { return MDefaultState; }
    void SetDefaultState(const THintState& State);
    void InitializeDefaultState();
    void* GetUserData() const { return MState.UserData; }

    bool IsPending() const { return MPending; }
    bool IsActive() const { return MActive; }
    bool IsTimerActive() const { return MTimer.isActive(); }
    int TimerInterval() const { return MTimer.interval(); }
    THintTimerOperation TimerOperation() const { return MTimerOperation; }
    bool IsMouseMonitoring() const { return MTracker != nullptr; }
    const THintWindow* Window() const { return MWindow.data(); }

    void OnHintTimer();
    void OnMouseMoved(const QPoint& CursorPos);
    // How the controller reads the mouse; tests replace them.
    std::function<QPoint()> CursorPos;
    std::function<bool()> AnyButtonDown;

protected:
    // The message hook: while a hint shows, input that ends it.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool CanDoFastHintRedisplay() const;
    void ActivateHint();
    QPoint CalculateHintPosition() const;
    void DoHideHint();
    void DoCancelHint();
    void StartMouseMonitoring();
    void StoppMouseMonitoring();

    QPointer<THintWindow> MWindow;
    QTimer MTimer;
    int MLastHideTime = 0; // ms since midnight
    THintTimerOperation MTimerOperation = THintTimerOperation::htoShowHint;
    std::unique_ptr<TMouseTrackerThread> MTracker;
    bool MFromCursor = false;
    bool MActive = false;
    bool MPending = false;
    bool MHookInstalled = false;
    std::string MText;
    QPoint MPosition;
    THintState MState;
    THintState MDefaultState;
};

// The program's hint controller, made on first use; it belongs to the application object.
THint& Hint();

} // namespace Components
