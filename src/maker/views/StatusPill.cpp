/*
 * Sizes a capsule around the status text, picks its colours and leaves the drawing to PillPainter.
 */
#include "StatusPill.h"
#include "ui/Brand.h"
#include "ui/views/PillPainter.h"
#include "maker/FeedPageModel.h"

#include <QFontMetricsF>
#include <QPainter>

qreal StatusPill::paint(QPainter* p, const QPointF& leftCentre, FeedItem::Status status)
{
    const QFont font = Brand::mono(9, QFont::Bold);
    const QString text = FeedPageModel::pillText(status);
    const QFontMetricsF metrics(font);
    // With y at 20 and a font 12 high the box runs from 13 to 27, centred on 20; a text 40 wide
    // gives a width of 52.
    const QRectF box(leftCentre.x(), leftCentre.y() - metrics.height() / 2 - 1, metrics.horizontalAdvance(text) + 12, metrics.height() + 2);
    QColor fill = Brand::lime, ink = Brand::lime;
    if (status == FeedItem::Status::kommend)
        fill.setAlphaF(0.12);
    else if (status == FeedItem::Status::live)
        ink = Brand::onLime;
    else
        fill = Brand::card, ink = Brand::subtle;
    p->save();
    PillPainter::label(*p, box, fill, font, ink, text);
    p->restore();
    return box.width();
}
