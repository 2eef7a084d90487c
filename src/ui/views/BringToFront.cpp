#include "BringToFront.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

void bringToFront(QWidget* window)
{
    if (!window)
        return;
    auto front = [window = QPointer<QWidget>(window)] {
        if (!window)
            return;
        if (window->isMinimized())
            window->showNormal();
        window->show();
        window->raise();
        window->activateWindow();
    };
    front();
    // Some window managers refuse the first activation of a window that was just mapped.
    QTimer::singleShot(0, window, front);
}
