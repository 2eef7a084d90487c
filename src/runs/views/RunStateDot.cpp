/*
 * Draws a running state through StatusDot, which gets the time to animate by, and the settled
 * states as a plain filled circle that ignores the time.
 */
#include "RunStateDot.h"
#include "ui/Brand.h"
#include "sessions/views/StatusDot.h"

#include <QPainter>

void RunStateDot::paint(QPainter& painter, const QPointF& center, BackgroundRuns::State state, qint64 msecs)
{
    using State = BackgroundRuns::State;
    if (state == State::running) {
        StatusDot::paint(painter, center, kSize, SessionState::working, msecs);
        return;
    }
    // Whatever is neither running, finished nor failed gets the muted colour.
    QColor fill = state == State::finished ? Brand::lime : state == State::failed ? Brand::danger : Brand::muted;
    if (state == State::finished)
        fill.setAlphaF(0.6f);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(center, kSize / 2, kSize / 2);
    painter.restore();
}
