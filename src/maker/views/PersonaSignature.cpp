/*
 * Scales the signature image once, at construction, and fixes the label to the resulting size.
 */
#include "PersonaSignature.h"
#include "maker/Persona.h"

#include <QPixmap>

PersonaSignature::PersonaSignature(int height, QWidget* parent)
    : QLabel(parent)
{
    setAccessibleName(QStringLiteral("Unterschrift Jorin Haldek"));
    const auto image = Persona::image(QStringLiteral("signature-white.png"));
    if (!image || image->height() <= 0) {
        setVisible(false);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // Scaled in device pixels to stay sharp: a height of 40 at ratio 2 becomes 80 pixels, still
    // shown 40 high.
    QPixmap picture = QPixmap::fromImage(image->scaledToHeight(qRound(height * ratio), Qt::SmoothTransformation));
    picture.setDevicePixelRatio(ratio);
    setPixmap(picture);
    setFixedSize(picture.deviceIndependentSize().toSize());
}
