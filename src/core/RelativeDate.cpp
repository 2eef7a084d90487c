/*
 * Puts the distance between two moments into German words. `named` uses minutes and hours below
 * one day and calendar days beyond, which `byDays` turns into day names, weeks, months or years;
 * `counting` gives the largest unit that fits and the next smaller one. Quotients are rounded down
 * throughout.
 */
#include "RelativeDate.h"

#include <QStringList>
#include <QTimeZone>

namespace {
constexpr qint64 kMinute = 60;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;

// "vor" and "in" both take the dative plural.
struct Unit {
    const char* one;
    const char* many;
};

const Unit kMinutes{"Minute", "Minuten"};
const Unit kHours{"Stunde", "Stunden"};
const Unit kDays{"Tag", "Tagen"};
const Unit kWeeks{"Woche", "Wochen"};
const Unit kMonths{"Monat", "Monaten"};
const Unit kYears{"Jahr", "Jahren"};

QString phrase(qint64 amount, const Unit& unit, bool past)
{
    const char* word = amount == 1 ? unit.one : unit.many;
    return QStringLiteral("%1 %2 %3").arg(past ? QStringLiteral("vor") : QStringLiteral("in")).arg(amount).arg(QLatin1String(word));
}

QString byDays(qint64 days, bool past)
{
    if (days == 1)
        return past ? QStringLiteral("gestern") : QStringLiteral("morgen");
    if (days == 2)
        return past ? QStringLiteral("vorgestern") : QStringLiteral("übermorgen");
    if (days < 7)
        return phrase(days, kDays, past);
    // 20 days give 2 weeks and 30 give 4; months start at 31.
    if (days < 31)
        return phrase(days / 7, kWeeks, past);
    // Months count as 30 days: 364 days read as 12 months, 365 as 1 year.
    if (days < 365)
        return phrase(std::max<qint64>(1, days / 30), kMonths, past);
    return phrase(days / 365, kYears, past);
}
}

QString RelativeDate::named(const QDateTime& date, const QDateTime& now)
{
    const qint64 seconds = date.secsTo(now);
    const bool past = seconds >= 0;
    const qint64 span = past ? seconds : -seconds;
    if (span < kMinute)
        return QStringLiteral("jetzt");
    if (span < kHour)
        return phrase(span / kMinute, kMinutes, past);
    // Less than a day apart, across midnight too, hours say more than "gestern".
    if (span < kDay)
        return phrase(span / kHour, kHours, past);
    // Dates are compared, not spans of 24 hours: 30 hours before Wednesday 10:00 is Tuesday,
    // "gestern", but 30 hours before Wednesday 03:00 is Monday, "vorgestern".
    const QDate day = date.toTimeZone(now.timeZone()).date();
    return byDays(std::abs(day.daysTo(now.date())), past);
}

QString RelativeDate::counting(const QDateTime& since, const QDateTime& now)
{
    const qint64 seconds = std::max<qint64>(0, since.secsTo(now));
    // A zero in the smaller unit is left out: 120 seconds read "2 Min.".
    const auto pair = [](qint64 big, const char* bigUnit, qint64 small, const char* smallUnit) {
        QString text = QStringLiteral("%1 %2").arg(big).arg(QLatin1String(bigUnit));
        if (small > 0)
            text += QStringLiteral(", %1 %2").arg(small).arg(QLatin1String(smallUnit));
        return text;
    };
    if (seconds < kMinute)
        return QStringLiteral("%1 Sek.").arg(seconds);
    if (seconds < kHour)
        return pair(seconds / kMinute, "Min.", seconds % kMinute, "Sek.");
    // % and / bind equally, from left to right: 7500 seconds leave 300 after 2 hours, which makes
    // 5 minutes.
    if (seconds < kDay)
        return pair(seconds / kHour, "Std.", seconds % kHour / kMinute, "Min.");
    return pair(seconds / kDay, "Tg.", seconds % kDay / kHour, "Std.");
}
