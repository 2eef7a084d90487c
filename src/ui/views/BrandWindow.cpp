/*
 * Wraps a view in a styled top-level window, then sizes and places it. The window is returned
 * hidden and without a parent: the caller shows and owns it, and it owns the view.
 */
#include "BrandWindow.h"
#include "BrandStyle.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QVBoxLayout>

QWidget* BrandWindow::make(const QString& title, QWidget* view, QSize size, Qt::WindowFlags flags)
{
    auto* window = new QWidget(nullptr, flags);
    window->setWindowTitle(title);
    BrandStyle::applyRoot(window);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    placeOnScreen(window, size);
    return window;
}

void BrandWindow::placeOnScreen(QWidget* window, QSize size)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        window->resize(size);
        return;
    }
    const QRect room = screen->availableGeometry();
    // On a free area of 1280 x 720 the limit is 1264 x 672, so a wish for 1400 x 600 becomes 1264
    // x 600.
    window->resize(size.boundedTo(room.size() - frameRoom));
    // A window's position is its frame's corner.
    QRect frame(QPoint(), window->size() + frameRoom);
    frame.moveCenter(room.center());
    window->move(frame.topLeft());
}
