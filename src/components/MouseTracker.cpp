/*
 * Compares the cursor with the last seen position on each timer tick and passes a changed one to
 * OnMouseMoved, until Terminate stops the timer and drops the handler.
 */
#include "components/MouseTracker.h"

#include <QCursor>

namespace Components {

TMouseTrackerThread::TMouseTrackerThread() : MLastPos(QCursor::pos())
{
    MTimer.setInterval(PollInterval);
    connect(&MTimer, &QTimer::timeout, this, &TMouseTrackerThread::Poll);
    MTimer.start();
}

void TMouseTrackerThread::Terminate()
{
    MTimer.stop();
    OnMouseMoved = nullptr;
}

void TMouseTrackerThread::Poll()
{
    const QPoint pos = QCursor::pos();
    if (pos == MLastPos)
        return;
    MLastPos = pos;
    if (OnMouseMoved) {
        // The handler may end the tracking.
        const TMouseMovedEvent handler = OnMouseMoved;
        // Calling a copy keeps the callable alive while Terminate clears OnMouseMoved from inside
        // it.
        handler(pos);
    }
}

} // namespace Components
