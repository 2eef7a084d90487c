#pragma once
#include "notch/NotchController.h"

#include <QPointF>
#include <QRectF>

// The notch test mode: a new notch controller for the live store, driven by a simulated
// mouse and a counting open action, checked in twelve steps (clicks on the pill, opening and
// closing on hover, closing, both reactions to a permission request, the "off" visibility).
// The two notch settings it changes are put back as it found them. Main thread; ends the
// process.
namespace NotchTest {
// The panel the controller places; the app installs its notch panel, without one the
// controller moves a frame that no window shows.
NotchController::SurfaceMaker& surfaceMaker();

// The reference frame in notch space (y grows upwards) and the points the steps name.
struct Frame {
    QRectF frame;
    double midX() const { return frame.center().x(); }
    double midY() const { return frame.center().y(); }
    double maxY() const { return frame.y() + frame.height(); }
    QPointF at(double dx, double belowTop) const { return {midX() + dx, maxY() - belowTop}; }
};

// The three click offsets along the pill: 5 inside its left edge, the middle, 5 inside its
// right edge.
QList<double> clickOffsets(double pillWidth);

[[noreturn]] void run();
}
