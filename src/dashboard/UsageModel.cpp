/*
 * Turns usage numbers into the texts, bar lengths and colours of the usage page. `card` handles
 * one limit in percent, while `tiles` sums days and formats the totals with `fmt`. `inputOf`
 * defines what counts as input for both the tiles and the chart.
 */
#include "UsageModel.h"

#include "ui/Brand.h"
#include "core/RelativeDate.h"

#include <cmath>

namespace {
constexpr double kWarnAbove = 80;
}

QString UsageModel::fmt(qint64 count)
{
    if (count < 1000)
        return QString::number(count);
    // 12,345 becomes "12 Tsd" and 2,340,000 becomes "2.3 Mio".
    if (count < 1'000'000)
        return QString::asprintf("%.0f Tsd", double(count) / 1000.0);
    return QString::asprintf("%.1f Mio", double(count) / 1'000'000.0);
}

UsageModel::Card UsageModel::card(std::optional<double> value, const std::optional<QDateTime>& reset, const QDateTime& now)
{
    Card face;
    // NaN and infinity count as unknown, as converting them to an integer below would be
    // undefined.
    const bool known = value && std::isfinite(*value);
    face.value = known ? QString::number(qint64(std::trunc(*value))) + QStringLiteral(" %") : QStringLiteral("–");
    // Only the bar is limited to 0 to 100: a value of 130 reads "130 %" with a full bar.
    face.bar = known ? int(qBound(0.0, *value, 100.0)) : 0;
    // Compares the untruncated value, so 80.5 shows "80 %" in amber while exactly 80 stays lime.
    face.tint = known && *value > kWarnAbove ? Brand::amber : Brand::lime;
    face.reset = reset ? QStringLiteral("Zurückgesetzt ") + RelativeDate::named(*reset, now)
                       : QStringLiteral("Noch keine Daten");
    return face;
}

qint64 UsageModel::inputOf(const DayUsage& day)
{
    return day.input + day.cacheWrite;
}

QList<UsageModel::Tile> UsageModel::tiles(const QList<DayUsage>& days)
{
    qint64 messages = 0;
    qint64 output = 0;
    qint64 input = 0;
    qint64 cacheRead = 0;
    for (const DayUsage& day : days) {
        messages += day.messages;
        output += day.output;
        input += inputOf(day);
        cacheRead += day.cacheRead;
    }
    // Rounding happens once, on the sums. No days give four tiles with zeros.
    return {{QStringLiteral("Nachrichten"), QString::number(messages)},
            {QStringLiteral("Ausgabe-Tokens"), fmt(output)},
            {QStringLiteral("Eingabe-Tokens"), fmt(input)},
            {QStringLiteral("Aus Cache gelesen"), fmt(cacheRead)}};
}
