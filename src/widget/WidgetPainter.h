#pragma once
#include "widget/WidgetFace.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QUrl>

class QPainter;

// Draws a WidgetFace on the widget's rounded near-black card, at the size the face is for,
// in the desktop's default font. Main thread only (it keeps the drawn symbols for reuse).
namespace WidgetPainter {
// The area of a result row and the link it opens.
struct Target {
    QRectF area;
    QUrl link;
};

// Paints `face` with its top left corner at (0, 0); returns the areas of the result rows.
QList<Target> paint(QPainter& painter, const WidgetFace& face);
// `face` as a picture at the device pixel ratio `scale`, transparent outside the card.
QImage render(const WidgetFace& face, qreal scale);
// The link a click at `point` opens: the row's under it, else the inbox.
QUrl linkAt(const QList<Target>& targets, QPointF point);
}
