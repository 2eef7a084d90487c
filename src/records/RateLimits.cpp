/*
 * Picks the fuller of an agent's two usage windows, with its label and reset time; a lone known
 * window wins by default.
 */
#include "RateLimits.h"

std::optional<RateLimits::Window> RateLimits::tightest() const
{
    const Window hours{QStringLiteral("5 Std"), fiveHour.value_or(0), fiveHourReset};
    const Window week{QStringLiteral("Woche"), sevenDay.value_or(0), sevenDayReset};
    if (fiveHour && sevenDay)
        return *fiveHour < *sevenDay ? week : hours;
    if (fiveHour)
        return hours;
    if (sevenDay)
        return week;
    return std::nullopt;
}
