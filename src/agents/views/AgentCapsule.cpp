#include "AgentCapsule.h"

#include "ui/Brand.h"
#include "ui/ShapedText.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
constexpr qreal kPadX = 8;
constexpr qreal kPadY = 2.5;
}

AgentCapsule::AgentCapsule(const QFont& font, QWidget* parent)
    : QAbstractButton(parent)
{
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void AgentCapsule::setChosen(bool chosen, const QColor& fill)
{
    this->chosen = chosen;
    this->fill = fill;
    update();
}

void AgentCapsule::setClearLook(const QColor& labelColor, bool outlined)
{
    clearLabel = labelColor;
    this->outlined = outlined;
    update();
}

QColor AgentCapsule::labelColor() const
{
    return chosen ? Brand::onLime : clearLabel;
}

QSize AgentCapsule::sizeHint() const
{
    return QSize(int(std::ceil(ShapedText::width(font(), text()) + 2 * kPadX)),
                 int(std::ceil(QFontMetricsF(font()).height() + 2 * kPadY)));
}

void AgentCapsule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = box.height() / 2;
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    if (chosen) {
        QColor color = fill;
        color.setAlphaF(isDown() ? 0.8f : 1.0f);
        painter.fillPath(shape, color);
    } else if (outlined) {
        painter.setPen(QPen(Brand::border, 1));
        painter.drawPath(shape);
    }
    painter.setPen(labelColor());
    painter.setFont(font());
    ShapedText::draw(painter, QRectF(rect()), Qt::AlignCenter, text());
}
