#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

// Dates as files and peers write them.
namespace IsoDate {
// "2026-03-01T09:15:00Z": UTC, whole seconds.
QString format(const QDateTime& date);
// Internet date-time with "Z" or "±hh:mm"; fractional seconds are refused.
std::optional<QDateTime> parse(const QString& text);
// The same, or with a fraction of a second after the seconds ("…:00.250Z"), kept to the millisecond.
std::optional<QDateTime> parseWithFraction(const QString& text);
// Seconds since 2001-01-01 00:00:00 UTC, as some stored records count time.
double toReferenceSeconds(const QDateTime& date);
QDateTime fromReferenceSeconds(double seconds);
// Now, cut to whole seconds (what a file written now will read back as).
QDateTime nowWholeSeconds();
}
