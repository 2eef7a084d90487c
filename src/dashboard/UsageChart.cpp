/*
 * Computes the token chart's rectangles, axis ticks and labels for a given area. `layout` splits
 * the area, takes the tallest day from output plus input, and lets `axisTop` round it up; bars and
 * ticks then share that one scale. Input sums and number labels come from `UsageModel`, so the
 * chart agrees with the tiles.
 */
#include "UsageChart.h"

#include "dashboard/UsageModel.h"

namespace {
constexpr qreal kBarShare = 0.56;

qint64 roundStep(qint64 least)
{
    // Needs `least` of at least 1, which `axisTop` ensures. The loop ends at the largest power of
    // ten not above it, so a factor of 10 is always enough: 2250 gives 1000, then 5000.
    qint64 magnitude = 1;
    while (magnitude * 10 <= least)
        magnitude *= 10;
    for (const qint64 factor : {1, 2, 5, 10})
        if (factor * magnitude >= least)
            return factor * magnitude;
    return 10 * magnitude;
}
}

qint64 UsageChart::axisTop(qint64 largest)
{
    if (largest <= 0)
        return kSteps;
    // Rounds the step up, not the top, so that every tick is a round number. For 9000 the share is
    // 2250, the step 5000 and the top 20000.
    return roundStep((largest + kSteps - 1) / kSteps) * kSteps;
}

UsageChart::Layout UsageChart::layout(const QList<DayUsage>& days, const QRectF& area)
{
    Layout result;
    result.legend = QRectF(area.left() + kAxisWidth, area.bottom() - kLegendRow, area.width() - kAxisWidth, kLegendRow);
    result.plot = QRectF(area.left() + kAxisWidth, area.top(), area.width() - kAxisWidth,
                         area.height() - kDayRow - kLegendRow);
    const QRectF& plot = result.plot;

    qint64 largest = 0;
    for (const DayUsage& day : days)
        largest = qMax(largest, day.output + UsageModel::inputOf(day));
    const qint64 top = axisTop(largest);
    // `axisTop` returns at least `kSteps`, so this does not divide by zero even when all days are
    // empty.
    const auto height = [&](qint64 value) { return plot.height() * qreal(value) / qreal(top); };

    for (int step = 0; step <= kSteps; ++step) {
        const qint64 value = top / kSteps * step;
        result.ticks.append({value, plot.bottom() - height(value), UsageModel::fmt(value)});
    }
    // Without days the axis still gets its ticks; the slot width below would divide by zero.
    if (days.isEmpty())
        return result;
    const qreal slot = plot.width() / qreal(days.size());
    const qreal width = slot * kBarShare;
    for (qsizetype i = 0; i < days.size(); ++i) {
        const DayUsage& day = days[i];
        const qreal left = plot.left() + slot * qreal(i);
        // Centres the bar in its slot: a slot of 100 holds a bar of 56 with 22 on each side.
        const qreal x = left + (slot - width) / 2;
        const qreal output = height(day.output);
        const qreal input = height(UsageModel::inputOf(day));
        result.bars.append({day.day.toString(QStringLiteral("dd.MM.")),
                            QRectF(left, plot.bottom(), slot, kDayRow),
                            QRectF(x, plot.bottom() - output, width, output),
                            QRectF(x, plot.bottom() - output - input, width, input)});
    }
    return result;
}
