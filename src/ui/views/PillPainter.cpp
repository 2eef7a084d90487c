/*
 * Draws pills through one shared helper that rounds a box by half its height, so a box 20 high
 * gets ends of radius 10.
 */
#include "PillPainter.h"

#include <QPainter>

namespace {
void pill(QPainter& painter, const QRectF& box)
{
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
}
}

void PillPainter::ground(QPainter& painter, const QRect& bounds, const QPen& outline, const QBrush& fill)
{
    painter.setPen(outline);
    painter.setBrush(fill);
    // Bounds of 40 by 20 at the origin become 0.5 to 39.5 across and 0.5 to 19.5 down; a one-pixel
    // pen centred on that edge fills exactly the outermost pixels.
    pill(painter, QRectF(bounds).adjusted(0.5, 0.5, -0.5, -0.5));
}

void PillPainter::label(QPainter& painter, const QRectF& box, const QColor& fill, const QFont& font, const QColor& ink,
                        const QString& text)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    pill(painter, box);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(box, Qt::AlignCenter, text);
}
