/*
 * Draws a coloured dot that fades down and up while its session works. setState() runs the frame
 * timer only in the working state, and a timeout does no more than ask for a repaint. The opacity
 * is derived from the wall clock at paint time, so dots pulse in step with each other and a late
 * frame causes no drift.
 */
#include "StatusDot.h"
#include "app/Brand.h"

#include <QDateTime>
#include <QEasingCurve>
#include <QPainter>
#include <QTimer>
#include <cmath>

namespace {
constexpr qint64 kHalfPeriodMs = 800;
constexpr qreal kDimmest = 0.35;
}

StatusDot::StatusDot(SessionState state, qreal size, QWidget* parent)
    : QWidget(parent), state(state), size(size), pulse(new QTimer(this))
{
    pulse->setInterval(kFrameMs);
    connect(pulse, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    setState(state);
}

void StatusDot::setState(SessionState newState)
{
    state = newState;
    if (state == SessionState::working)
        pulse->start();
    else
        pulse->stop();
    update();
}

QSize StatusDot::sizeHint() const
{
    // Rounds up so that a fractional size is not cut off: 7.5 gives a side of 8.
    const int side = int(std::ceil(size));
    return {side, side};
}

QColor StatusDot::color(SessionState state)
{
    switch (state) {
    case SessionState::working: return Brand::lime;
    case SessionState::waiting: return Brand::amber;
    case SessionState::idle: return Brand::muted;
    case SessionState::ended: return QColor(0x5A, 0x5E, 0x64);
    }
    return Brand::muted;
}

qreal StatusDot::pulseOpacity(qint64 msecs)
{
    // One cycle lasts 1600 ms, down and then up. At 2000 the phase is 400, progress is 0.5 and the
    // opacity 1 - 0.65 * 0.5 = 0.675; at 800 the fade turns round at the dimmest, 0.35.
    const qint64 phase = msecs % (2 * kHalfPeriodMs);
    const bool fading = phase < kHalfPeriodMs;
    const qreal progress = QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(qreal(phase % kHalfPeriodMs) / kHalfPeriodMs);
    const qreal toward = fading ? progress : 1 - progress;
    return 1 - (1 - kDimmest) * toward;
}

void StatusDot::paint(QPainter& painter, const QPointF& center, qreal size, SessionState state, qint64 msecs)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color(state));
    // Multiplies instead of replacing, so a painter that is already dimmed stays dimmed; restore()
    // puts its opacity back.
    if (state == SessionState::working)
        painter.setOpacity(painter.opacity() * pulseOpacity(msecs));
    painter.drawEllipse(center, size / 2, size / 2);
    painter.restore();
}

void StatusDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()).center(), size, state, QDateTime::currentMSecsSinceEpoch());
}
