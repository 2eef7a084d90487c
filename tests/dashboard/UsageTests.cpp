/*
 * Checks the usage figures from plain number formatting up to the live view. The first tests feed
 * fixed values to UsageModel and UsageChart, which need no log, and compare texts, colours and
 * rectangles. The last one writes a log into the fresh home and follows it through the scan of the
 * Store into the tiles and the chart of UsageView.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "ui/Brand.h"
#include "dashboard/UsageChart.h"
#include "dashboard/UsageModel.h"
#include "dashboard/views/LimitCard.h"
#include "ui/views/Stat.h"
#include "dashboard/views/UsageChartView.h"
#include "dashboard/views/UsageView.h"
#include "sessions/Store.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

// Lets the optional travel through a QTest column; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {
// Offset 0 is 10 December 2026, so the first bar of a chart built from these days is labelled
// "10.12.".
DayUsage day(int offset, qint64 input, qint64 output, qint64 cacheRead, qint64 cacheWrite, qint64 messages)
{
    return {QDateTime(QDate(2026, 12, 10).addDays(offset), QTime(0, 0)), input, output, cacheRead, cacheWrite, messages};
}

// One Claude Code log line of today that the usage scan counts.
void writeTodaysLog()
{
    // The time is taken in UTC to match the Z at the end of the stamp.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
    TestEnv::writeFile(TestEnv::home() + "/.claude/projects/demo/log.jsonl",
                       "{\"timestamp\":\"" + stamp.toUtf8()
                           + "\",\"message\":{\"usage\":{\"input_tokens\":1200,\"output_tokens\":3400,"
                             "\"cache_read_input_tokens\":5,\"cache_creation_input_tokens\":800}}}\n");
}
}

class UsageTests : public QObject {
    Q_OBJECT
private slots:
    void init() { TestEnv::freshHome(); }

    void fmt_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("999") << qint64(999) << "999";
        QTest::newRow("1000") << qint64(1000) << "1 Tsd";
        QTest::newRow("12345") << qint64(12345) << "12 Tsd";
        // The unit is chosen before rounding: 999999 is still below a million, and 999.999
        // thousand then rounds to 1000.
        QTest::newRow("999999") << qint64(999999) << "1000 Tsd";
        QTest::newRow("1000000") << qint64(1000000) << "1.0 Mio";
        QTest::newRow("2345678") << qint64(2345678) << "2.3 Mio";
    }

    void fmt()
    {
        QFETCH(qint64, count);
        QFETCH(QString, text);
        QCOMPARE(UsageModel::fmt(count), text);
    }

    void card_data()
    {
        QTest::addColumn<std::optional<double>>("value");
        QTest::addColumn<bool>("withReset");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bar");
        QTest::addColumn<QColor>("tint");
        QTest::addColumn<QString>("reset");
        // Exactly 80 still counts as lime. The tint goes by the unrounded value, so 80.4 is amber
        // although its text also reads "80 %".
        QTest::newRow("80 is lime") << std::optional(80.0) << true << "80 %" << 80 << Brand::lime
                                    << "Zurückgesetzt in 2 Stunden";
        QTest::newRow("80.4 is amber") << std::optional(80.4) << false << "80 %" << 80 << Brand::amber << "Noch keine Daten";
        // The text keeps the real 130 %, while the bar stops at 100.
        QTest::newRow("130 fills") << std::optional(130.0) << false << "130 %" << 100 << Brand::amber << "Noch keine Daten";
        // The reset text depends on the reset time alone, so it appears even when no value is
        // known.
        QTest::newRow("no value, a reset") << std::optional<double>() << true << "–" << 0 << Brand::lime
                                           << "Zurückgesetzt in 2 Stunden";
        QTest::newRow("nothing") << std::optional<double>() << false << "–" << 0 << Brand::lime << "Noch keine Daten";
    }

    void card()
    {
        QFETCH(std::optional<double>, value);
        QFETCH(bool, withReset);
        QFETCH(QString, text);
        QFETCH(int, bar);
        QFETCH(QColor, tint);
        QFETCH(QString, reset);
        const QDateTime now(QDate(2026, 12, 16), QTime(12, 0), Qt::UTC);
        // 7200 seconds are the two hours of the expected text; passing `now` in keeps the result
        // independent of the clock.
        const auto at = withReset ? std::optional(now.addSecs(7200)) : std::nullopt;
        QCOMPARE(UsageModel::card(value, at, now), (UsageModel::Card{text, bar, tint, reset}));
        LimitCard card(QStringLiteral("Wochen-Limit"));
        // The widget must show the same texts that the model gives for the same input.
        card.setLimit(value, at, now);
        QCOMPARE(card.valueText(), text);
        QCOMPARE(card.resetText(), reset);
    }

    void tilesSumAndNeverShortenMessages()
    {
        // Input counts cache writes too: 1000 + 500 + 2000 + 0 = 3500, shown as "4 Tsd". Output is
        // 1100000, cache reads are 7 + 3 = 10, and messages stay written out in full.
        const QList<DayUsage> days{day(0, 1000, 500000, 7, 2000, 1234567), day(1, 500, 600000, 3, 0, 1)};
        QCOMPARE(UsageModel::tiles(days), (QList<UsageModel::Tile>{{"Nachrichten", "1234568"},
                                                                    {"Ausgabe-Tokens", "1.1 Mio"},
                                                                    {"Eingabe-Tokens", "4 Tsd"},
                                                                    {"Aus Cache gelesen", "10"}}));
    }

    void axisTop_data()
    {
        QTest::addColumn<qint64>("largest");
        QTest::addColumn<qint64>("top");
        // The axis never ends below 4, so a chart without tokens still has a scale to divide by.
        QTest::newRow("nothing") << qint64(0) << qint64(4);
        QTest::newRow("one") << qint64(1) << qint64(4);
        // A largest value that is itself a round top is kept; one token more moves on to the next
        // top, from 2000 to 4000.
        QTest::newRow("exact") << qint64(2000) << qint64(2000);
        QTest::newRow("just over") << qint64(2001) << qint64(4000);
        QTest::newRow("millions") << qint64(3400000) << qint64(4000000);
    }

    void axisTop()
    {
        QFETCH(qint64, largest);
        QFETCH(qint64, top);
        QCOMPARE(UsageChart::axisTop(largest), top);
    }

    void barsStackOnTheBaseline()
    {
        QList<DayUsage> days;
        // Day i has 500 * i tokens: 300 * i output and 200 * i input, half of that input being
        // cache writes. Day 0 is therefore empty and day 6 is the largest.
        for (int i = 0; i < 7; ++i)
            days.append(day(i, 100 * i, 300 * i, 0, 100 * i, i));
        const QRectF area(0, 0, 700, 262);
        const UsageChart::Layout layout = UsageChart::layout(days, area);
        QCOMPARE(layout.bars.size(), 7);
        QCOMPARE(layout.bars[0].day, QStringLiteral("10.12."));
        QCOMPARE(layout.bars[0].output.height(), 0.0);
        QCOMPARE(layout.bars[0].input.height(), 0.0);
        // The largest day, 3000 tokens, against a top of 4000.
        const UsageChart::Bar& last = layout.bars[6];
        QCOMPARE(last.output.bottom(), layout.plot.bottom());
        // Input sits on top of output. As y grows downwards, the bottom edge of the upper part
        // equals the top edge of the lower one.
        QCOMPARE(last.input.bottom(), last.output.top());
        QCOMPARE(last.output.height() + last.input.height(), layout.plot.height() * 3000 / 4000);
        QVERIFY(layout.plot.contains(last.input.topLeft()));
        // The seventh bar has to lie in the last seventh of the plot.
        QVERIFY(last.output.left() > layout.plot.left() + 6 * layout.plot.width() / 7);
        QCOMPARE(layout.ticks.size(), 5);
        QCOMPARE(layout.ticks.last().label, QStringLiteral("4 Tsd"));
        QCOMPARE(layout.ticks.last().y, layout.plot.top());
        QVERIFY(area.contains(layout.legend));
    }

    void emptyUsageShowsLoadingAndAsksForOneScan()
    {
        writeTodaysLog();
        Store store;
        UsageView view(store);
        // isHidden() tells the label's own state; isVisible() would be false here in any case,
        // since the view has not been shown yet.
        QVERIFY(!view.loadingLabel()->isHidden());
        QCOMPARE(view.loadingLabel()->text(), QStringLiteral("Wird eingelesen …"));
        QCOMPARE(view.card(0)->valueText(), QStringLiteral("–"));
        // Building the view starts no scan; showing it does.
        QVERIFY(!store.usageScanRunning());
        view.show();
        QVERIFY(store.usageScanRunning());
        // The scan finishes in the background, so the test waits up to ten seconds. Seven days
        // come back although the log has a line for only one.
        QTRY_COMPARE_WITH_TIMEOUT(store.usage().size(), 7, 10000);
        QVERIFY(!store.usageScanRunning());
        QVERIFY(view.loadingLabel()->isHidden());
        QCOMPARE(view.chart()->days(), store.usage());
        // The single log line makes one message, and its 1200 input tokens plus 800 cache writes
        // make the 2000 in the third tile.
        QCOMPARE(view.tiles()[0]->value(), QStringLiteral("1"));
        QCOMPARE(view.tiles()[2]->value(), QStringLiteral("2 Tsd"));
        view.hide();
        view.show();
        QVERIFY(!store.usageScanRunning()); // once only
        // Showing the view again starts nothing, but the button asks for a new scan even when
        // there are figures already.
        view.refreshButton()->click();
        QVERIFY(store.usageScanRunning());
    }
};

NUBRIK_TEST(UsageTests);
#include "UsageTests.moc"
