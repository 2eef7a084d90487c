/*
 * Renders the symbol once into a pixmap and repaints it on each tick of the shared PulseClock,
 * changing only the painter's opacity.
 */
#include "PulsingSymbol.h"
#include "ui/Symbols.h"
#include "ui/views/PulseClock.h"

#include <QPainter>

PulsingSymbol::PulsingSymbol(const QString& symbol, qreal size, const QColor& color, qint64 halfPeriodMs,
                             qreal dimmest, QWidget* parent)
    : QWidget(parent)
    , picture(Symbols::icon(symbol, size, color).pixmap(int(size), int(size)))
    , halfPeriodMs(halfPeriodMs)
    , dimmest(dimmest)
{
    // QWidget::update is overloaded; the empty qOverload picks the one without arguments.
    connect(&PulseClock::shared(), &PulseClock::tick, this, qOverload<>(&QWidget::update));
    PulseClock::shared().listen(this);
}

qreal PulsingSymbol::shownOpacity() const
{
    return PulseClock::animated() ? PulseClock::opacity(PulseClock::shared().now(), halfPeriodMs, dimmest) : 1.0;
}

void PulsingSymbol::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(shownOpacity());
    // Centring needs the device-independent size: a 28 px pixmap at ratio 2 counts as 14.
    const QSizeF size = picture.deviceIndependentSize();
    painter.drawPixmap(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), picture);
}
