#include "BrandPrimaryButton.h"
#include "ui/Brand.h"
#include "ui/ShapedText.h"
#include "ui/views/KeyboardFocus.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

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
    painter.setOpacity(isEnabled() ? 1.0 : 0.45);
    QColor fill = Brand::lime;
    fill.setAlphaF(isDown() ? 0.8f : 1.0f);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m.radius, m.radius);
    painter.fillPath(shape, fill);
    if (KeyboardFocus::shown(this)) {
        painter.setPen(QPen(Brand::onLime, 1, Qt::DotLine));
        painter.drawPath(shape);
    }
    painter.setPen(Brand::onLime);
    painter.setFont(font());
    paintLabel(painter, QRectF(rect()));
}
