#pragma once

class QWindow;

// Desktop states of a top-level window that Qt's window flags do not reach. Under X11 they are
// window-manager hints (EWMH) set before the window is first shown; elsewhere nothing happens.
namespace DesktopWindowState {
// Keeps `window` out of taskbars, pagers and window switchers and shows it on every workspace,
// as a desktop widget. Call it before the window is first shown; a short X11 round trip.
void markAsDesktopWidget(QWindow* window);
}
