#include "components/Hints.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTime>
#include <QToolTip>

#include "components/MouseUtils.h"

namespace Components {
namespace {

constexpr int FastRedisplayInterval = 100;
constexpr int MillisecondsPerDay = 24 * 60 * 60 * 1000;
// How far the visible arrow cursor reaches below its hot spot.
constexpr int CursorHeightBelowHotSpot = 20;

int TimeOfDay()
{
    return QTime::currentTime().msecsSinceStartOfDay();
}

QRect ScreenArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
}

bool EndsHint(QEvent::Type Type)
{
    switch (Type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ApplicationActivate:
    case QEvent::ApplicationDeactivate:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
        return true;
    default:
        return false;
    }
}

} // namespace

THintWindow::THintWindow() : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("qt_palvoro_hint"));
    setWordWrap(true);
    setMargin(2);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);
    setTextFormat(Qt::PlainText);
}

THint::THint()
{
    CursorPos = [] { return QCursor::pos(); };
    AnyButtonDown = [] { return IsAnyMouseButtonDown(); };
    MTimer.setSingleShot(true);
    connect(&MTimer, &QTimer::timeout, this, &THint::OnHintTimer);
    InitializeDefaultState();
}

THint::~THint()
{
    HideHint();
    delete MWindow.data();
}

void THint::InitializeDefaultState()
{
    THintState state;
    const QRect screen = ScreenArea();
    state.MaxWidth = screen.width() / 2;
    state.Color = QToolTip::palette().color(QPalette::ToolTipBase);
    state.Area = QRect(0, 0, screen.width(), screen.height());
    MDefaultState = state;
}

void THint::SetDefaultState(const THintState& State)
{
    MDefaultState = State;
    MDefaultState.UserData = nullptr;
    MDefaultState.OnShow = nullptr;
    MDefaultState.OnHide = nullptr;
    MDefaultState.OnCancel = nullptr;
    MDefaultState.OnLeaveArea = nullptr;
}

void THint::ShowHint(const std::string& Text, const THintState& State)
{
    MFromCursor = true;
    ShowHintAtPosition(Text, State, QPoint(0, 0));
}

void THint::ShowHintAtPosition(const std::string& Text, const THintState& State, const QPoint& Position)
{
    const bool fromCursor = MFromCursor;
    HideHint();
    MFromCursor = fromCursor;
    MState = State;
    MText = Text;
    MPending = true;

    int interval = 0;
    if (CanDoFastHintRedisplay()) {
        interval = FastRedisplayInterval;
        MLastHideTime = TimeOfDay();
    } else if (MState.ShowDelay > 0) {
        interval = MState.ShowDelay;
    }
    if (MText.empty() || !MState.Area.contains(CursorPos()) || AnyButtonDown()) {
        DoCancelHint();
        return;
    }
    MPosition = Position;
    if (interval > 0) {
        MTimerOperation = THintTimerOperation::htoShowHint;
        MTimer.start(interval);
    } else {
        ActivateHint();
    }
}

bool THint::CanDoFastHintRedisplay() const
{
    const int elapsed = ((TimeOfDay() - MLastHideTime) % MillisecondsPerDay + MillisecondsPerDay) % MillisecondsPerDay;
    return elapsed <= FastRedisplayInterval;
}

void THint::OnHintTimer()
{
    MTimer.stop();
    if (MTimerOperation == THintTimerOperation::htoHideHint) {
        HideHint();
        return;
    }
    if (!MState.Area.contains(CursorPos()) || AnyButtonDown())
        DoCancelHint();
    else
        ActivateHint();
}

QPoint THint::CalculateHintPosition() const
{
    return CursorPos() + QPoint(0, CursorHeightBelowHotSpot);
}

