/*
 * Reads the JSON of a status-line report into optional fields and rounds its figures to the
 * precision in which they are shown. `read` looks up each field on its own, so one missing value
 * does not affect the others. The static helpers bring doubles into the range of a 64-bit integer
 * before converting them, and callers use them both for display and to tell whether a figure
 * visibly changed.
 */
#include "StatusReport.h"
#include "HookFields.h"

#include <QDateTime>
#include <QLatin1String>
#include <algorithm>
#include <cmath>

using HookFields::number;

namespace {
// Far inside the 64-bit range, so converting never overflows.
constexpr double kLargest = 9.0e18;

std::optional<qint64> wholePercent(const std::optional<double>& value)
{
    return value ? std::optional(StatusReport::whole(*value)) : std::nullopt;
}

std::optional<QDateTime> resetTime(const std::optional<double>& secondsSince1970)
{
    // The bound keeps the product with 1000 far inside the 64-bit range: at most 1e15
    // milliseconds.
    if (!secondsSince1970 || !std::isfinite(*secondsSince1970) || std::abs(*secondsSince1970) > 1e12)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(std::llround(*secondsSince1970 * 1000), Qt::UTC);
}

RateLimits reportedLimits(const QJsonObject& report)
{
    const QLatin1String limits("rate_limits"), fiveHour("five_hour"), sevenDay("seven_day");
    const QLatin1String used("used_percentage"), resets("resets_at");
    RateLimits reported;
    reported.fiveHour = number(report, {limits, fiveHour, used});
    reported.fiveHourReset = resetTime(number(report, {limits, fiveHour, resets}));
    reported.sevenDay = number(report, {limits, sevenDay, used});
    reported.sevenDayReset = resetTime(number(report, {limits, sevenDay, resets}));
    return reported;
}
}

StatusReport StatusReport::read(const QJsonObject& report)
{
    StatusReport read;
    if (report.value(QLatin1String("rate_limits")).isObject())
        read.limits = reportedLimits(report);
    read.sessionID = HookFields::text(report, QLatin1String("session_id"));
    read.context = number(report, {QLatin1String("context_window"), QLatin1String("used_percentage")});
    read.model = HookFields::text(report, {QLatin1String("model"), QLatin1String("display_name")});
    read.cost = number(report, {QLatin1String("cost"), QLatin1String("total_cost_usd")});
    read.folder = HookFields::text(report, QLatin1String("cwd"));
    return read;
}

qint64 StatusReport::whole(double value)
{
    // Clamping does not remove a NaN, and converting one to an integer is undefined, so it is
    // handled first.
    if (std::isnan(value))
        return 0;
    return qint64(std::trunc(std::clamp(value, -kLargest, kLargest)));
}

qint64 StatusReport::cents(double dollars)
{
    if (std::isnan(dollars))
        return 0;
    // Clamped before rounding: 1.239 dollars become 123.9 and then 124 cents.
    return std::llround(std::clamp(dollars * 100, -kLargest, kLargest));
}

bool StatusReport::sameWholePercent(const RateLimits& a, const RateLimits& b)
{
    // An absent limit differs from 0 percent, while 41.2 and 41.9 both count as 41. Reset times
    // are not compared.
    return wholePercent(a.fiveHour) == wholePercent(b.fiveHour) && wholePercent(a.sevenDay) == wholePercent(b.sevenDay);
}
