/*
 * Answers mouse queries from Qt's current button state and cursor position, keeping no state of
 * its own.
 */
#include "components/MouseUtils.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

namespace Components {
namespace {

bool CursorInside(const QWidget* Control, const QPoint& Cursor)
{
    // Both are in global coordinates; a control 10 pixels wide at x 100 contains 100 to 109.
    const QRect screenRect(Control->mapToGlobal(QPoint(0, 0)), Control->size());
    return screenRect.contains(Cursor);
}

} // namespace

bool IsMouseButtonsSwaped()
{
    return false;
}

bool IsLeftMouseButtonDown()
{
    return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
}

bool IsRightMouseButtonDown()
{
    return (QGuiApplication::mouseButtons() & Qt::RightButton) != 0;
}

bool IsMiddleMouseButtonDown()
{
    return (QGuiApplication::mouseButtons() & Qt::MiddleButton) != 0;
}

bool IsAnyMouseButtonDown()
{
    return IsLeftMouseButtonDown() || IsRightMouseButtonDown() || IsMiddleMouseButtonDown();
}

bool MouseOver(const QWidget* Control)
{
    const QPoint cursor = QCursor::pos();
    const QWidget* found = QApplication::widgetAt(cursor);
    if (found == nullptr || Control == nullptr)
        return false;
    // Finds Control itself or an ancestor; the rectangle still decides, as a child window can lie
    // outside its parent.
    for (const QWidget* w = found; w != nullptr; w = w->parentWidget())
        if (w == Control)
            return CursorInside(Control, cursor);
    // A child transparent to mouse events is passed over by widgetAt, which gives its parent, so
    // the direct children are compared too.
    for (const QObject* child : found->children())
        if (child == Control)
            return CursorInside(Control, cursor);
    return false;
}

} // namespace Components
