/*
 * Keeps one clock, made on first use and never deleted, and emits an extra tick whenever
 * animations are switched.
 */
#include "PulseClock.h"

PulseClock::PulseClock() : ListenedTimer(kFrameMs)
{
    started.start();
}

PulseClock& PulseClock::shared()
{
    static PulseClock* clock = new PulseClock;
    return *clock;
}

void PulseClock::setAnimated(bool on)
{
    animations = on;
    shared().refresh();
    emit shared().tick();
}
