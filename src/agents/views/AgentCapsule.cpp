/*
 * Paints a button as a capsule whose look depends on two independent settings, the chosen fill and
 * the clear look. The setters store their values and request a repaint only on a real change;
 * `paintEvent` then draws the shape first and the label over it. The shape goes through
 * PaintCache, while the label is drawn afresh on each paint. Size and label both use ShapedText
 * with the same font, so the measured width fits what is drawn.
 */
#include "AgentCapsule.h"

#include "ui/Brand.h"
#include "ui/PaintCache.h"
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
    if (chosen == this->chosen && fill == this->fill)
        return;
    this->chosen = chosen;
    this->fill = fill;
    update();
}

// May be called while the button is chosen: the values are kept and show once it is no longer
// chosen.
void AgentCapsule::setClearLook(const QColor& labelColor, bool outlined)
{
    if (labelColor == clearLabel && outlined == this->outlined)
        return;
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
    // Rounded up so that a fraction of a pixel is not cut off: a text 40.3 wide needs 56.3 with
    // its padding and gets 57.
    return QSize(int(std::ceil(ShapedText::width(font(), text()) + 2 * kPadX)),
                 int(std::ceil(QFontMetricsF(font()).height() + 2 * kPadY)));
}

void AgentCapsule::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintShape(painter);
    painter.setPen(labelColor());
    painter.setFont(font());
    ShapedText::draw(painter, QRectF(rect()), Qt::AlignCenter, text());
}

void AgentCapsule::paintShape(QPainter& painter) const
{
    if (!chosen && !outlined)
        return;
    const bool filled = chosen;
    QColor color = filled ? fill : Brand::border;
    // Only the filled capsule shows a press, by turning slightly transparent.
    if (filled)
        color.setAlphaF(isDown() ? 0.8f : 1.0f);
    // The colour in the key includes its alpha, so the pressed and the released capsule are kept
    // as separate pictures.
    const PaintCache::Key key{quintptr(&staticMetaObject), filled, quint64(color.rgba64())};
    PaintCache::draw(painter, rect(), key, [box = QRectF(rect()), filled, color](QPainter& on) {
        on.setRenderHint(QPainter::Antialiasing);
        const QRectF edge = box.adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = edge.height() / 2;
        QPainterPath shape;
        if (filled) {
            shape.addRoundedRect(edge, radius, radius);
        } else {
            // The one-pixel outline as a ring filled in one pass: a stroked line blends twice
            // where its pieces meet, which a kept picture cannot repeat.
            shape.addRoundedRect(box, radius + 0.5, radius + 0.5);
            // The path's default odd-even rule leaves the inside of this second shape empty. At a
            // height of 20 the radius is 9.5, so the outer edge gets 10 and the inner one 9, each
            // half its own height.
            shape.addRoundedRect(box.adjusted(1, 1, -1, -1), radius - 0.5, radius - 0.5);
        }
        on.fillPath(shape, color);
    });
}
