/*
 * Merges bursts of pokes into spaced calls of one callback, using a single-shot timer.
 */
#include "Coalescer.h"

#include <algorithm>

Coalescer::Coalescer(std::function<void()> fire, std::chrono::milliseconds interval)
    : interval(interval), fire(std::move(fire))
{
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer); // a coarse timer may fire early and break the one-per-interval rule
    QObject::connect(&timer, &QTimer::timeout, &timer, [this] { run(); });
}

void Coalescer::poke()
{
    if (timer.isActive())
        return;
    const auto elapsed = sinceLast.isValid() ? std::chrono::milliseconds(sinceLast.elapsed()) : interval;
    // At 250 ms, a poke 100 ms after the last signal waits 150 ms, one after 400 ms none.
    timer.start(std::max(interval - elapsed, std::chrono::milliseconds(0)));
}

void Coalescer::run()
{
    sinceLast.start();
    fire();
}
