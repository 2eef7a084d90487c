/*
 * Derives a chip's label, bar colour, fill share and tooltip from one RateLimits value. Label,
 * colour and fill each ask `tightest()` themselves and each have their own answer when it is
 * empty, while the tooltip reads the two windows separately through addLine. Nothing is kept
 * between calls.
 */
#include "LimitChip.h"
#include "ui/Brand.h"
#include "core/RelativeDate.h"

#include <QStringList>
#include <cmath>

namespace {
const QColor kNoValues{0x8E, 0x8E, 0x93};

// Label and tooltip cut the fraction off, but color() compares the full value: 85.4 reads "85%"
// and is already danger.
qint64 whole(double percent)
{
    return qint64(std::trunc(percent));
}

void addLine(QStringList& lines, const char* window, const std::optional<double>& value,
             const std::optional<QDateTime>& reset, const QDateTime& now)
{
    // A window without a value adds no line, which is how helpText() recognises that there is
    // nothing to list.
    if (!value)
        return;
    QString line = QStringLiteral("%1: %2 %").arg(QLatin1String(window)).arg(whole(*value));
    if (reset)
        line += QStringLiteral(", zurückgesetzt ") + RelativeDate::named(*reset, now);
    lines.append(line);
}
}

QString LimitChip::text(const RateLimits& limits)
{
    const auto tightest = limits.tightest();
    return tightest ? QString::number(whole(tightest->value)) + QLatin1Char('%') : QStringLiteral("–");
}

QColor LimitChip::color(const RateLimits& limits)
{
    const auto tightest = limits.tightest();
    if (!tightest)
        return kNoValues;
    if (tightest->value > 85)
        return Brand::danger;
    if (tightest->value > 60)
        return Brand::amber;
    return Brand::lime;
}

double LimitChip::fill(const RateLimits& limits)
{
    // Clamping comes before the division, so a negative value gives 0, 41 gives 0.41 and 130 gives
    // 1.
    const auto tightest = limits.tightest();
    return tightest ? std::clamp(tightest->value, 0.0, 100.0) / 100 : 0;
}

QString LimitChip::helpText(const QString& name, const RateLimits& limits, const QDateTime& now)
{
    QStringList lines;
    addLine(lines, "5 Stunden", limits.fiveHour, limits.fiveHourReset, now);
    addLine(lines, "Woche", limits.sevenDay, limits.sevenDayReset, now);
    if (lines.isEmpty())
        return name + QStringLiteral(": Werte kommen, sobald eine Sitzung läuft");
    return name + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
}
