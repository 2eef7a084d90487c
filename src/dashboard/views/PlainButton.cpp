/*
 * Makes a flat, left-aligned push button with no border or background, its symbol tinted like its
 * text. It is created without a parent, so the caller must put it into a layout or widget that
 * takes ownership.
 */
#include "PlainButton.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"

#include <QPushButton>

QPushButton* PlainButton::make(const QString& text, const QFont& font, const QColor& color, const QMargins& padding,
                               const QString& symbol)
{
    auto* button = new QPushButton(text);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(font);
    BrandText::setColor(button, color);
    if (!symbol.isEmpty())
        button->setIcon(Symbols::icon(symbol, 12, color));
    // Style sheets count padding from the top clockwise, while `QMargins` starts at the left:
    // `QMargins(1, 2, 3, 4)` becomes 2px 3px 4px 1px.
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; text-align: left;"
                                         " padding: %1px %2px %3px %4px; }")
                              .arg(padding.top())
                              .arg(padding.right())
                              .arg(padding.bottom())
                              .arg(padding.left()));
    return button;
}