void THint::ActivateHint()
{
    QToolTip::hideText();
    if (MFromCursor)
        MPosition = CalculateHintPosition();
    if (MWindow.isNull())
        MWindow = new THintWindow;
    THintWindow* window = MWindow.data();
    window->setText(QString::fromUtf8(MText.data(), static_cast<qsizetype>(MText.size())));
    if (MState.MaxWidth > 0)
        window->setMaximumWidth(MState.MaxWidth);
    QPalette palette = window->palette();
    if (MState.Color.isValid())
        palette.setColor(QPalette::Window, MState.Color);
    palette.setColor(QPalette::WindowText, QToolTip::palette().color(QPalette::ToolTipText));
    window->setPalette(palette);
    window->adjustSize();
    // Kept on the screen.
    const QRect screen = ScreenArea();
    QRect rect(MPosition, window->size());
    if (rect.right() > screen.right())
        rect.moveRight(screen.right());
    if (rect.bottom() > screen.bottom())
        rect.moveBottom(screen.bottom());
    rect.moveLeft(std::max(rect.left(), screen.left()));
    rect.moveTop(std::max(rect.top(), screen.top()));
    window->move(rect.topLeft());
    window->show();
    MActive = true;
    if (MState.OnShow)
        MState.OnShow(this);
    if (MState.HideDelay > 0) {
        MTimerOperation = THintTimerOperation::htoHideHint;
        MTimer.start(MState.HideDelay);
    }
    StartMouseMonitoring();
}

void THint::HideHint()
{
    const bool waiting = MTimer.isActive() && !MActive;
    MTimer.stop();
    if (MActive) {
        MActive = false;
        StoppMouseMonitoring();
        delete MWindow.data();
        MLastHideTime = TimeOfDay();
        DoHideHint();
    }
    if (waiting)
        DoCancelHint();
}

void THint::DoHideHint()
{
    MFromCursor = false;
    MState.UserData = nullptr;
    MText.clear();
    MPending = false;
    if (MState.OnHide)
        MState.OnHide(this);
}

void THint::DoCancelHint()
{
    MFromCursor = false;
    MState.UserData = nullptr;
    MText.clear();
    MPending = false;
    if (MState.OnCancel)
        MState.OnCancel(this);
}

void THint::SetText(const std::string& Text)
{
    if (!MPending || Text == MText)
        return;
    MText = Text;
    if (MActive && !MWindow.isNull())
        MWindow->setText(QString::fromUtf8(MText.data(), static_cast<qsizetype>(MText.size())));
}

void THint::StartMouseMonitoring()
{
    MTracker = std::make_unique<TMouseTrackerThread>();
    MTracker->OnMouseMoved = [this](const QPoint& Pos) { OnMouseMoved(Pos); };
    if (!MHookInstalled && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->installEventFilter(this);
        MHookInstalled = true;
    }
}

void THint::StoppMouseMonitoring()
{
    if (MTracker) {
        MTracker->Terminate();
        // Not deleted here: this may run inside the tracker's own callback.
        MTracker.release()->deleteLater();
    }
    if (MHookInstalled && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
        MHookInstalled = false;
    }
}

void THint::OnMouseMoved(const QPoint& Pos)
{
    if (MState.Area.contains(Pos))
        return;
    if (MState.OnLeaveArea)
        MState.OnLeaveArea(this);
    HideHint();
}

bool THint::eventFilter(QObject* Watched, QEvent* Event)
{
    if (!MActive || !EndsHint(Event->type()))
        return false;
    const bool onHintWindow = Watched == MWindow.data();
    const bool mouse = Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonRelease ||
                       Event->type() == QEvent::MouseButtonDblClick;
    if (onHintWindow && mouse) {
        // The click goes to the window beneath the hint.
        const auto* click = static_cast<QMouseEvent*>(Event);
        const QPoint global = click->globalPosition().toPoint();
        HideHint();
        if (QWidget* beneath = QApplication::widgetAt(global)) {
            QMouseEvent copy(click->type(), beneath->mapFromGlobal(click->globalPosition()), click->globalPosition(),
                             click->button(), click->buttons(), click->modifiers());
            QCoreApplication::sendEvent(beneath, &copy);
        }
        return true;
    }
    HideHint();
    return false;
}

THint& Hint()
{
    static QPointer<THint> hint;
    if (hint.isNull()) {
        hint = new THint;
        hint->setParent(QCoreApplication::instance());
    }
    return *hint;
}

} // namespace Components
