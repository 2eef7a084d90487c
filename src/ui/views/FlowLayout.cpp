/*
 * Adapts FlowGeometry's row calculation to Qt's layout interface. Size queries and the final
 * placement all start from childSizes, so the height reported for a width belongs to the same list
 * that is later placed. Changes to the item list call invalidate, which makes Qt ask for the sizes
 * again.
 */
#include "FlowLayout.h"
#include "ui/FlowGeometry.h"

#include <QWidget>
#include <cmath>

FlowLayout::FlowLayout(qreal spacing, QWidget* parent) : QLayout(parent), gap(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // takeAt returns null once the list is empty, which ends the loop. The layout owns its items;
    // the widgets in them belong to their parent widget.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    items << item;
    invalidate();
}

int FlowLayout::count() const
{
    return int(items.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    // An index out of range gives null, which is how Qt's own loops over a layout find the end.
    return items.value(index);
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= items.size())
        return nullptr;
    QLayoutItem* item = items.takeAt(index);
    invalidate();
    return item;
}

QList<QSizeF> FlowLayout::childSizes() const
{
    QList<QSizeF> sizes;
    sizes.reserve(items.size());
    for (const QLayoutItem* item : items)
        if (!item->isEmpty())
            sizes << QSizeF(item->sizeHint());
    return sizes;
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const QSizeF size = FlowGeometry::size(childSizes(), qreal(width - m.left() - m.right()), gap);
    return int(std::ceil(size.height())) + m.top() + m.bottom();
}

QSize FlowLayout::sizeHint() const
{
    const QMargins m = contentsMargins();
    const QSizeF size = FlowGeometry::size(childSizes(), std::nullopt, gap);
    return QSize(int(std::ceil(size.width())) + m.left() + m.right(),
                 int(std::ceil(size.height())) + m.top() + m.bottom());
}

QSize FlowLayout::minimumSize() const
{
    // As narrow as the widest child, so no child is cut by its parent.
    qreal widest = 0;
    for (const QSizeF& size : childSizes())
        widest = std::max(widest, size.width());
    const QMargins m = contentsMargins();
    const int width = int(std::ceil(widest)) + m.left() + m.right();
    // The minimum height is the one needed at this narrowest width, where the children wrap most.
    return QSize(width, heightForWidth(width));
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRectF inside = QRectF(rect).marginsRemoved(QMarginsF(contentsMargins()));
    const QList<QSizeF> sizes = childSizes();
    const QList<QPointF> corners = FlowGeometry::place(sizes, inside, gap);
    qsizetype next = 0;
    for (QLayoutItem* item : items) {
        // Must skip the same items as childSizes, or the indexes drift: with A, a hidden B and C,
        // C takes corner 1, not 2.
        if (item->isEmpty())
            continue;
        item->setGeometry(QRect(corners[next].toPoint(), sizes[next].toSize()));
        ++next;
    }
}
