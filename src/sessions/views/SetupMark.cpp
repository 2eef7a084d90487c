/*
 * Paints a round mark in one of four shapes inside a fixed square. The setters store a value and
 * schedule a repaint, and `paintEvent` picks the drawing from that state; number and done flag
 * matter for the badge alone.
 */
#include "SetupMark.h"
#include "ui/Brand.h"

#include <QPainter>
#include <QPainterPath>

SetupMark::SetupMark(Shape shape, int size, QWidget* parent)
    : QWidget(parent)
    , shape(shape)
{
    setFixedSize(size, size);
}

void SetupMark::setShape(Shape newShape)
{
    shape = newShape;
    update();
}

void SetupMark::setNumber(int newNumber)
{
    number = newNumber;
    update();
}

void SetupMark::setDone(bool isDone)
{
    done = isDone;
    update();
}

// Points are fractions of the box, so the check scales with the mark. A 28 pixel mark has a box
// from 1 to 27, so the stroke starts at 8.28, 14.52 and is 2.6 wide; small boxes keep at least
// 1.5.
void SetupMark::paintCheck(QPainter& painter, const QRectF& box, const QColor& color) const
{
    QPainterPath check;
    check.moveTo(box.left() + box.width() * 0.28, box.top() + box.height() * 0.52);
    check.lineTo(box.left() + box.width() * 0.44, box.top() + box.height() * 0.67);
    check.lineTo(box.left() + box.width() * 0.72, box.top() + box.height() * 0.36);
    painter.setPen(QPen(color, qMax(1.5, box.width() / 10), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(check);
}

void SetupMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pixel of margin keeps the smoothed edge from being cut off at the widget's border.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    switch (shape) {
    case Shape::badge:
        painter.setPen(Qt::NoPen);
        painter.setBrush(done ? Brand::lime : Brand::surface);
        painter.drawEllipse(box);
        if (done) {
            paintCheck(painter, box, Brand::onLime);
        } else {
            painter.setPen(Brand::muted);
            painter.setFont(Brand::mono(12, QFont::Bold));
            painter.drawText(box, Qt::AlignCenter, QString::number(number));
        }
        break;
    case Shape::tick:
        painter.setPen(Qt::NoPen);
        painter.setBrush(Brand::lime);
        painter.drawEllipse(box);
        paintCheck(painter, box, Brand::onLime);
        break;
    case Shape::ring:
        painter.setPen(QPen(Brand::subtle, 1.2));
        painter.setBrush(Qt::NoBrush);
        // The pen runs centred on the outline, so the ring is pulled in to make room for its outer
        // half.
        painter.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
        break;
    case Shape::arrow: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Brand::lime);
        painter.drawEllipse(box);
        QPainterPath arrow;
        const QPointF c = box.center();
        // In a 16 pixel mark the box is 14 wide, so r is 3.5 and the shaft runs from 4.5 to 11.5.
        const qreal r = box.width() / 4;
        arrow.moveTo(c.x() - r, c.y());
        arrow.lineTo(c.x() + r, c.y());
        arrow.moveTo(c.x() + r * 0.2, c.y() - r * 0.8);
        arrow.lineTo(c.x() + r, c.y());
        arrow.lineTo(c.x() + r * 0.2, c.y() + r * 0.8);
        painter.setPen(QPen(Brand::onLime, qMax(1.5, box.width() / 10), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(arrow);
        break;
    }
    }
}
