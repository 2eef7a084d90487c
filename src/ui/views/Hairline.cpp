/*
 * Fills a strip whose thickness is fixed at one pixel while its length expands with the layout.
 */
#include "Hairline.h"
#include "ui/Brand.h"

#include <QPainter>

Hairline::Hairline(QWidget* parent)
    : Hairline(Qt::Horizontal, parent)
{
}

Hairline::Hairline(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
{
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

void Hairline::paintEvent(QPaintEvent*)
{
    // The temporary painter ends with this statement, before paintEvent returns.
    QPainter(this).fillRect(rect(), Brand::border);
}
