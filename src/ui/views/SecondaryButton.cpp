/*
 * Dresses any button with a symbol, font and hand cursor, all sized by one of two sizes. Nothing
 * is remembered about the button, so later calls must name the same size again.
 */
#include "SecondaryButton.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"

#include <QPushButton>

namespace {
int symbolSize(SecondaryButton::Size size)
{
    return size == SecondaryButton::Size::compact ? 13 : 14;
}

qreal textSize(SecondaryButton::Size size)
{
    return size == SecondaryButton::Size::compact ? 12 : 13;
}
}

QPushButton* SecondaryButton::make(const QString& text, const QString& symbol, Size size, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    dress(button, symbol, size);
    return button;
}

void SecondaryButton::dress(QAbstractButton* button, const QString& symbol, Size size)
{
    button->setFont(Brand::font(textSize(size)));
    setSymbol(button, symbol, size);
    // The icon size has to follow the symbol's, or the style would fit the symbol to its own
    // default. setSymbol leaves it alone.
    button->setIconSize(QSize(symbolSize(size), symbolSize(size)));
    button->setCursor(Qt::PointingHandCursor);
}

void SecondaryButton::setSymbol(QAbstractButton* button, const QString& symbol, Size size, const QColor& ink)
{
    button->setIcon(Symbols::icon(symbol, symbolSize(size), ink));
}

void SecondaryButton::setInk(QAbstractButton* button, const QString& symbol, Size size, const QColor& ink)
{
    // Both parts are coloured here; a later setSymbol without an ink returns only the symbol to
    // the normal text colour.
    setSymbol(button, symbol, size, ink);
    BrandText::setColor(button, ink);
}
