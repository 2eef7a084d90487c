#pragma once
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where the pointer counts as over the notch, in notch space (see ScreenInfo). Pure.
namespace NotchHover {
constexpr qreal kExpandedMargin = 12;
constexpr qreal kCollapsedSideMargin = 4;
constexpr qreal kCollapsedMarginBelow = 2;
constexpr qreal kMarginAbove = 8; // above the screen's top edge, where a flung pointer stops
constexpr qreal kMinimumCollapsedHeight = 8;

// The expanded panel grown by 12 on every side; the pill (at least 8 high) grown by 4 on
// each side, 2 below and 8 above the screen's top edge.
QRectF zone(bool expanded, const QSizeF& collapsed, const QSizeF& expandedSize, const QRectF& screen);
// The band of the notch over the whole width of the pill, up to 8 above the screen's top;
// never the peek line below the notch.
QRectF clickRect(const QSizeF& collapsed, qreal notchHeight, const QRectF& screen);
// All four edges count.
bool contains(const QRectF& rect, const QPointF& point);
// The left and bottom edges count, the right and top ones do not.
bool containsHalfOpen(const QRectF& rect, const QPointF& point);
// How far the point lies outside the rectangle; 0 on or inside it.
qreal distance(const QRectF& rect, const QPointF& point);
}
