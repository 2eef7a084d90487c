/*
 * Feeds hand-built configs, gap lists, file lists and writer results to the static functions of
 * SummaryModel and compares the German display text, order or changed config that comes back. No
 * widget takes part, so each expectation is a plain input and output pair. Rows are checked by
 * index, which makes their order part of what is pinned. A fresh test home is set up before each
 * run, since one of the texts shortens a path below it.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "funnel/wizard/SummaryModel.h"

#include <QTest>

// Lets a Gap live in a QVariant, which is how QTest carries the values of the gaps column from the
// _data function to QFETCH.
Q_DECLARE_METATYPE(BriefCheck::Gap)

namespace {
// Callers vary just the id and the blocking flag. The text follows from the id and the third value
// is the same for each gap, so neither can explain a difference in the result.
BriefCheck::Gap gap(const QString& id, bool blocking)
{
    return {id, "Text " + id, 3, blocking};
}
}

class SummaryModelTests : public QObject {
    Q_OBJECT

private slots:
    // QTest calls init() before each test function and again before each data row, so no row sees
    // files of the one before.
    void init() { TestEnv::freshHome(); }

    void styleValue_data()
    {
        QTest::addColumn<QString>("palette");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("logo");
        QTest::addColumn<QString>("value");
        // The stored id is lower case, but the text shows the direction's title in German quotes.
        QTest::newRow("art direction") << "auto" << "kino" << "none" << "Richtung „Kino“";
        QTest::newRow("no direction") << "auto" << "" << "none" << "wird eigens entwickelt";
        // "foo" is a palette id other than "auto", and here the text switches from the direction
        // to the colours, both font families and the logo.
        QTest::newRow("own colours") << "foo" << "" << "none" << "Eigene Farben · Fraunces + Inter · Logo: keins";
        QTest::newRow("upload") << "foo" << "" << "upload" << "Eigene Farben · Fraunces + Inter · Logo: eigenes";
        // An unknown logo mode keeps the "Logo: " label and leaves the rest empty, instead of
        // passing for one of the known modes.
        QTest::newRow("unknown logo mode") << "foo" << "" << "svg" << "Eigene Farben · Fraunces + Inter · Logo: ";
    }
    void styleValue()
    {
        QFETCH(QString, palette);
        QFETCH(QString, direction);
        QFETCH(QString, logo);
        QFETCH(QString, value);
        FunnelConfig config;
        config.brand.paletteId = palette;
        config.brand.fonts.heading.family = "Fraunces";
        config.brand.fonts.body.family = "Inter";
        config.brand.logo.mode = logo;
        // With an empty direction depth is not assigned at all, so that row covers a config
        // without the entry rather than one with an empty string in it.
        if (!direction.isEmpty())
            config.depth = QMap<QString, QString>{{"richtung", direction}};
        QCOMPARE(SummaryModel::styleValue(config), value);
    }

    void rowsReadTheDecisions()
    {
        FunnelConfig config;
        config.project.name = "Kurs";
        // Put below the test home on purpose: the first row must show it as ~/Funnels/kurs.
        config.project.folder = TestEnv::home() + "/Funnels/kurs";
        // No template is named, so the row ends after "Vorlage " with its trailing space.
        config.start.source = "template";
        // A type id nobody knows. The row falls back to the freebie text instead of going blank.
        config.funnel.type = "unbekannt";
        config.tech.agent = "codex";
        const QList<SummaryModel::Row> rows = SummaryModel::rows(config);
        // The indices below depend on this count and order; a row added in the middle shifts them.
        QCOMPARE(rows.size(), 7);
        QCOMPARE(rows[0].value, QString("Kurs · ~/Funnels/kurs"));
        QCOMPARE(rows[1].value, QString("Vorlage "));
        QVERIFY(rows[2].value.startsWith("Freebie / Leadpage: "));
        QCOMPARE(rows[4].value, QString("fehlt noch"));
        QCOMPARE(rows[6].value, QString("Codex · Basis-Regeln"));
        // An unrecognised source reads like a new start, unlike "template" above.
        config.start.source = "irgendwas";
        QCOMPARE(SummaryModel::startValue(config.start), QString("Neu"));
    }

    void gapSectionShowsBlockingGapsFirst_data()
    {
        QTest::addColumn<QList<BriefCheck::Gap>>("gaps");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("ids");
        // Two blocking gaps sit at positions 1 and 3 among five optional ones. As soon as one gap
        // blocks, the optional ones disappear and the blocking ones keep their input order: offer,
        // then c.
        QList<BriefCheck::Gap> mixed{gap("a", false), gap("offer", true), gap("b", false), gap("c", true),
                                     gap("d", false), gap("e", false), gap("f", false)};
        QList<BriefCheck::Gap> optional{gap("a", false), gap("b", false), gap("c", false), gap("d", false),
                                        gap("e", false)};
        QTest::newRow("blocking only") << mixed << "Das brauche ich noch" << QStringList{"offer", "c"};
        // Without a blocking gap the section offers the first three of the five, under a title
        // that calls them voluntary.
        QTest::newRow("first three") << optional << "Würde die Seite besser machen (freiwillig)"
                                     << QStringList{"a", "b", "c"};
        QTest::newRow("none") << QList<BriefCheck::Gap>() << "" << QStringList();
    }
    void gapSectionShowsBlockingGapsFirst()
    {
        QFETCH(QList<BriefCheck::Gap>, gaps);
        QFETCH(QString, title);
        QFETCH(QStringList, ids);
        const auto section = SummaryModel::gapSection(gaps);
        // An empty expected title stands for no section at all. The early return below is needed
        // because reading an empty optional is undefined.
        QCOMPARE(section.has_value(), !title.isEmpty());
        if (!section)
            return;
        QCOMPARE(section->title, title);
        QStringList shown;
        for (const BriefCheck::Gap& g : section->gaps)
            shown << g.id;
        QCOMPARE(shown, ids);
    }

    void switchesWriteOneOrNothing()
    {
        FunnelConfig config;
        // Starts without a map, so switching on has to create it before it can insert "sparen".
        config.depth.reset();
        FunnelConfig on = SummaryModel::switched(config, SummaryModel::kSparen, true);
        QCOMPARE(on.depth, (std::optional<QMap<QString, QString>>(QMap<QString, QString>{{"sparen", "1"}})));
        QVERIFY(SummaryModel::isOn(on, SummaryModel::kSparen));
        FunnelConfig off = SummaryModel::switched(on, SummaryModel::kSparen, false);
        // Switching off removes the key but leaves an empty map behind, not an unset depth. Code
        // that compares configs sees the two as different.
        QVERIFY(off.depth && off.depth->isEmpty());
        // Having the key is not enough: "ja" counts as off, while the "1" written by switched()
        // counts as on.
        on.depth->insert("autopilot", "ja");
        QVERIFY(!SummaryModel::isOn(on, SummaryModel::kAutopilot));
    }

    void conflictAlert_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("holdsProject");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("listed");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QList<bool>>("overwrite");
        // The overwrite list runs parallel to the buttons and stops before Abbrechen: button 0
        // keeps the files (false), button 1 replaces them (true). One file also takes the
        // singular.
        QTest::newRow("one, foreign folder") << 1 << false << "1 Datei gibt es schon" << 1
                                             << QStringList{"Vorhandene behalten", "Ersetzen", "Abbrechen"}
                                             << QList<bool>{false, true};
        // When the folder already holds a project, updating comes first and the flags swap with
        // the buttons. Of twelve files just eight are listed, though the message still counts
        // twelve.
        QTest::newRow("twelve, built before") << 12 << true << "12 Dateien gibt es schon" << 8
                                              << QStringList{"Aktualisieren", "Vorhandene behalten", "Abbrechen"}
                                              << QList<bool>{true, false};
    }
    void conflictAlert()
    {
        QFETCH(int, count);
        QFETCH(bool, holdsProject);
        QFETCH(QString, message);
        QFETCH(int, listed);
        QFETCH(QStringList, buttons);
        QFETCH(QList<bool>, overwrite);
        QStringList existing;
        for (int i = 0; i < count; ++i)
            existing << QString("datei-%1.md").arg(i);
        const SummaryModel::Alert alert = SummaryModel::conflictAlert(existing, holdsProject);
        QCOMPARE(alert.message, message);
        // mid() clamps its length, so one file gives one line, and twelve give datei-0.md to
        // datei-7.md.
        QCOMPARE(alert.details, existing.mid(0, listed).join('\n')
                                    + "\n\nErsetzen oder die vorhandenen behalten und nur neue Dateien anlegen?");
        QCOMPARE(alert.buttons, buttons);
        QCOMPARE(alert.overwrite, overwrite);
    }

    void resultCardTexts()
    {
        FunnelWriter::Result result{"/p", {"a", "b", "c"}, {}, std::nullopt};
        QCOMPARE(SummaryModel::resultTitle(result), QString("Fertig: 3 Dateien geschrieben."));
        // The second half of the sentence appears once something was skipped; with an empty list
        // the title ends after the written count.
        result.skipped = {"d"};
        QCOMPARE(SummaryModel::resultTitle(result), QString("Fertig: 3 Dateien geschrieben, 1 vorhandene behalten."));
        QVERIFY(!SummaryModel::logTail(std::nullopt));
        // Blank lines are dropped before counting, so the tail of 1 to 7 is 5, 6 and 7. Counting
        // raw lines would waste places on the empty ones.
        QCOMPARE(SummaryModel::logTail(QString("1\n\n2\n3\n\n4\n5\n\n6\n7\n\n")), std::optional<QString>("5\n6\n7"));
    }

    void missingFrameworkBuildsWithTheBasicRules()
    {
        FunnelConfig config;
        config.tech.framework = true;
        // The second argument tells whether the framework is installed. Without it the choice is
        // cleared in the returned config, and the plan below, made from that config, still
        // contains both rule files.
        QVERIFY(!SummaryModel::buildable(config, false).tech.framework);
        QVERIFY(SummaryModel::buildable(config, true).tech.framework);
        const QStringList planned = FunnelWriter::plannedFiles(SummaryModel::buildable(config, false));
        QVERIFY(planned.contains("AGENTS.md") && planned.contains("CLAUDE.md"));
    }
};

NUBRIK_TEST(SummaryModelTests);

#include "SummaryModelTests.moc"
