/*
 * Runs the shared frame timer and turns a time into a pulse's opacity. Motion needs both the app's
 * own switch and the desktop's setting, and a change of either goes through restart.
 */
#include "PulseClock.h"
#include "platform/ReduceMotion.h"

#include <QEasingCurve>

PulseClock::PulseClock() : ListenedTimer(kFrameMs)
{
    started.start();
    connect(&ReduceMotion::shared(), &ReduceMotion::changed, this, &PulseClock::restart);
}

PulseClock& PulseClock::shared()
{
    static PulseClock* clock = new PulseClock;
    return *clock;
}

bool PulseClock::animated()
{
    return animations && !ReduceMotion::shared().reduced();
}

void PulseClock::setAnimated(bool on)
{
    animations = on;
    shared().restart();
}

// Starts or stops the frames, and lets every pulse draw its state once.
void PulseClock::restart()
{
    refresh();
    emit tick();
}

qreal PulseClock::opacity(qint64 msecs, qint64 halfPeriodMs, qreal dimmest)
{
    // With a half period of 1000 and a dimmest of 0.4, time 0 gives 1.0, 1000 gives 0.4, and 1500
    // is halfway back at 0.7. The half period must be above 0.
    const qint64 phase = msecs % (2 * halfPeriodMs);
    const bool fading = phase < halfPeriodMs;
    const qreal progress = QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(qreal(phase % halfPeriodMs) / halfPeriodMs);
    const qreal toward = fading ? progress : 1 - progress;
    return 1 - (1 - dimmest) * toward;
}
