/*
 * Paints a symbol and a shortened title side by side and returns the width they took, restoring
 * the painter's font and pen afterwards.
 */
#include "SideLabelStyle.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"

#include <QFontMetricsF>
#include <QPainter>

qreal SideLabelStyle::paint(QPainter& painter, const QRectF& box, const QString& symbol, const QString& title, bool on,
                            const QFont& font, const QColor& color)
{
    // The symbol is rendered at the device's pixel ratio to stay sharp; without a device, 1 is
    // used.
    const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const QImage icon = Symbols::image(symbol, kIconSize, on ? Brand::lime : Brand::subtle, scale);
    if (!icon.isNull())
        painter.drawImage(QPointF(box.left() + (kIconColumn - kIconSize) / 2, box.center().y() - kIconSize / 2), icon);
    const qreal textLeft = box.left() + kIconColumn + kSpacing;
    const QFontMetricsF metrics(font);
    // A box narrower than the icon column would give a negative width, so it stops at 0. The title
    // starts 18 + 9 = 27 from the left.
    const QString shown = metrics.elidedText(title, Qt::ElideRight, std::max<qreal>(0, box.right() - textLeft));
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(textLeft, box.top(), box.right() - textLeft, box.height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
    painter.restore();
    return kIconColumn + kSpacing + metrics.horizontalAdvance(shown);
}
