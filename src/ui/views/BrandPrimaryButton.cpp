/*
 * Sizes and paints a lime button without the style's help. The compact flag selects one set of
 * measures in metrics(), from which the font, the size hint and the corner radius follow. Painting
 * goes from the cached fill over the focus edge to the label; a subclass that overrides
 * paintLabel() to draw more must report the room in labelSize().
 */
#include "BrandPrimaryButton.h"
#include "ui/Brand.h"
#include "ui/PaintCache.h"
#include "ui/ShapedText.h"
#include "ui/views/KeyboardFocus.h"

#include <QPainter>
#include <QPainterPath>
#include <bit>
#include <cmath>

namespace {
QPainterPath roundedShape(const QRectF& box, qreal radius)
{
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    return shape;
}
}

BrandPrimaryButton::BrandPrimaryButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    KeyboardFocus::track(this);
    setFont(labelFont());
}

void BrandPrimaryButton::setCompact(bool compact)
{
    this->compact = compact;
    // The flag has to be set before this, as labelFont() reads it, and sizeHint() then measures
    // with the new font.
    setFont(labelFont());
    updateGeometry();
    update();
}

BrandPrimaryButton::Metrics BrandPrimaryButton::metrics() const
{
    return compact ? Metrics{11, 9, 3, 6} : Metrics{13, 14, 7, 9};
}

QFont BrandPrimaryButton::labelFont() const
{
    return Brand::font(metrics().fontSize, QFont::Bold);
}

QSize BrandPrimaryButton::sizeHint() const
{
    const Metrics m = metrics();
    const QSizeF label = labelSize();
    // Rounded up so that fractions do not cut the label: at normal size a label of 60.2 x 16 gives
    // 88.2 x 30, so 89 x 30.
    return QSize(int(std::ceil(label.width() + 2 * m.padX)), int(std::ceil(label.height() + 2 * m.padY)));
}

QSizeF BrandPrimaryButton::labelSize() const
{
    return {ShapedText::width(font(), text()), QFontMetricsF(font()).height()};
}

void BrandPrimaryButton::paintLabel(QPainter& painter, const QRectF& box) const
{
    ShapedText::draw(painter, box, Qt::AlignCenter, text());
}

void BrandPrimaryButton::paintEvent(QPaintEvent*)
{
    const Metrics m = metrics();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before the first drawing, so fill, focus edge and label fade together.
    painter.setOpacity(isEnabled() ? 1.0 : 0.45);
    QColor fill = Brand::lime;
    fill.setAlphaF(isDown() ? 0.8f : 1.0f);
    const QRectF box(rect());
    // The key tells apart what changes the fill: the radius differs by size, the colour's alpha by
    // pressed state. The meta object's address marks the entries as this class's, and subclasses
    // use the same one. Anything new that alters the fill belongs in the key too.
    const PaintCache::Key key{quintptr(&staticMetaObject), std::bit_cast<quint64>(double(m.radius)),
                              quint64(fill.rgba64())};
    PaintCache::draw(painter, rect(), key, [box, m, fill](QPainter& on) {
        on.setRenderHint(QPainter::Antialiasing);
        on.fillPath(roundedShape(box, m.radius), fill);
    });
    if (KeyboardFocus::shown(this)) {
        painter.setPen(QPen(Brand::onLime, 1, Qt::DotLine));
        painter.drawPath(roundedShape(box, m.radius));
    }
    painter.setPen(Brand::onLime);
    painter.setFont(font());
    paintLabel(painter, box);
}
