/*
 * Paints a rounded card by hand: setHighlight() stores the flag and schedules a repaint, and
 * paintEvent() asks outline() for the stroke colour at that moment.
 */
#include "BrandCard.h"
#include "app/Brand.h"

#include <QPainter>
#include <QPainterPath>

BrandCard::BrandCard(QWidget* parent, bool highlight)
    : QFrame(parent)
    , highlight(highlight)
{
    setFrameShape(QFrame::NoFrame);
}

void BrandCard::setHighlight(bool highlight)
{
    this->highlight = highlight;
    update();
}

QColor BrandCard::outline() const
{
    if (!highlight)
        return Brand::border;
    // A copy, so the alpha change leaves the shared Brand::lime alone.
    QColor lime = Brand::lime;
    lime.setAlphaF(0.7f);
    return lime;
}

void BrandCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke sits on the edge, half a pixel in, so it is not clipped.
    QPainterPath shape;
    // On a 100 px wide card the path runs from 0.5 to 99.5, so the 1 px pen covers 0 to 100.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.fillPath(shape, Brand::card);
    painter.setPen(QPen(outline(), 1));
    painter.drawPath(shape);
}
