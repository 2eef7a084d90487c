/*
 * Checks how a WidgetSnapshot, or the lack of one, turns into the texts, colours, symbols, lines
 * and bars of a WidgetFace for a given size. The helper builds snapshots with numbered rows, the
 * tests adjust single fields, and WidgetFace::of does the conversion, so no window, file or
 * running app takes part. Table-driven tests come in pairs: Qt Test calls the _data method first,
 * then runs its partner once per row, and the names in QFETCH must match the column names.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "widget/WidgetFace.h"

#include <QTest>
#include <limits>

namespace {
// The waiting count is independent of the number of rows, while running is set to the length of
// the run list. Tests that need the two to differ overwrite the field afterwards.
WidgetSnapshot snapshot(qint64 waiting, int rows = 0, int runs = 0)
{
    WidgetSnapshot s;
    s.waiting = waiting;
    s.running = runs;
    // The counter is the last digit of the link's id: row 4 ends in ABC4. With ten or more rows
    // the last group would grow to 13 digits and stop being a UUID.
    for (int i = 1; i <= rows; ++i)
        s.rows.append({QStringLiteral("Ergebnis %1").arg(i), QStringLiteral("Shop"),
                       QStringLiteral("nubrik2://project/0A1B2C3D-0000-4000-8000-00000000ABC%1").arg(i)});
    for (int i = 1; i <= runs; ++i)
        s.runs.append({QStringLiteral("Lauf %1").arg(i), QStringLiteral("ordner-%1").arg(i), QStringLiteral("nubrik2://runs")});
    return s;
}

// Reduces the lines to their titles, so that one comparison covers number and order together.
QStringList titles(const WidgetFace& face)
{
    QStringList out;
    for (const auto& line : face.lines)
        out.append(line.title);
    return out;
}
}

// What the widget shows per size, as its model cuts it from a snapshot.
class WidgetFaceTests : public QObject {
    Q_OBJECT
private slots:
    void waitingCount_data()
    {
        QTest::addColumn<qint64>("waiting");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("headline");
        // Zero has its own colour and wording; the two positive counts below share lime and
        // "warten auf dich".
        QTest::newRow("nothing") << qint64(0) << "0" << WidgetFace::white << "Nichts wartet" << "Nichts wartet auf dich";
        QTest::newRow("three") << qint64(3) << "3" << WidgetFace::lime << "warten auf dich" << "3 warten auf dich";
        // 5000000000 exceeds 2^32. Cut to 32 bits it would become 705032704, so this row fails if
        // a narrower integer creeps in between snapshot and text.
        QTest::newRow("beyond 32 bits") << qint64(5000000000) << "5000000000" << WidgetFace::lime << "warten auf dich"
                                        << "5000000000 warten auf dich";
    }
    void waitingCount()
    {
        QFETCH(qint64, waiting);
        QFETCH(QString, count);
        QFETCH(QColor, color);
        QFETCH(QString, caption);
        QFETCH(QString, headline);
        const WidgetFace small = WidgetFace::of(WidgetSize::small, snapshot(waiting));
        QCOMPARE(small.count, count);
        QCOMPARE(small.countColor, color);
        QCOMPARE(small.caption, caption);
        // Small splits number and caption into two fields, whereas medium and large carry both in
        // one headline, so the same row is checked against different fields.
        for (const auto size : {WidgetSize::medium, WidgetSize::large})
            QCOMPARE(WidgetFace::of(size, snapshot(waiting)).headline, headline);
    }

    void headLine_data()
    {
        QTest::addColumn<qint64>("running");
        QTest::addColumn<QString>("voice");
        QTest::addColumn<QString>("gear");
        QTest::addColumn<QString>("microphone");
        QTest::addColumn<QColor>("microphoneColor");
        // The empty microphone name means that no symbol is expected. The invalid QColor is a
        // filler that is not compared in this case.
        QTest::newRow("idle, no voice app") << qint64(0) << "" << "" << "" << QColor();
        QTest::newRow("two running, voice on") << qint64(2) << "an" << "2" << "mic.fill" << WidgetFace::lime;
        QTest::newRow("voice off") << qint64(1) << "aus" << "1" << "mic.slash" << WidgetFace::secondary;
        // A voice text other than "an" that is not empty, here "x", gives the same struck-out
        // microphone as "aus".
        QTest::newRow("voice unknown") << qint64(0) << "x" << "" << "mic.slash" << WidgetFace::secondary;
    }
    void headLine()
    {
        QFETCH(qint64, running);
        QFETCH(QString, voice);
        QFETCH(QString, gear);
        QFETCH(QString, microphone);
        QFETCH(QColor, microphoneColor);
        WidgetSnapshot s = snapshot(1);
        // The run list stays empty while running is set, so the gear text has to come from the
        // counter and not from the length of the list. Zero gives an empty text instead of "0".
        s.running = running;
        s.voice = voice;
        for (const auto size : allCases<WidgetSize>()) {
            const WidgetFace face = WidgetFace::of(size, s);
            QCOMPARE(face.running, gear);
            QCOMPARE(face.voice.has_value(), !microphone.isEmpty());
            if (face.voice)
                QCOMPARE(*face.voice, (WidgetFace::Symbol{microphone, microphoneColor}));
        }
    }

    void linesPerSize()
    {
        // Four results and two runs exceed what medium shows: it takes the first two results and
        // no run. Large shows all six, results before runs, so indexes 0 to 3 are results and 4 to
        // 5 are runs.
        const WidgetSnapshot s = snapshot(4, 4, 2);
        QCOMPARE(titles(WidgetFace::of(WidgetSize::medium, s)), (QStringList{"Ergebnis 1", "Ergebnis 2"}));
        const WidgetFace large = WidgetFace::of(WidgetSize::large, s);
        QCOMPARE(titles(large),
                 (QStringList{"Ergebnis 1", "Ergebnis 2", "Ergebnis 3", "Ergebnis 4", "Lauf 1", "Lauf 2"}));
        QCOMPARE(large.lines[0].symbol, (WidgetFace::Symbol{"eye", WidgetFace::lime}));
        QCOMPARE(large.lines[3].link, QUrl("nubrik2://project/0A1B2C3D-0000-4000-8000-00000000ABC4"));
        QCOMPARE(large.lines[4].symbol, (WidgetFace::Symbol{"gearshape.2", WidgetFace::white}));
        QCOMPARE(large.lines[4].project, QStringLiteral("ordner-1"));
        QVERIFY(!large.lines[4].link); // runs are not links

        // Small has no room for lines and names just the first of the two runs. Without runs the
        // text is empty, so the prefix "Läuft: " does not appear alone.
        const WidgetFace small = WidgetFace::of(WidgetSize::small, s);
        QVERIFY(small.lines.isEmpty());
        QCOMPARE(small.runLine, QStringLiteral("Läuft: Lauf 1"));
        QCOMPARE(WidgetFace::of(WidgetSize::small, snapshot(4)).runLine, QString());
    }

    // A missing snapshot differs from one full of zeros: it gives the hint in every size and
    // leaves the fields below empty, so no "0" suggests that nothing is waiting.
    void noDataShowsOnlyTheHint()
    {
        for (const auto size : allCases<WidgetSize>()) {
            const WidgetFace face = WidgetFace::of(size, std::nullopt);
            QCOMPARE(face.hint, QStringLiteral("NUBRIK 2 einmal öffnen"));
            QVERIFY(face.count.isEmpty() && face.headline.isEmpty() && face.lines.isEmpty() && face.bars.isEmpty());
        }
    }

    // The bar's length is clamped to 0 to 100, while the text keeps the real number with its
    // fraction cut off. Red starts strictly above 85 and is judged on the unrounded value.
    void bar_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("fill");
        QTest::addColumn<QColor>("tint");
        QTest::addColumn<QString>("text");
        const double infinity = std::numeric_limits<double>::infinity();
        QTest::newRow("85") << 85.0 << 85.0 << WidgetFace::lime << "85 %";
        // Reads "85 %" like the row above but is red, because 85.5 is over the limit although its
        // text is cut to 85.
        QTest::newRow("85.5") << 85.5 << 85.5 << WidgetFace::red << "85 %";
        QTest::newRow("120") << 120.0 << 100.0 << WidgetFace::red << "120 %";
        QTest::newRow("-5") << -5.0 << 0.0 << WidgetFace::lime << "-5 %";
        QTest::newRow("33.9") << 33.9 << 33.9 << WidgetFace::lime << "33 %";
        // Cutting towards zero gives a plain 0, without a minus sign.
        QTest::newRow("-0.5") << -0.5 << 0.0 << WidgetFace::lime << "0 %";
        QTest::newRow("1e300") << 1e300 << 100.0 << WidgetFace::red << "–";
        QTest::newRow("-1e300") << -1e300 << 0.0 << WidgetFace::lime << "–";
        // 2^63 is one more than the largest qint64 yet exact as a double. The largest qint64
        // itself rounds up to this value as a double, so a range check with <= would let it
        // through, and converting it is undefined in C++. The text is a dash instead.
        QTest::newRow("2^63") << 9223372036854775808.0 << 100.0 << WidgetFace::red << "–";
        QTest::newRow("infinite") << infinity << 100.0 << WidgetFace::red << "–";
    }
    void bar()
    {
        QFETCH(double, percent);
        QFETCH(double, fill);
        QFETCH(QColor, tint);
        QFETCH(QString, text);
        const auto bar = WidgetFace::bar(QStringLiteral("Claude"), percent);
        // Must come before the dereferences below, since the result can be empty.
        QVERIFY(bar);
        QCOMPARE(bar->label, QStringLiteral("Claude"));
        QCOMPARE(bar->fill, fill);
        QCOMPARE(bar->tint, tint);
        QCOMPARE(bar->text, text);
    }

    // A bar exists for a known limit alone: none without values, one when Codex is set. Adding
    // Claude later still puts it first, so the order is fixed and does not follow the order of
    // assignment.
    void barsFollowTheKnownLimits()
    {
        WidgetSnapshot s = snapshot(0);
        QVERIFY(WidgetFace::of(WidgetSize::large, s).bars.isEmpty());
        s.codex = 91;
        const auto bars = WidgetFace::of(WidgetSize::medium, s).bars;
        QCOMPARE(bars.size(), 1);
        QCOMPARE(bars[0].label, QStringLiteral("Codex"));
        s.claude = 42;
        QCOMPARE(WidgetFace::of(WidgetSize::medium, s).bars.first().label, QStringLiteral("Claude"));
    }

    void rowLink_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("opened");
        // The id stands in the path, where QUrl keeps capitals; in the host they would be turned
        // to lower case.
        const QString project = "nubrik2://project/0A1B2C3D-0000-4000-8000-00000000ABCD";
        // Link texts come from a file, so foreign schemes and unparsable text must not be opened.
        // They lead to the inbox, which keeps a row clickable whatever its link says.
        QTest::newRow("empty") << "" << "nubrik2://inbox";
        QTest::newRow("web") << "https://example.com" << "nubrik2://inbox";
        QTest::newRow("local file") << "file:///etc/passwd" << "nubrik2://inbox";
        QTest::newRow("script") << "javascript:alert(1)" << "nubrik2://inbox";
        QTest::newRow("scheme in capitals") << "NUBRIK2://inbox" << "nubrik2://inbox";
        QTest::newRow("not a URL") << "nubrik2://in box" << "nubrik2://inbox";
        QTest::newRow("project") << project << project;
        QTest::newRow("runs") << "nubrik2://runs" << "nubrik2://runs";
    }
    void rowLink()
    {
        QFETCH(QString, text);
        QFETCH(QString, opened);
        QCOMPARE(WidgetFace::rowLink(text).toString(QUrl::FullyEncoded), opened);
    }

    void sampleIsTheGalleryExample()
    {
        const WidgetSnapshot sample = WidgetFace::sample();
        // The counts do not match the lists here: two waiting with one row, one running with no
        // run listed. Code that uses the sample must not derive one from the other.
        QCOMPARE(sample.waiting, 2);
        QCOMPARE(sample.running, 1);
        QCOMPARE(sample.rows, (QList<WidgetSnapshot::Row>{{"Stufe 2: Design-Richtung", "Beispielprojekt", "nubrik2://inbox"}}));
        QVERIFY(sample.runs.isEmpty() && !sample.claude && !sample.codex && sample.voice.isEmpty());
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output has to be included here, after the
// class definition.
NUBRIK_TEST(WidgetFaceTests);
#include "WidgetFaceTests.moc"
