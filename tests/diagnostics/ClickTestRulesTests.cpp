/*
 * Pins the pure rules behind the click test: the heights at which it clicks, and the exact text it
 * writes for a destination, a click, the window frame and the sweep result. No window is needed,
 * because each rule takes plain values and returns a list or a string. Data tables supply the edge
 * cases, chosen so that a bound or a space off by one shows up.
 */
#include "TestRegistry.h"
#include "diagnostics/ClickTestRules.h"

#include <QTest>

using Kind = SidebarItem::Kind;
using Counts = QList<std::pair<QString, int>>;
// Needed for the optional destinations in the QTest columns below.
Q_DECLARE_METATYPE(std::optional<SidebarItem>)

// The heights the click test walks and the texts of its files.
class ClickTestRulesTests : public QObject {
    Q_OBJECT

private slots:
    void rowScanWalksEverySixPointsAroundTheGap()
    {
        const QList<int> heights = ClickTestRules::rowHeights(640);
        // From 20 to 626 in steps of 6 there are 102 heights; 314, 320, 326, 332 and 338 fall into
        // the gap, which leaves 97.
        QCOMPARE(heights.size(), 97);
        QCOMPARE(heights.first(), 20);
        QCOMPARE(heights.last(), 626);
        QVERIFY(heights.contains(308) && heights.contains(344));
        for (int h : heights)
            QVERIFY2(h < 312 || h > 338, qPrintable(QString::number(h)));
        // The only step other than 6 is the jump across the gap, from 308 to 344.
        for (qsizetype i = 1; i < heights.size(); ++i)
            QVERIFY(heights[i] - heights[i - 1] == 6 || (heights[i - 1] == 308 && heights[i] == 344));
    }

    void walksEndAtTheirLastReachedHeight_data()
    {
        QTest::addColumn<int>("contentHeight");
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<int>("lastSweep");
        QTest::newRow("640") << 640 << 626 << 580;
        // Rows end at the content height less 10, that point included: 144 gives 134 = 20 + 19 *
        // 6. One point less, 143, ends at 128.
        QTest::newRow("row end reached exactly") << 144 << 134 << 80;
        // The sweep goes from 60 in steps of 5 up to the height less 60, again included: 145
        // reaches 85, while 144 stops at 80.
        QTest::newRow("sweep end reached exactly") << 145 << 134 << 85;
        QTest::newRow("one short of the row end") << 143 << 128 << 80;
    }

    void walksEndAtTheirLastReachedHeight()
    {
        QFETCH(int, contentHeight);
        QFETCH(int, lastRow);
        QFETCH(int, lastSweep);
        QCOMPARE(ClickTestRules::rowHeights(contentHeight).last(), lastRow);
        const QList<int> sweep = ClickTestRules::sweepHeights(contentHeight);
        QCOMPARE(sweep.first(), 60);
        QCOMPARE(sweep.last(), lastSweep);
        // Both ends count, hence the + 1: for 640 this is (580 - 60) / 5 + 1 = 105 heights.
        QCOMPARE(sweep.size(), (lastSweep - 60) / 5 + 1);
    }

    void aWindowTooLowForAClickWalksNothing()
    {
        // One point short in each case: 29 - 10 = 19 lies below the first row height of 20, and
        // 119 - 60 = 59 below the first sweep height of 60.
        QVERIFY(ClickTestRules::rowHeights(29).isEmpty());
        QVERIFY(ClickTestRules::sweepHeights(119).isEmpty());
    }

    void destinationsAreWrittenAsTheirCaseNames_data()
    {
        QTest::addColumn<std::optional<SidebarItem>>("item");
        QTest::addColumn<QString>("text");
        // Given in lower case with braces, so that the row "project" shows both being changed in
        // the output.
        const QUuid project = QUuid::fromString(QStringLiteral("{0f8e3b2a-1c4d-4e5f-a6b7-c8d9e0f1a2b3}"));
        // No destination is written as an en dash, not as an empty text.
        QTest::newRow("nothing") << std::optional<SidebarItem>() << QStringLiteral("\u2013");
        QTest::newRow("start") << std::optional(SidebarItem(Kind::start)) << QStringLiteral("start");
        QTest::newRow("funnel builder") << std::optional(SidebarItem(Kind::funnelBuilder)) << QStringLiteral("funnelBuilder");
        QTest::newRow("funnel hack") << std::optional(SidebarItem(Kind::funnelhack)) << QStringLiteral("funnelhack");
        QTest::newRow("vorlagen") << std::optional(SidebarItem(Kind::vorlagen)) << QStringLiteral("vorlagen");
        QTest::newRow("project") << std::optional(SidebarItem::project(project))
                                 << QStringLiteral("project(0F8E3B2A-1C4D-4E5F-A6B7-C8D9E0F1A2B3)");
        // A session id is put in quotation marks, a project id is not.
        QTest::newRow("session") << std::optional(SidebarItem::session(QStringLiteral("abc-123")))
                                 << QStringLiteral("session(\"abc-123\")");
    }

