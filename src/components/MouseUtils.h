#pragma once
// Small mouse queries. Qt reports logical buttons: a swapped mouse is already accounted for.
class QWidget;

namespace Components {

bool IsMouseButtonsSwaped();
bool IsLeftMouseButtonDown();
bool IsRightMouseButtonDown();
bool IsMiddleMouseButtonDown();
bool IsAnyMouseButtonDown();
// Whether the cursor is over Control: Control is the widget under the cursor, one of its
// parents, or one of its direct children, and the cursor lies inside Control's rectangle.
bool MouseOver(const QWidget* Control);

} // namespace Components
