#pragma once
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <functional>

// Throttles a change signal to at most one per interval: a poke after a quiet interval
// fires on the next turn of the event loop, pokes within the interval merge into one
// signal exactly one interval after the last. Main thread only; destroying the
// coalescer cancels a signal that is still due.
class Coalescer {
public:
    static constexpr std::chrono::milliseconds kInterval{250};

    explicit Coalescer(std::function<void()> fire, std::chrono::milliseconds interval = kInterval);

    void poke();

private:
    void run();

    const std::chrono::milliseconds interval;
    std::function<void()> fire;
    QTimer timer;
    QElapsedTimer sinceLast; // invalid until the first signal: the distant past
};
