#pragma once
#include <QDateTime>
#include <QString>

// The German relative times on screen. Both forms take `now`, so callers and tests control the
// clock; calendar days are counted in the time zone of `now`.
namespace RelativeDate {
// "jetzt", "vor 5 Minuten", "in 1 Stunde", "gestern", "übermorgen", "vor 3 Tagen",
// "vor 2 Wochen", "in 4 Monaten", "vor 1 Jahr".
QString named(const QDateTime& date, const QDateTime& now);
// The time passed since `since`, counting up: "12 Sek.", "3 Min., 5 Sek.", "2 Std., 4 Min.",
// "3 Tg., 2 Std."; a `since` after `now` reads "0 Sek.".
QString counting(const QDateTime& since, const QDateTime& now);
}
