#pragma once
#include "ui/views/ListenedTimer.h"

#include <QElapsedTimer>

// The one clock of every pulsing dot, symbol and chevron, and the app's switch for motion: a
// frame tick while a visible one pulses. It stands still when the desktop asks for reduced
// motion, and `setAnimated(false)` (tests, look pictures) stops it too; the views then draw
// their final state and change at once.
class PulseClock : public ListenedTimer {
    Q_OBJECT
public:
    static PulseClock& shared();

    static constexpr int kFrameMs = 50;

    static bool animated();
    static void setAnimated(bool on);
    // Milliseconds on the clock's steady time line.
    qint64 now() const { return started.elapsed(); }
    // The opacity of a pulse at `msecs`: 1.0 to `dimmest` and back, each way `halfPeriodMs`
    // eased in and out.
    static qreal opacity(qint64 msecs, qint64 halfPeriodMs, qreal dimmest);

protected:
    bool allowed() const override { return animated(); }

private:
    PulseClock();
    void restart();

    static inline bool animations = true;
    QElapsedTimer started;
};
