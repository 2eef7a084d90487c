#pragma once
#include "maker/FeedItem.h"

#include <QPointF>

class QPainter;

// The state of an event as a small capsule: "DEMNÄCHST", "JETZT LIVE" (lime) or "VERGANGEN".
namespace StatusPill {
// Paints the pill with its left edge at `leftCentre`'s x, centred on its y; returns its width.
qreal paint(QPainter* painter, const QPointF& leftCentre, FeedItem::Status status);
}
