/*
 * Loads the portrait and the optional press badge once, in the constructor, and fixes the widget's
 * size by whether the badge is there. paintEvent draws the photo and its outline, while the badge
 * is a child label with its own pixmap and shadow. The press pointer doubles as the sign that the
 * larger size applies.
 */
#include "PersonaPortrait.h"
#include "ui/Brand.h"
#include "maker/Persona.h"
#include "maker/PersonaPageModel.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kRadius = 16, kBadgeRadius = 5;

// `image` scaled to `width` at `ratio`, its corners rounded.
QPixmap roundedBadge(const QImage& image, int width, qreal ratio)
{
    // All painting here is in device pixels: a width of 58 at ratio 2 gives 116 pixels and a
    // corner radius of 10. The ratio is set on the pixmap only at the end, as setting it earlier
    // would scale the drawing a second time.
    const QImage scaled = image.scaledToWidth(qRound(width * ratio), Qt::SmoothTransformation);
    QPixmap out(scaled.size());
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(out.rect()), kBadgeRadius * ratio, kBadgeRadius * ratio);
    p.setClipPath(shape);
    p.drawImage(0, 0, scaled);
    p.end();
    out.setDevicePixelRatio(ratio);
    return out;
}
}

PersonaPortrait::PersonaPortrait(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(kWidth, kHeight);
    setAccessibleName(Persona::name());
    if (const auto image = Persona::image(QStringLiteral("portrait.jpg")))
        photo = *image;
    const auto badgeImage = Persona::image(Persona::pressBadgeImage());
    if (!badgeImage || badgeImage->width() <= 0)
        return;
    // With the badge the widget measures 230 + 26 = 256 by 288 + 26 = 314.
    setFixedSize(kWidth + kOverhang, kHeight + kOverhang);
    press = new QLabel(this);
    const QPixmap picture = roundedBadge(*badgeImage, kBadgeWidth, devicePixelRatioF());
    press->setPixmap(picture);
    const QSize size = picture.deviceIndependentSize().toSize();
    // The badge's bottom right corner lies at 244, 302, which leaves 12 on both sides for the
    // shadow.
    press->setGeometry(kWidth + kBadgeShift - size.width(), kHeight + kBadgeShift - size.height(), size.width(),
                       size.height());
    press->setToolTip(PersonaPageModel::pressTooltip());
    auto* shadow = new QGraphicsDropShadowEffect(press);
    shadow->setColor(QColor(0, 0, 0, 153));
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 6);
    press->setGraphicsEffect(shadow);
}

void PersonaPortrait::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Inset by half a pixel so that the 1 wide outline covers whole pixels and stays inside the
    // widget.
    const QRectF frame(0.5, 0.5, kWidth - 1, kHeight - 1);
    QPainterPath shape;
    shape.addRoundedRect(frame, kRadius, kRadius);
    if (photo.isNull()) {
        p.fillPath(shape, Brand::card);
    } else {
        // Filled and cropped: the image's middle at the frame's size.
        const QSizeF fill = QSizeF(photo.size()).scaled(frame.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(frame.center() - QPointF(fill.width() / 2, fill.height() / 2), fill);
        p.save();
        p.setClipPath(shape);
        p.drawImage(target, photo);
        // The clip ends before the outline is drawn, or it would cut off the outline's outer half.
        p.restore();
    }
    p.setPen(QPen(Brand::border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}
