// Claude Code's status-line reports: limits, context, model and cost, and the text it shows.
#include "HookFields.h"
#include "Store.h"

#include <QStringList>
#include <cmath>

using HookFields::number;

namespace {
// Far inside the 64-bit range, so converting never overflows.
constexpr double kLargest = 9.0e18;

// A number with its fraction cut off towards zero; one that is not finite or too large
// is held at the nearest end of the range (not a number counts as 0).
qint64 whole(double value)
{
    // Clamping passes NaN through unchanged, and converting NaN to an integer is undefined, so it
    // has to leave here first.
    if (std::isnan(value))
        return 0;
    return qint64(std::trunc(std::clamp(value, -kLargest, kLargest)));
}

// The precision at which limits are compared: 41.2 and 41.9 are both 41, while a missing value
// stays distinct from 0.
std::optional<qint64> wholePercent(const std::optional<double>& value)
{
    return value ? std::optional(whole(*value)) : std::nullopt;
}

// Rounds to the nearest cent, so 0.126 becomes 13; costs are compared at this precision.
qint64 wholeCents(double dollars)
{
    if (std::isnan(dollars))
        return 0;
    return std::llround(std::clamp(dollars * 100, -kLargest, kLargest));
}

std::optional<QDateTime> resetTime(const std::optional<double>& secondsSince1970)
{
    // The bound of 1e12 seconds keeps the product with 1000 at or below 1e15, well inside the
    // 64-bit range.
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

void Store::handleStatus(const QJsonObject& report)
{
    if (report.value(QLatin1String("rate_limits")).isObject()) {
        const RateLimits reported = reportedLimits(report);
        // Views hear about limits only when a whole percent moves. The reset times take no part in
        // the comparison and are replaced together with the percentages.
        if (wholePercent(reported.fiveHour) != wholePercent(claudeLimits.fiveHour)
            || wholePercent(reported.sevenDay) != wholePercent(claudeLimits.sevenDay)) {
            claudeLimits = reported;
            Q_EMIT changed();
        }
    }
    // The limits are stored even when the report names no session; everything below is kept per
    // id.
    const std::optional<QString> id = HookFields::text(report, QLatin1String("session_id"));
    if (!id)
        return;
    const auto context = number(report, {QLatin1String("context_window"), QLatin1String("used_percentage")});
    // The contains() test is needed because value() gives 0 for an unknown id: a first report of
    // 0% would otherwise look unchanged and not be stored.
    if (context && (!contextMap.contains(*id) || whole(contextMap.value(*id)) != whole(*context))) {
        contextMap.insert(*id, *context);
        Q_EMIT changed();
    }
    const auto name = HookFields::text(report, {QLatin1String("model"), QLatin1String("display_name")});
    if (name && (!modelMap.contains(*id) || modelMap.value(*id) != *name)) {
        modelMap.insert(*id, *name);
        Q_EMIT changed();
    }
    const auto dollars = number(report, {QLatin1String("cost"), QLatin1String("total_cost_usd")});
    // The default of -1 becomes -100 cents, so a first cost of 0 still differs and is stored. A
    // move from 0.101 to 0.104 stays at 10 cents and sends nothing.
    if (dollars && wholeCents(*dollars) != wholeCents(costMap.value(*id, -1))) {
        costMap.insert(*id, *dollars);
        Q_EMIT changed();
    }
    const std::optional<QString> folder = HookFields::text(report, QLatin1String("cwd"));
    if (!sessionMap.contains(*id) && folder)
        session(*id, *folder, Agent::claude);
}

// Takes only the session id from the report. The figures come from the stored values, so a report
// must pass through handleStatus before its own numbers show here.
QString Store::statusLine(const QJsonObject& report) const
{
    const QString id = HookFields::text(report, QLatin1String("session_id")).value_or(QString());
    const auto percent = [](double value) { return QString::number(whole(value)) + QLatin1Char('%'); };
    QStringList parts;
    if (modelMap.contains(id))
        parts << modelMap.value(id);
    if (contextMap.contains(id))
        parts << QStringLiteral("Kontext ") + percent(contextMap.value(id));
    if (claudeLimits.fiveHour)
        parts << QStringLiteral("5h ") + percent(*claudeLimits.fiveHour);
    if (claudeLimits.sevenDay)
        parts << QStringLiteral("Woche ") + percent(*claudeLimits.sevenDay);
    const auto othersWaiting = std::count_if(sessionMap.begin(), sessionMap.end(), [&](const AgentSession* session) {
        return session->id != id && session->state == SessionState::waiting;
    });
    if (othersWaiting > 0)
        parts << QStringLiteral("⚑ %1 warten").arg(othersWaiting);
    return parts.join(QStringLiteral(" · "));
}
