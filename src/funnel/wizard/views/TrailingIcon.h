#pragma once
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// The label of forward buttons such as "Weiter": the title, then its symbol, 5 apart,
// centred vertically on each other.
namespace TrailingIcon {
inline constexpr qreal kSpacing = 5;

// The label's size; the symbol is as tall as the font's cap height plus a little.
QSizeF size(const QString& title, const QFont& font);
// The label centred in `box`; returns where the symbol went.
QRectF paint(QPainter& painter, const QRectF& box, const QString& title, const QString& symbol, const QFont& font,
             const QColor& color);
}
