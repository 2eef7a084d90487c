#pragma once
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

// Rows of children left to right, a new row when the next child would not fit: the size a
// flow needs and where each child goes. Children always keep their own size; one wider than
// the width sits alone in its row and reaches past the edge. `spacing` is both the gap in a
// row and between rows.
namespace FlowGeometry {
inline constexpr qreal kOpenWidth = 300;

// The width (given, or 300 when open) and the height the children need.
QSizeF size(const QList<QSizeF>& children, std::optional<qreal> width, qreal spacing);
// The top-left corner of each child inside `bounds`.
QList<QPointF> place(const QList<QSizeF>& children, const QRectF& bounds, qreal spacing);
}
