/*
 * Measures and paints a title followed by a symbol. paint() starts from size(), so both agree on
 * the total width.
 */
#include "TrailingIcon.h"
#include "ui/Symbols.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
// Takes 0.8 of the font's full height, rounded to whole pixels: a height of 16 gives 12.8, hence
// 13.
qreal symbolSize(const QFont& font)
{
    return std::round(QFontMetricsF(font).height() * 0.8);
}
}

QSizeF TrailingIcon::size(const QString& title, const QFont& font)
{
    const QFontMetricsF metrics(font);
    return {metrics.horizontalAdvance(title) + kSpacing + symbolSize(font), metrics.height()};
}

QRectF TrailingIcon::paint(QPainter& painter, const QRectF& box, const QString& title, const QString& symbol,
                           const QFont& font, const QColor& color)
{
    const QSizeF whole = size(title, font);
    const qreal side = symbolSize(font);
    // With a title 40 wide and a symbol of 12, the whole is 57; in a box 200 wide it starts at
    // 71.5 and the symbol at 116.5.
    const qreal left = box.left() + (box.width() - whole.width()) / 2;
    const qreal titleWidth = whole.width() - kSpacing - side;
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(left, box.top(), titleWidth, box.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
    const QRectF symbolBox(left + titleWidth + kSpacing, box.center().y() - side / 2, side, side);
    painter.drawImage(symbolBox, Symbols::image(symbol, side, color, painter.device()->devicePixelRatioF()));
    return symbolBox;
}
