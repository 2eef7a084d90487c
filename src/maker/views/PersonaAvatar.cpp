/*
 * Draws the portrait cropped to a circle, or initials in its place, and then an outline on top.
 * The static paint() does all the drawing, so the widget and views that paint themselves get the
 * same picture.
 */
#include "PersonaAvatar.h"
#include "ui/Brand.h"
#include "maker/Persona.h"
#include "maker/PersonaLook.h"

#include <QPainter>
#include <QPainterPath>

PersonaAvatar::PersonaAvatar(qreal size, bool withRing, QWidget* parent)
    : QWidget(parent)
    , ring(withRing)
{
    // A fractional size is rounded up, 33.5 to 34, and the circle then fills the larger square.
    setFixedSize(qCeil(size), qCeil(size));
    setAccessibleName(Persona::name());
}

void PersonaAvatar::setGrey(bool value)
{
    grey = value;
    update();
}

void PersonaAvatar::paint(QPainter& p, const QRectF& box, bool ring, bool grey)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(box);
    p.setClipPath(circle);
    if (const auto portrait = Persona::image(QStringLiteral("avatar.jpg"))) {
        // Fill the circle, cropping whatever overflows.
        const QSizeF filled = QSizeF(portrait->size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        const QImage shown = grey ? portrait->convertToFormat(QImage::Format_Grayscale8) : *portrait;
        // Centred, so the overflow is cropped equally on both sides: a 400 by 600 portrait in a
        // box of 84 becomes 84 by 126 and loses 21 at the top and at the bottom.
        p.drawImage(QRectF(box.center() - QPointF(filled.width(), filled.height()) / 2, filled), shown);
    } else {
        p.fillRect(box, Brand::lime);
        p.setPen(Brand::onLime);
        p.setFont(Brand::font(0.38 * box.width(), QFont::ExtraBold));
        p.drawText(box, Qt::AlignCenter, QStringLiteral("NB"));
    }
    p.setClipping(false);
    const PersonaLook::Outline outline = PersonaLook::avatarOutline(box.width(), ring);
    p.setPen(QPen(outline.color, outline.width));
    p.setBrush(Qt::NoBrush);
    // Half the stroke's width of inset keeps the outline inside the box.
    const qreal inset = outline.width / 2;
    p.drawEllipse(box.adjusted(inset, inset, -inset, -inset));
    p.restore();
}

void PersonaAvatar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(rect()), ring, grey);
}
