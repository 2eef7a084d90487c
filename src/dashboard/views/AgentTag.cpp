/*
 * Measures and paints a small outlined capsule with an agent's short name. The static functions
 * hold all the geometry, so the widget and a delegate calling paint get the same shape; font feeds
 * size, and size feeds both sizeHint and paint.
 */
#include "AgentTag.h"
#include "app/Brand.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
constexpr qreal kPadX = 5;
constexpr qreal kPadY = 1.5;
}

AgentTag::AgentTag(Agent agent, bool large, QWidget* parent) : QWidget(parent), agent(agent), large(large)
{
    setToolTip(label(agent));
}

QFont AgentTag::font(bool large)
{
    return Brand::mono(large ? 11 : 9, QFont::DemiBold);
}

QSizeF AgentTag::size(Agent agent, bool large)
{
    const QFontMetricsF metrics(font(large));
    // Padding counts on both sides: a name 30 wide and 12 high gives a capsule of 40 by 15.
    return {metrics.horizontalAdvance(shortName(agent)) + 2 * kPadX, metrics.height() + 2 * kPadY};
}

QSize AgentTag::sizeHint() const
{
    const QSizeF shape = size(agent, large);
    // Rounded up, since cutting 40.2 down to 40 would clip the right edge.
    return {int(std::ceil(shape.width())), int(std::ceil(shape.height()))};
}

qreal AgentTag::paint(QPainter& painter, qreal left, qreal centerY, Agent agent, bool large)
{
    const QSizeF shape = size(agent, large);
    const QRectF box(QPointF(left, centerY - shape.height() / 2), shape);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    // The 1-wide pen is centred on the path, so insetting by half a unit keeps the whole outline
    // within the measured box. Corner radii of half the height make the ends round.
    capsule.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), shape.height() / 2, shape.height() / 2);
    painter.setPen(QPen(Brand::border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(capsule);
    painter.setPen(Brand::subtle);
    painter.setFont(font(large));
    painter.drawText(box, Qt::AlignCenter, shortName(agent));
    painter.restore();
    return shape.width();
}

void AgentTag::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, 0, height() / 2.0, agent, large);
}