    void destinationsAreWrittenAsTheirCaseNames()
    {
        QFETCH(std::optional<SidebarItem>, item);
        QFETCH(QString, text);
        QCOMPARE(ClickTestRules::destinationText(item), text);
    }

    void everyKindHasItsOwnName()
    {
        QSet<QString> names;
        // Walks the enum by number, which relies on session being 0 and funnelBuilder the last
        // kind. A kind declared after funnelBuilder is reached only once the bound names it.
        for (int kind = int(Kind::session); kind <= int(Kind::funnelBuilder); ++kind)
            names.insert(ClickTestRules::caseName(Kind(kind)));
        // A name used twice would make the set smaller than the number of kinds.
        QCOMPARE(names.size(), int(Kind::funnelBuilder) + 1);
        QVERIFY(!names.contains(QString()));
    }

    void clickLinesAlignTheHeightAndPutTheMarkerFirst_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<std::optional<SidebarItem>>("item");
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<QString>("line");
        // The height is padded to four characters, so the arrows line up from 20 to 1010.
        QTest::newRow("two digits, nothing") << 20 << std::optional<SidebarItem>() << false << QStringLiteral("  20 -> \u2013\n");
        QTest::newRow("three digits") << 626 << std::optional(SidebarItem(Kind::inbox)) << false
                                      << QStringLiteral(" 626 -> inbox\n");
        QTest::newRow("four digits") << 1010 << std::optional(SidebarItem(Kind::usage)) << false
                                     << QStringLiteral("1010 -> usage\n");
        // The marker goes in front of the padded height: the one space before 278 is its padding.
        QTest::newRow("dialog") << 278 << std::optional<SidebarItem>() << true
                                << QStringLiteral(" (Dialog geöffnet) 278 -> \u2013\n");
    }

    void clickLinesAlignTheHeightAndPutTheMarkerFirst()
    {
        QFETCH(int, height);
        QFETCH(std::optional<SidebarItem>, item);
        QFETCH(bool, dialog);
        QFETCH(QString, line);
        QCOMPARE(ClickTestRules::clickLine(height, item, dialog), line);
    }

    void frameIsFiveTruncatedNumbers()
    {
        QCOMPARE(ClickTestRules::frameText(QRectF(100, 100, 1000, 668), 640), QStringLiteral("100 100 1000 668 640"));
        // Truncation goes towards zero: -3.7 becomes -3, not -4, and 640.99 becomes 640, not 641.
        QCOMPARE(ClickTestRules::frameText(QRectF(-3.7, 12.9, 1000.5, 640.99), 640.6), QStringLiteral("-3 12 1000 640 640"));
    }

    void sweepLineListsTheToggledSettings_data()
    {
        QTest::addColumn<Counts>("counts");
        QTest::addColumn<QString>("line");
        // An empty result keeps the colon, so it still reads as an empty dictionary.
        QTest::newRow("none") << Counts{} << QStringLiteral("umgeschaltet: [:]");
        QTest::newRow("one") << Counts{{"side.premium", 1}}
                             << QStringLiteral("umgeschaltet: [\"side.premium\": 1]");
        // The entries appear in the order given and are not sorted, which is why the counts are a
        // list of pairs and not a map.
        QTest::newRow("three") << Counts{{"side.projects", 2}, {"side.sessions", 1}, {"side.premium", 3}}
                               << QStringLiteral("umgeschaltet: [\"side.projects\": 2, \"side.sessions\": 1, \"side.premium\": 3]");
    }

    void sweepLineListsTheToggledSettings()
    {
        QFETCH(Counts, counts);
        QFETCH(QString, line);
        QCOMPARE(ClickTestRules::sweepLine(counts), line);
    }
};

NUBRIK_TEST(ClickTestRulesTests);
#include "ClickTestRulesTests.moc"
