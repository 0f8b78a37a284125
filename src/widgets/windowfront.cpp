/*
 * Clears only the minimized flag, then shows, raises and activates the window.
 */
#include "widgets/windowfront.h"

#include <QWidget>

namespace velmora {

void bringToFront(QWidget* window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace velmora
