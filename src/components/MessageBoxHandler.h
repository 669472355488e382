#pragma once
// Shows the program's message boxes (core/MessageBoxes.h) as modal Qt message boxes.
namespace Components {

// Installs the handler; needs a QApplication. Boxes are modal to the active window.
void InstallMessageBoxHandler();

} // namespace Components
