#pragma once
// Where a window opens on the screen.
class QWidget;

namespace Components {

// Moves the window, at its present size, to the middle of the available area of its screen;
// a window larger than the area keeps its top left corner inside it.
void CentreOnScreen(QWidget& Window);

} // namespace Components
