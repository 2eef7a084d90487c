/*
 * Draws a rounded card whose outline depends on one stored flag. The widget's paintEvent and views
 * that paint themselves go through the same static paint(), so both give the same card, and
 * outline() reports the colour used there.
 */
#include "BrandCard.h"
#include "ui/Brand.h"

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

namespace {
QColor outlineColor(bool highlight)
{
    if (!highlight)
        return Brand::border;
    QColor lime = Brand::lime;
    lime.setAlphaF(0.7f);
    return lime;
}
}

QColor BrandCard::outline() const
{
    return outlineColor(highlight);
}

void BrandCard::paint(QPainter& painter, const QRectF& box, bool highlight)
{
    // The caller's painter gets its pen and render hints back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke sits on the edge, half a pixel in, so it is not clipped.
    QPainterPath shape;
    // At a left edge of 0 the path runs at 0.5, so the 1 px pen covers 0 to 1.
    shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.fillPath(shape, Brand::card);
    painter.setPen(QPen(outlineColor(highlight), 1));
    painter.drawPath(shape);
    painter.restore();
}

void BrandCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), highlight);
}
