/*
 * Replaces Fusion's drawing of push button panels and check boxes and passes other primitives on
 * to it. Colours follow from the state flags in the style option, except for keyboard focus, which
 * is asked of KeyboardFocus. polish() registers the widgets that KeyboardFocus and WheelGuard have
 * to follow.
 */
#include "BrandProxyStyle.h"
#include "ui/Brand.h"
#include "ui/views/KeyboardFocus.h"
#include "ui/views/WheelGuard.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>

namespace {
// Translucent white lightens whatever lies beneath, so the same values work on page, panel and
// card.
QColor white(qreal alpha)
{
    QColor color = Qt::white;
    color.setAlphaF(float(alpha));
    return color;
}

// The first matching state wins: disabled, pressed, checked, hovered. A checked button therefore
// drops from 0.10 to 0.04 while pressed, below the 0.06 of a resting one, and hovering does not
// change it.
QColor fillFor(QStyle::State state)
{
    if (!(state & QStyle::State_Enabled))
        return white(0.03);
    if (state & QStyle::State_Sunken)
        return white(0.04);
    if (state & QStyle::State_On)
        return white(0.10);
    return white(state & QStyle::State_MouseOver ? 0.10 : 0.06);
}

// A disabled button loses the lime edge of its checked state and gets the faint white one.
QColor edgeFor(QStyle::State state, bool keyboardFocus)
{
    if (keyboardFocus || (state & QStyle::State_On && state & QStyle::State_Enabled))
        return Brand::lime;
    return white(state & QStyle::State_Enabled ? 0.14 : 0.07);
}
}

// QProxyStyle takes ownership of the Fusion style passed to it.
BrandProxyStyle::BrandProxyStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

void BrandProxyStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    switch (element) {
    case PE_PanelButtonCommand:
        return drawSecondaryPanel(option, painter, widget);
    case PE_IndicatorCheckBox:
        return drawCheckBox(option, painter);
    // Returning here draws no mark at all; other widgets focused from the keyboard reach Fusion's
    // frame below.
    case PE_FrameFocusRect:
        // Push buttons carry their focus in the panel's edge.
        if (!KeyboardFocus::shown(widget) || qobject_cast<const QPushButton*>(widget))
            return;
        break;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void BrandProxyStyle::drawSecondaryPanel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the height is the limit for low buttons: a rect 12 high leaves a box of 11 and a radius
    // of 5.5, one 30 high keeps the full 8.
    const qreal radius = std::min(kRadius, box.height() / 2);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(shape, fillFor(option->state));
    painter->setPen(QPen(edgeFor(option->state, KeyboardFocus::shown(widget)), 1));
    painter->drawPath(shape);
    painter->restore();
}

// Fusion's empty box is a dark edge on a dark page; the brand's keeps a light one.
void BrandProxyStyle::drawCheckBox(const QStyleOption* option, QPainter* painter)
{
    const bool enabled = option->state & State_Enabled;
    const bool on = option->state & State_On;
    const bool partly = option->state & State_NoChange;
    // The inset puts the 1 px outline on whole pixels: in a 16 px indicator the box runs from 1.5
    // to 14.5, and the pen covers 1 to 2 on the left.
    const QRectF box = QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 3, 3);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!enabled)
        painter->setOpacity(0.45);
    // The partly checked state shares the lime fill and gets a dash instead of the tick.
    if (on || partly) {
        painter->fillPath(shape, Brand::lime);
        painter->setPen(QPen(Brand::onLime, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The marks are fractions of the box, so they scale with it: in a 13 px box the tick goes
        // from (3.12, 6.76) through (5.59, 9.1) to (9.88, 3.9).
        const qreal x = box.x();
        const qreal y = box.y();
        const qreal w = box.width();
        const qreal h = box.height();
        if (partly)
            painter->drawLine(QPointF(x + 0.28 * w, y + 0.5 * h), QPointF(x + 0.72 * w, y + 0.5 * h));
        else
            painter->drawPolyline(QPolygonF{QPointF(x + 0.24 * w, y + 0.52 * h), QPointF(x + 0.43 * w, y + 0.7 * h),
                                            QPointF(x + 0.76 * w, y + 0.3 * h)});
    } else {
        painter->fillPath(shape, white(0.04));
        painter->setPen(QPen(option->state & State_MouseOver ? Brand::text : Brand::subtle, 1));
        painter->drawPath(shape);
    }
    painter->restore();
}

QSize BrandProxyStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                        const QWidget* widget) const
{
    // Fusion's size is only ever widened: contents 80 wide get at least 104. Buttons without text,
    // such as those with just an icon, keep Fusion's width.
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (type == CT_PushButton && button && !button->text.isEmpty())
        result.rwidth() = std::max(result.width(), size.width() + 2 * kPadX);
    return result;
}

// Qt calls this for a widget before it is first shown, so screens need not register their buttons
// or wheel-sensitive inputs themselves.
void BrandProxyStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    if (qobject_cast<QAbstractButton*>(widget))
        KeyboardFocus::track(widget);
    if (WheelGuard::guards(widget))
        WheelGuard::track(widget);
}
