/*
 * Converts between dates and their text or number forms. Parsing checks the length first, then the
 * separators at fixed positions, then the digits, and turns the result into UTC. Text with a
 * fraction is cut into a plain date and its milliseconds, so both parsers share the same checks.
 * The numeric form counts from a fixed reference date and is exact to the millisecond.
 */
#include "IsoDate.h"

#include <cmath>

namespace {
const QDateTime& referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

// Reads `count` ASCII digits at `at`; -1 when any is missing.
int digits(QStringView text, qsizetype at, int count)
{
    // No bounds check here: the caller must have made sure that `count` characters exist from `at`
    // on.
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[at + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

void putDigits(char16_t*& out, int value, int count)
{
    // Fills from the right, so 7 with a count of 2 becomes "07"; `out` then moves past the field.
    for (int i = count - 1; i >= 0; --i) {
        out[i] = char16_t(u'0' + value % 10);
        value /= 10;
    }
    out += count;
}
}

// Written by hand: files hold hundreds of thousands of dates, and QDateTime's
// pattern formatting and a regular expression per date cost more than the rest.
QString IsoDate::format(const QDateTime& date)
{
    const QDateTime utc = date.toUTC();
    const QDate day = utc.date();
    const QTime time = utc.time();
    // The fixed layout below has room for exactly four year digits.
    if (day.year() < 0 || day.year() > 9999)
        return utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
    QString text(20, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    putDigits(out, day.year(), 4);
    *out++ = u'-';
    putDigits(out, day.month(), 2);
    *out++ = u'-';
    putDigits(out, day.day(), 2);
    *out++ = u'T';
    putDigits(out, time.hour(), 2);
    *out++ = u':';
    putDigits(out, time.minute(), 2);
    *out++ = u':';
    putDigits(out, time.second(), 2);
    *out = u'Z';
    return text;
}

// yyyy-MM-ddTHH:mm:ss followed by Z or ±hh:mm.
std::optional<QDateTime> IsoDate::parse(const QString& text)
{
    const qsizetype size = text.size();
    // 20 characters are the form with Z, 25 the one with an offset; every index used below lies
    // within these lengths.
    if (size != 20 && size != 25)
        return std::nullopt;
    const QStringView t(text);
    const auto at = [&](qsizetype i, char16_t c) { return t[i].unicode() == c; };
    if (!at(4, u'-') || !at(7, u'-') || !(at(10, u'T') || at(10, u't')) || !at(13, u':') || !at(16, u':'))
        return std::nullopt;
    const int year = digits(t, 0, 4), month = digits(t, 5, 2), dayOfMonth = digits(t, 8, 2);
    const int hour = digits(t, 11, 2), minute = digits(t, 14, 2), second = digits(t, 17, 2);
    if (year < 0 || month < 0 || dayOfMonth < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    int offset = 0;
    if (size == 20) {
        if (!at(19, u'Z') && !at(19, u'z'))
            return std::nullopt;
    } else {
        const int hours = digits(t, 20, 2), minutes = digits(t, 23, 2);
        if (!(at(19, u'+') || at(19, u'-')) || !at(22, u':') || hours < 0 || minutes < 0 || hours > 23 || minutes > 59)
            return std::nullopt;
        // The offset is local time minus UTC and is subtracted below: 12:00+02:00 gives 7200
        // seconds and thus 10:00 UTC.
        offset = (hours * 60 + minutes) * 60 * (at(19, u'-') ? -1 : 1);
    }
    const QDate day(year, month, dayOfMonth);
    const QTime time(hour, minute, second);
    // Digits alone do not make a date: 30 February or second 60 ends here.
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    // An offset can carry a date past year 9999 or before year 1, which could never be
    // written back in this form: such a date is refused rather than lost at the next save.
    const QDateTime utc = QDateTime(day, time, Qt::UTC).addSecs(-offset);
    if (utc.date().year() < 1 || utc.date().year() > 9999)
        return std::nullopt;
    return utc;
}

std::optional<QDateTime> IsoDate::parseWithFraction(const QString& text)
{
    if (text.size() < 21 || text[19] != u'.')
        return parse(text);
    qsizetype end = 20;
    while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
        ++end;
    if (end == 20)
        return std::nullopt;
    // Takes the fraction out: "2026-03-01T09:15:00.25Z" is parsed as "2026-03-01T09:15:00Z".
    const auto whole = parse(text.left(19) + text.mid(end));
    if (!whole)
        return std::nullopt;
    // Padding makes ".25" 250 ms, and further digits are cut, not rounded: ".1239" gives 123 ms.
    const int msecs = (text.mid(20, qMin<qsizetype>(3, end - 20)) + QStringLiteral("00")).left(3).toInt();
    return whole->addMSecs(msecs);
}

double IsoDate::toReferenceSeconds(const QDateTime& date)
{
    return double(referenceDate().msecsTo(date)) / 1000.0;
}

QDateTime IsoDate::fromReferenceSeconds(double seconds)
{
    // Rounded because the product can land just below a whole millisecond, which a plain cast
    // would cut off.
    return referenceDate().addMSecs(qint64(std::llround(seconds * 1000.0)));
}

QDateTime IsoDate::nowWholeSeconds()
{
    return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
}
