/*
 * Derives the ticker's shift from the time passed since `start` less the pauses, so no timer has
 * to advance it. Pointer events record the pauses that `offset` subtracts.
 */
#include "PersonaTickerState.h"

#include <cmath>

PersonaTickerState PersonaTickerState::madeAt(const QDateTime& now)
{
    PersonaTickerState state;
    state.start = now;
    return state;
}

double PersonaTickerState::offset(const QDateTime& now) const
{
    if (contentWidth <= 0)
        return 0;
    // While paused the line stands where the pause began.
    const QDateTime until = pauseStart.value_or(now);
    const double moving = double(start.msecsTo(until)) / 1000.0 - pausedTotal;
    // 10 s with 4 s paused gives 6 * 26 = 156, which at width 100 wraps to 56. A clock set back is
    // held at 0.
    return std::fmod(std::max(0.0, moving) * kSpeed, contentWidth);
}

void PersonaTickerState::pointerEntered(const QDateTime& now)
{
    hover = true;
    pauseStart = now;
}

void PersonaTickerState::pointerLeft(const QDateTime& now)
{
    hover = false;
    if (pauseStart)
        pausedTotal += double(pauseStart->msecsTo(now)) / 1000.0;
    pauseStart.reset();
}
