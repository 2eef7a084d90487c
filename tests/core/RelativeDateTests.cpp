/*
 * Checks the German phrases for how far a moment lies from a given now, both as a name such as
 * "gestern" and as a running count of time. Each call gets its now as an argument instead of
 * asking the clock, so the results do not depend on when the tests run. The tables state distances
 * in seconds, counted backwards from now, and the tests turn them into dates.
 */
#include "TestRegistry.h"
#include "core/RelativeDate.h"

#include <QTest>
#include <QTimeZone>

namespace {
// Noon leaves twelve hours on both sides, so the rows given in hours stay within the same calendar
// day.
const QDateTime kNoon = QDateTime(QDate(2026, 3, 11), QTime(12, 0), QTimeZone::utc());
}

class RelativeDateTests : public QObject {
    Q_OBJECT
private slots:
    void named_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("expected");
        // These are qint64 because Qt Test requires the type streamed into a row to be exactly
        // that of its column. Bare numbers are wrapped for the same reason.
        const qint64 minute = 60, hour = 3600, day = 86400;
        // Less than a minute away counts as now, in either direction.
        QTest::newRow("59 s") << qint64(59) << "jetzt";
        QTest::newRow("30 s ahead") << qint64(-30) << "jetzt";
        QTest::newRow("1 min") << minute << "vor 1 Minute";
        // Remainders are dropped, not rounded: 5 minutes 59 seconds are still 5 minutes.
        QTest::newRow("5 min") << 5 * minute + 59 << "vor 5 Minuten";
        QTest::newRow("5 min ahead") << -5 * minute << "in 5 Minuten";
        QTest::newRow("1 h") << hour << "vor 1 Stunde";
        QTest::newRow("11 h") << 11 * hour + 59 * minute << "vor 11 Stunden";
        QTest::newRow("1 h ahead") << -hour << "in 1 Stunde";
        QTest::newRow("yesterday") << day + 2 * hour << "gestern";
        QTest::newRow("before yesterday") << 2 * day << "vorgestern";
        QTest::newRow("tomorrow") << -day << "morgen";
        QTest::newRow("after tomorrow") << -2 * day - hour << "übermorgen";
        QTest::newRow("3 days") << 3 * day << "vor 3 Tagen";
        QTest::newRow("3 days ahead") << -3 * day << "in 3 Tagen";
        QTest::newRow("1 week") << 7 * day << "vor 1 Woche";
        QTest::newRow("2 weeks") << 14 * day << "vor 2 Wochen";
        QTest::newRow("1 month") << 31 * day << "vor 1 Monat";
        QTest::newRow("4 months") << 125 * day << "vor 4 Monaten";
        QTest::newRow("4 months ahead") << -125 * day << "in 4 Monaten";
        // 366 days make a full year even when a leap day lies in between.
        QTest::newRow("1 year") << 366 * day << "vor 1 Jahr";
        QTest::newRow("2 years") << 2 * 366 * day << "vor 2 Jahren";
        QTest::newRow("2 years ahead") << -2 * 366 * day << "in 2 Jahren";
    }
    void named()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, expected);
        // The sign is turned round here, so a negative row lies in the future.
        QCOMPARE(RelativeDate::named(kNoon.addSecs(-secondsAgo), kNoon), expected);
    }

    // Calendar days count in the zone of `now`; less than a day apart stays in hours.
    void namedAcrossMidnight()
    {
        const QDateTime justAfter(QDate(2026, 3, 11), QTime(0, 30), QTimeZone::utc());
        // 90 minutes before 00:30 is 23:00 on the day before, yet the answer stays in hours and is
        // not "gestern".
        QCOMPARE(RelativeDate::named(justAfter.addSecs(-5400), justAfter), QStringLiteral("vor 1 Stunde"));
        // 25 hours back is 23:30 on 9 March, two calendar days before 11 March although little
        // more than one day has passed.
        QCOMPARE(RelativeDate::named(justAfter.addSecs(-25 * 3600), justAfter), QStringLiteral("vorgestern"));
        const QDateTime berlin = justAfter.toTimeZone(QTimeZone("Europe/Berlin")); // 01:30 there
        // The same two instants seen from Berlin are 00:30 on 10 March and 01:30 on 11 March, just
        // one calendar day apart. The moment is passed in UTC, so it has to be converted to the
        // zone of now first.
        QCOMPARE(RelativeDate::named(justAfter.addSecs(-25 * 3600), berlin), QStringLiteral("gestern"));
    }

    void counting_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("start") << qint64(0) << "0 Sek.";
        QTest::newRow("seconds") << qint64(12) << "12 Sek.";
        // 185 seconds are 3 times 60 plus 5. A second unit that is zero is left out, as the next
        // row shows.
        QTest::newRow("minutes and seconds") << qint64(185) << "3 Min., 5 Sek.";
        QTest::newRow("whole minutes") << qint64(180) << "3 Min.";
        // At most two units are shown, so the 59 seconds are dropped.
        QTest::newRow("hours and minutes") << qint64(2 * 3600 + 4 * 60 + 59) << "2 Std., 4 Min.";
        QTest::newRow("days and hours") << qint64(3 * 86400 + 2 * 3600 + 7) << "3 Tg., 2 Std.";
        // A start that lies ahead of now counts as zero instead of giving a negative time.
        QTest::newRow("in the future") << qint64(-40) << "0 Sek.";
    }
    void counting()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, expected);
        QCOMPARE(RelativeDate::counting(kNoon.addSecs(-seconds), kNoon), expected);
    }
};

NUBRIK_TEST(RelativeDateTests);
#include "RelativeDateTests.moc"
