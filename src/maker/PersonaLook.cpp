#include "PersonaLook.h"
#include "app/Brand.h"

PersonaLook::Outline PersonaLook::avatarOutline(qreal size, bool ring)
{
    QColor color = Brand::border;
    if (ring) {
        color = Brand::lime;
        color.setAlphaF(0.85f);
    }
    return {color, size > 40 ? 2.0 : 1.2};
}

PersonaLook::Footer PersonaLook::footer(bool active, bool hovered)
{
    const QColor fill = active ? Brand::card : hovered ? Brand::surface : QColor(Qt::transparent);
    return {fill, active ? Brand::border : QColor(Qt::transparent),
            active || hovered ? Brand::lime : Brand::subtle};
}
