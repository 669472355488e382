#pragma once
// Polls the cursor every 20 ms while a hint is shown and reports each change. Qt's cursor
// belongs to the main thread, so the polling is a main-thread timer.
#include <QObject>
#include <QPoint>
#include <QTimer>

#include <functional>

namespace Components {

class TMouseTrackerThread : public QObject {
public:
    using TMouseMovedEvent = std::function<void(const QPoint& CursorPos)>;
    static constexpr int PollInterval = 20;

    // Starts polling at once; the current position is the last one.
    TMouseTrackerThread();

    TMouseMovedEvent OnMouseMoved;
    void Terminate();
    // One poll: reports the position when it changed.
    void Poll();

private:
    QPoint MLastPos;
    QTimer MTimer;
};

} // namespace Components
