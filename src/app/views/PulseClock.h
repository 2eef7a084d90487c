#pragma once
#include "app/views/ListenedTimer.h"

#include <QElapsedTimer>

// The one clock of every pulsing dot and chevron: a frame tick while a visible one pulses.
// `setAnimated(false)` (tests, look pictures) stops it, and the views draw their final state.
class PulseClock : public ListenedTimer {
    Q_OBJECT
public:
    static PulseClock& shared();

    static constexpr int kFrameMs = 50;

    static bool animated() { return animations; }
    static void setAnimated(bool on);
    // Milliseconds on the clock's steady time line.
    qint64 now() const { return started.elapsed(); }

protected:
    bool allowed() const override { return animations; }

private:
    PulseClock();

    static inline bool animations = true;
    QElapsedTimer started;
};
