/*
 * Shows a fixed line of rich text whose two halves take their colours from Brand, with a
 * markup-free accessible name.
 */
#include "PersonaClaim.h"
#include "ui/Brand.h"

PersonaClaim::PersonaClaim(qreal size, QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    setFont(Brand::font(size, QFont::Bold));
    setText(QStringLiteral("<span style=\"color:%1\">100 % KI. </span><span style=\"color:%2\">0 % KI-Slop.</span>")
                .arg(Brand::lime.name(), Brand::text.name()));
    setAccessibleName(QStringLiteral("100 % KI. 0 % KI-Slop."));
}
