#pragma once
#include <QFont>
#include <QString>

class QPainter;
class QRectF;

// Texts that screens measure and draw again and again, shaped once. Shaping a line in the
// brand font costs tens of microseconds, and a reused card control or a list delegate meets
// the same few labels hundreds of times a frame. The answers equal Qt's own; kept per font
// and text. GUI thread only.
namespace ShapedText {
// QFontMetricsF(font).horizontalAdvance(text).
qreal width(const QFont& font, const QString& text);
// QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 1e6), flags, text).height().
qreal height(const QFont& font, const QString& text, qreal width, int flags);
// painter.drawText(box, alignment, text) for one line of text in the painter's font.
void draw(QPainter& painter, const QRectF& box, Qt::Alignment alignment, const QString& text);
// height(font, text, width, Qt::TextWordWrap), measured on the lines drawWrapped draws.
qreal wrappedHeight(const QFont& font, const QString& text, qreal width);
// painter.drawText(box, Qt::TextWordWrap, text) in the painter's font: wrapped at the box's
// width, from its top left, clipped to it where the text does not fit.
void drawWrapped(QPainter& painter, const QRectF& box, const QString& text);
}
