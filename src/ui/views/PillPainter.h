#pragma once
#include <QtGlobal>

class QBrush;
class QColor;
class QFont;
class QPainter;
class QPen;
class QRect;
class QRectF;
class QString;

// The rounded pill that chips, badges and state capsules are drawn as: a box whose ends are
// half circles. Each call leaves the painter's pen, brush and font as it set them.
namespace PillPainter {
// A chip's ground filling `bounds`: inset by half a pixel, so that a one-pixel outline
// falls on whole pixels.
void ground(QPainter& painter, const QRect& bounds, const QPen& outline, const QBrush& fill);

// A filled pill without outline, `text` centred on it.
void label(QPainter& painter, const QRectF& box, const QColor& fill, const QFont& font, const QColor& ink,
           const QString& text);
}
