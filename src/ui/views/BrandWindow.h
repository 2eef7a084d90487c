#pragma once
#include <QSize>
#include <QString>
#include <QWidget>

// A top-level window in the brand's look that holds one view edge to edge, opened in the
// middle of the primary screen.
namespace BrandWindow {
// What a window manager's title bar and borders add around a window; the real frame is known only
// once the window is shown, and a frame moved above the screen cannot be dragged back.
inline constexpr QSize frameRoom{16, 48};

QWidget* make(const QString& title, QWidget* view, QSize size, Qt::WindowFlags flags = Qt::Window);
// Sizes `window` to `size`, smaller where the screen's free area is smaller, and puts it in the
// middle of that area with room for the window manager's title bar, which stays on the screen.
void placeOnScreen(QWidget* window, QSize size);
}
