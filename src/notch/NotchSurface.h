#pragma once
#include <QRect>

// The window the notch controller places, shows and hides; the notch panel in the app, a
// fake in tests. Frames are in Qt's global coordinates.
class NotchSurface {
public:
    virtual ~NotchSurface() = default;

    virtual QRect frame() const = 0;
    // Moves and sizes the window at once, without animation.
    virtual void setFrame(const QRect& frame) = 0;
    // Shows the window on top of everything without taking the keyboard or activating the app.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
};
