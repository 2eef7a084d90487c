/*
 * Supplies a button's label through TrailingIcon; size and painting use the same text and font, so
 * the measured label is the one drawn.
 */
#include "TrailingIconButton.h"
#include "ui/Brand.h"
#include "funnel/wizard/views/TrailingIcon.h"

TrailingIconButton::TrailingIconButton(const QString& text, const QString& symbol, QWidget* parent)
    : BrandPrimaryButton(text, parent), symbolName(symbol)
{
}

QSizeF TrailingIconButton::labelSize() const
{
    return TrailingIcon::size(text(), font());
}

void TrailingIconButton::paintLabel(QPainter& painter, const QRectF& box) const
{
    TrailingIcon::paint(painter, box, text(), symbolName, font(), Brand::onLime);
}
