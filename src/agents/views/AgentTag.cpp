/*
 * Draws an agent's short name in a small rounded outline, either as a widget of its own or
 * straight into another painter. `size` is the one source of the measurements: `sizeHint` reserves
 * room by it and `paint` draws its box by it, so both agree.
 */
#include "AgentTag.h"
#include "ui/Brand.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
constexpr qreal kPadY = 1;
constexpr qreal kRadius = 4;

qreal padX(bool large)
{
    return large ? 6 : 4;
}
}

AgentTag::AgentTag(Agent agent, bool large, QWidget* parent) : QWidget(parent), agent(agent), large(large)
{
    setObjectName(QStringLiteral("agentTag"));
    setToolTip(label(agent));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString AgentTag::text() const
{
    return shortName(agent);
}

QFont AgentTag::font(bool large)
{
    return Brand::mono(large ? 11 : 9, QFont::DemiBold);
}

QSizeF AgentTag::size(Agent agent, bool large)
{
    const QFontMetricsF metrics(font(large));
    // With a name 20 wide, the small tag is 20 + 2 * 4 = 28 wide.
    return {metrics.horizontalAdvance(shortName(agent)) + 2 * padX(large), metrics.height() + 2 * kPadY};
}

QSize AgentTag::sizeHint() const
{
    const QSizeF shape = size(agent, large);
    return {int(std::ceil(shape.width())), int(std::ceil(shape.height()))};
}

qreal AgentTag::paint(QPainter& painter, qreal left, qreal centerY, Agent agent, bool large)
{
    const QSizeF shape = size(agent, large);
    // `centerY` is the middle of the tag: at 10 with a height of 14 the box starts at 3.
    const QRectF box(QPointF(left, centerY - shape.height() / 2), shape);
    const bool codex = agent == Agent::codex;
    // The painter may belong to a caller, so its pen, brush, font and hints are put back at the
    // end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // Moved in by half the pen's width so the line stays inside the box.
    outline.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.setPen(QPen(codex ? Brand::muted : Brand::border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    painter.setPen(codex ? Brand::text : Brand::subtle);
    painter.setFont(font(large));
    painter.drawText(box, Qt::AlignCenter, shortName(agent));
    painter.restore();
    // The unrounded width, by which a caller can place what follows.
    return shape.width();
}

void AgentTag::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, 0, height() / 2.0, agent, large);
}
