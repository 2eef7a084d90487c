/*
 * Draws a coloured dot for a session state and lets it pulse while the state is working. The
 * shared PulseClock triggers the repaints and supplies the time, so the pulse phase comes from one
 * source for the dots that use it.
 */
#include "StatusDot.h"
#include "ui/views/PulseClock.h"
#include "sessions/SessionLook.h"

#include <QPainter>
#include <cmath>

namespace {
constexpr qint64 kHalfPeriodMs = 800;
constexpr qreal kDimmest = 0.35;
}

StatusDot::StatusDot(SessionState state, qreal size, QWidget* parent)
    : QWidget(parent), current(state), size(size)
{
    setObjectName(QStringLiteral("statusDot"));
    connect(&PulseClock::shared(), &PulseClock::tick, this, [this] {
        if (current == SessionState::working)
            update();
    });
    // Called although `current` is already set, because `setState` also registers the dot with the
    // clock.
    setState(state);
}

void StatusDot::setState(SessionState state)
{
    current = state;
    PulseClock::shared().listen(this, state == SessionState::working);
    update();
}

bool StatusDot::pulsing() const
{
    return current == SessionState::working && PulseClock::animated();
}

QSize StatusDot::sizeHint() const
{
    // Rounded up so a fractional size fits: 7.5 gives a side of 8.
    const int side = int(std::ceil(size));
    return {side, side};
}

QColor StatusDot::color(SessionState state)
{
    return SessionLook::color(state);
}

qreal StatusDot::pulseOpacity(qint64 msecs)
{
    return PulseClock::opacity(msecs, kHalfPeriodMs, kDimmest);
}

void StatusDot::paint(QPainter& painter, const QPointF& center, qreal size, SessionState state, qint64 msecs)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color(state));
    // Multiplied into the painter's opacity, so a caller's fade remains: 0.5 with a pulse of 0.4
    // gives 0.2.
    if (state == SessionState::working && PulseClock::animated())
        painter.setOpacity(painter.opacity() * pulseOpacity(msecs));
    painter.drawEllipse(center, size / 2, size / 2);
    painter.restore();
}

void StatusDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()).center(), size, current, PulseClock::shared().now());
}
