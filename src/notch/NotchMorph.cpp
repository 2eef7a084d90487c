/*
 * Blends between two faces with one eased 0 to 1 animation. No blended face is stored: shown()
 * works it out from both ends whenever asked, so moved() only has to tell readers to ask again.
 */
#include "NotchMorph.h"

NotchMorph::NotchMorph(QObject* parent) : QObject(parent)
{
    animation.setDuration(kDurationMs);
    animation.setStartValue(0.0);
    animation.setEndValue(1.0);
    animation.setEasingCurve(QEasingCurve::OutQuad);
    connect(&animation, &QVariantAnimation::valueChanged, this, &NotchMorph::moved);
    connect(&animation, &QVariantAnimation::finished, this, &NotchMorph::moved);
}

void NotchMorph::moveTo(const Face& face, bool animate)
{
    if (face == to)
        return;
    if (animate) {
        // Read before the new end is stored, because shown() blends towards it.
        from = shown();
        to = face;
        animation.stop();
        animation.start();
        return;
    }
    to = face;
    if (!moving())
        from = face;
    emit moved();
}

NotchMorph::Face NotchMorph::shown() const
{
    const qreal p = progress();
    const QSizeF size = from.size + (to.size - from.size) * p;
    return {size, from.radius + (to.radius - from.radius) * p};
}

qreal NotchMorph::progress() const
{
    return moving() ? animation.currentValue().toReal() : 1.0;
}
