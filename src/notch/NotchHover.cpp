/*
 * Computes the areas in which the pointer counts as over the notch, and tests points against them.
 * In notch space y grows upward: a rectangle's y is its bottom edge and maxY its top, so panels
 * hang down from maxY(screen).
 */
#include "NotchHover.h"
#include "ScreenInfo.h"

#include <algorithm>
#include <cmath>

QRectF NotchHover::zone(bool expanded, const QSizeF& collapsed, const QSizeF& expandedSize, const QRectF& screen)
{
    const qreal midX = screen.center().x();
    if (expanded) {
        const QRectF panel(midX - expandedSize.width() / 2, maxY(screen) - expandedSize.height(), expandedSize.width(),
                           expandedSize.height());
        return panel.adjusted(-kExpandedMargin, -kExpandedMargin, kExpandedMargin, kExpandedMargin);
    }
    const qreal height = std::max(kMinimumCollapsedHeight, collapsed.height());
    const QRectF pill(midX - collapsed.width() / 2, maxY(screen) - height, collapsed.width(), height);
    // On a 1440 by 900 screen at the origin, a pill of 200 by 32 spans x 620 to 820 and y 868 to
    // 900; the margins make that 616 to 824 and 866 to 908.
    return pill.adjusted(-kCollapsedSideMargin, -kCollapsedMarginBelow, kCollapsedSideMargin, kMarginAbove);
}

QRectF NotchHover::clickRect(const QSizeF& collapsed, qreal notchHeight, const QRectF& screen)
{
    return {screen.center().x() - collapsed.width() / 2, maxY(screen) - notchHeight, collapsed.width(),
            notchHeight + kMarginAbove};
}

bool NotchHover::contains(const QRectF& rect, const QPointF& point)
{
    return rect.x() <= point.x() && point.x() <= rect.x() + rect.width() && rect.y() <= point.y()
        && point.y() <= maxY(rect);
}

bool NotchHover::containsHalfOpen(const QRectF& rect, const QPointF& point)
{
    return rect.x() <= point.x() && point.x() < rect.x() + rect.width() && rect.y() <= point.y() && point.y() < maxY(rect);
}

qreal NotchHover::distance(const QRectF& rect, const QPointF& point)
{
    // Per axis, at most one outer term is positive for a rectangle of non-negative size. A point 3
    // to the left and 4 below gives 5.
    const qreal dx = std::max({rect.x() - point.x(), 0.0, point.x() - (rect.x() + rect.width())});
    const qreal dy = std::max({rect.y() - point.y(), 0.0, point.y() - maxY(rect)});
    return std::hypot(dx, dy);
}
