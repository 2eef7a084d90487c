/*
 * Walks the children row by row, once to measure and once to place them. size() and place() keep
 * the same running position, row height and wrap rule, so they must change together, or the
 * measured height no longer fits the placed rows.
 */
#include "FlowGeometry.h"

#include <algorithm>

QSizeF FlowGeometry::size(const QList<QSizeF>& children, std::optional<qreal> width, qreal spacing)
{
    const qreal available = width.value_or(kOpenWidth);
    qreal x = 0, row = 0, height = 0;
    for (const QSizeF& child : children) {
        // With width 100 and spacing 10, a second child of 50 starts at 60, would end at 110 and
        // wraps.
        if (x > 0 && x + child.width() > available) {
            height += row + spacing;
            x = 0;
            row = 0;
        }
        x += child.width() + spacing;
        row = std::max(row, child.height());
    }
    return {available, height + row};
}

QList<QPointF> FlowGeometry::place(const QList<QSizeF>& children, const QRectF& bounds, qreal spacing)
{
    QList<QPointF> corners;
    corners.reserve(children.size());
    qreal x = bounds.left(), y = bounds.top(), row = 0;
    for (const QSizeF& child : children) {
        if (x > bounds.left() && x + child.width() > bounds.right()) {
            x = bounds.left();
            y += row + spacing;
            row = 0;
        }
        corners << QPointF(x, y);
        x += child.width() + spacing;
        row = std::max(row, child.height());
    }
    return corners;
}
