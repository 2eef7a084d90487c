/*
 * Paints a card around a caller's widget and animates its fill on hover. Enter and leave events
 * start the fade, which moves `hoverShare` between 0 and 1 and repaints on each step; the paint
 * code turns that share and the selection into a fill and an outline. Clicks are handled by the
 * button base class and do not change the selection.
 */
#include "FBChoice.h"
#include "ui/Brand.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
QColor blend(const QColor& from, const QColor& to, qreal share)
{
    // Mixes each channel in a straight line: 0.2 to 0.6 at a share of 0.5 gives 0.4. Alpha is not
    // passed on, so the result is opaque.
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * share,
                            from.greenF() + (to.greenF() - from.greenF()) * share,
                            from.blueF() + (to.blueF() - from.blueF()) * share);
}
}

FBChoice::FBChoice(QWidget* content, bool selected, QWidget* parent)
    : QAbstractButton(parent), inner(content), selected(selected), fade(new QVariantAnimation(this))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->addWidget(content, 0, Qt::AlignTop | Qt::AlignLeft);
    // The card takes every click, over its content too.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    fade->setDuration(150);
    fade->setEasingCurve(QEasingCurve::OutQuad);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        hoverShare = value.toReal();
        update();
    });
}

void FBChoice::setSelected(bool value)
{
    selected = value;
    update();
}

QColor FBChoice::fill() const
{
    // Selection wins over hover, yet `hoverShare` keeps moving meanwhile, so a card deselected
    // under the pointer shows its hover colour at once.
    if (selected) {
        QColor lime = Brand::lime;
        lime.setAlphaF(0.08f);
        return lime;
    }
    return blend(Brand::card, Brand::surface, hoverShare);
}

void FBChoice::setHover(bool value)
{
    hover = value;
    // Starting a running animation has no effect, so it is stopped first. The fade then begins at
    // the current share: leaving at 0.4 runs from 0.4 down to 0 without a jump.
    fade->stop();
    fade->setStartValue(hoverShare);
    fade->setEndValue(value ? 1.0 : 0.0);
    fade->start();
}

void FBChoice::enterEvent(QEnterEvent* event)
{
    setHover(true);
    QAbstractButton::enterEvent(event);
}

void FBChoice::leaveEvent(QEvent* event)
{
    setHover(false);
    QAbstractButton::leaveEvent(event);
}

void FBChoice::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        if (isEnabled()) {
            // The widget owns its effect, and setting another one or null deletes the old one.
            setGraphicsEffect(nullptr);
        } else {
            auto* faded = new QGraphicsOpacityEffect(this);
            faded->setOpacity(kDisabledOpacity);
            setGraphicsEffect(faded);
        }
    }
    QAbstractButton::changeEvent(event);
}

void FBChoice::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal line = selected ? 1.5 : 1;
    QPainterPath shape;
    // A pen is centred on its path, so the shape is inset by half the line width, 0.75 for a
    // selected card. Without that the outer half of the outline would be cut off at the widget's
    // edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2), kRadius, kRadius);
    painter.fillPath(shape, fill());
    painter.setPen(QPen(selected ? Brand::lime : Brand::border, line));
    painter.drawPath(shape);
}
