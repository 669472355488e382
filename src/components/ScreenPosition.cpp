#include "components/ScreenPosition.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace Components {

void CentreOnScreen(QWidget& Window)
{
    const QScreen* screen = Window.screen() != nullptr ? Window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    // The frame is known only once the window has been shown; before, the client size stands in.
    const QSize size = Window.isVisible() ? Window.frameGeometry().size() : Window.size();
    const int left = std::max(area.left(), area.left() + (area.width() - size.width()) / 2);
    const int top = std::max(area.top(), area.top() + (area.height() - size.height()) / 2);
    Window.move(left, top);
}

} // namespace Components
