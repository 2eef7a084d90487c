/*
 * Maps the state of the portrait, sidebar row and link card to colours and line widths, without
 * keeping anything.
 */
#include "PersonaLook.h"
#include "ui/Brand.h"

PersonaLook::Outline PersonaLook::avatarOutline(qreal size, bool ring)
{
    QColor color = Brand::border;
    if (ring) {
        color = Brand::lime;
        color.setAlphaF(0.85f);
    }
    // A size of exactly 40 still gets the thin line.
    return {color, size > 40 ? 2.0 : 1.2};
}

PersonaLook::Footer PersonaLook::footer(bool active, bool hovered)
{
    // Active is asked first, so hovering does not change the fill of a selected row.
    const QColor fill = active ? Brand::card : hovered ? Brand::surface : QColor(Qt::transparent);
    return {fill, active ? Brand::border : QColor(Qt::transparent),
            active || hovered ? Brand::lime : Brand::subtle};
}

PersonaLook::LinkCard PersonaLook::linkCard(bool highlight, bool hovered)
{
    QColor faint = Brand::lime;
    faint.setAlphaF(0.1f);
    return {highlight ? Brand::lime : faint, highlight ? Brand::onLime : Brand::lime,
            hovered ? Brand::lime : Brand::subtle, highlight || hovered};
}
