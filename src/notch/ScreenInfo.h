#pragma once
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <optional>

// One screen as the notch measures it, in notch space: points with the origin at the bottom
// left of the primary screen and y growing upwards, so the top edge of a screen is its
// frame's maximum y. Qt's screens have no notch, so `safeAreaTop` is 0 and the side areas
// are absent for them; a notched screen is only ever made by hand.
struct ScreenInfo {
    QRectF frame;
    QRectF visibleFrame;
    qreal safeAreaTop = 0;
    std::optional<QRectF> sideAreaLeft;  // the bar strip left of the notch
    std::optional<QRectF> sideAreaRight; // the bar strip right of the notch
    bool main = false;

    bool operator==(const ScreenInfo&) const = default;

    // The screen the notch sits on: the first with a top safe area, else the main screen,
    // else the first; none without screens.
    static std::optional<ScreenInfo> notchScreen(const QList<ScreenInfo>& screens);
    // Qt's screens in their order; the primary screen is the main one.
    static QList<ScreenInfo> fromQt();
};

// The top of a rectangle in notch space.
inline qreal maxY(const QRectF& rect)
{
    return rect.y() + rect.height();
}

// Between Qt's global coordinates (y down from the top of the virtual desktop) and notch space.
namespace NotchSpace {
// The primary screen's geometry in Qt coordinates; an empty rectangle without screens.
QRect primaryGeometry();
QRectF fromQt(const QRectF& rect, const QRect& primary = primaryGeometry());
QPointF fromQt(const QPointF& point, const QRect& primary = primaryGeometry());
// Rounded to whole pixels.
QRect toQt(const QRectF& rect, const QRect& primary = primaryGeometry());
}
