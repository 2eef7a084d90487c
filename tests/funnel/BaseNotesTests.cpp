/*
 * Checks three results of BasePrep: the notes for a build step, the design lines of the briefing
 * and the list of template leftovers in a built site. Notes and leftovers depend on the record
 * .nb/basis.json, which the tests write by hand instead of running a preparation; the briefing
 * lines come from the depth answers alone. Each run starts with an empty project folder, so no
 * record carries over from one data row to the next.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "projects/BasePrep.h"
#include "projects/FunnelConfig.h"
#include "records/BuildStep.h"

#include <QDir>
#include <QTest>

using Depth = QMap<QString, QString>;
// Makes the enum usable as a column of test data. The macro specialises a Qt template and
// therefore has to stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(BuildStep)

namespace {
FunnelConfig configWith(const Depth& depth)
{
    FunnelConfig config;
    config.depth = depth;
    return config;
}

// The notes begin with a line feed; the empty line it makes is not counted.
QStringList nonEmptyLines(const QString& text)
{
    return text.split('\n', Qt::SkipEmptyParts);
}
}

// What a prepared design base adds to the agent's prompts and the briefing, and what the
// quality gate finds of the template in the built site.
class BaseNotesTests : public QObject {
    Q_OBJECT
    QString project;

    // Written exactly as given, so a row can also hold a base that BasePrep does not know.
    void prepared(const QString& record) { TestEnv::writeFile(project + "/.nb/basis.json", record.toUtf8()); }

private slots:
    void init()
    {
        TestEnv::freshHome();
        project = TestEnv::home() + "/projekt";
        QVERIFY(QDir().mkpath(project));
    }

    void notesFollowTheBaseAndTone_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<BuildStep>("step");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("holds");
        // Light is wanted but the template is dark, which the notes have to say; the dark row
        // below gets by with one line less.
        QTest::newRow("demo light") << R"({"basis":"demo1","dunkel":false})" << BuildStep::polish << 5
                                    << "Die Vorlage ist dunkel, gewünscht ist hell: ";
        QTest::newRow("demo dark") << R"({"basis":"demo2","dunkel":true})" << BuildStep::polish << 4 << "Grundton: dunkel.";
        QTest::newRow("kit") << R"({"basis":"bausteine","dunkel":false,"look":"papier"})" << BuildStep::structure << 4
                             << "Inhalte stehen in inhalt.json";
        // This base has a record but adds no notes. contains("") is true for any text, so here the
        // line count of 0 is the real check.
        QTest::newRow("prompt") << R"({"basis":"prompt","dunkel":false})" << BuildStep::design << 0 << "";
        // The base key is compared with its case, so "Demo1" is not demo1.
        QTest::newRow("unknown base") << R"({"basis":"Demo1","dunkel":false})" << BuildStep::design << 0 << "";
        QTest::newRow("no record") << "" << BuildStep::design << 0 << "";
    }
    void notesFollowTheBaseAndTone()
    {
        QFETCH(QString, record);
        QFETCH(BuildStep, step);
        QFETCH(int, lines);
        QFETCH(QString, holds);
        if (!record.isEmpty())
            prepared(record);
        const QString notes = BasePrep::notes(step, project);
        QCOMPARE(nonEmptyLines(notes).size(), lines);
        QVERIFY(notes.contains(holds));
        if (lines > 0) {
            // The line feed in front sets the heading off from whatever prompt text comes before
            // it.
            QVERIFY(notes.startsWith("\n### Design-Grundlage: "));
            QVERIFY(notes.endsWith(".\n"));
        }
    }

    void briefNamesTheDesignChoice_data()
    {
        QTest::addColumn<Depth>("depth");
        QTest::addColumn<QString>("brief");
        // A blank base counts as not chosen, and the key richtung alone brings no lines.
        QTest::newRow("nothing chosen") << Depth{{"basis", " "}, {"richtung", "kino"}} << "";
        // A tone is enough to get lines: the missing base then reads as freely developed, and the
        // blanks around the tone are cut.
        QTest::newRow("only a tone") << Depth{{"modus", " dunkel "}}
                                     << "- Design-Grundlage: Frei entwickeln\n- Grundton: dunkel\n";
        QTest::newRow("both tones, a style kind")
            << Depth{{"basis", "demo2"}, {"modus", "beide"}, {"stilart", "warm"}}
            << "- Design-Grundlage: Vorlage: Produkt\n- Grundton: beide (hell ist Standard, dazu ein sichtbarer "
               "Umschalter; beide Fassungen gleich gut gestaltet)\n- Stilart „Warm und nahbar“ (Persönlich, weich, "
               "menschlich.) Regeln: Papier- und Naturtöne, Porträt früh, persönliche Sprache, weiche Formen, ruhige "
               "Bewegungen.\n";
        // The prompt is quoted line by line; outer blanks and empty lines fall away, so six pieces
        // between line feeds become three quoted lines.
        QTest::newRow("design prompt") << Depth{{"basis", "prompt"}, {"designprompt", "\n Erste Zeile\n\nZweite\nDritte \n"}}
                                       << "- Design-Grundlage: Design-Prompt\n- Design-Prompt (verbindlich für den Look, "
                                          "nicht für Fakten):\n  > Erste Zeile\n  > Zweite\n  > Dritte\n";
        // A prompt text left over from an earlier choice must not reach the briefing under another
        // base.
        QTest::newRow("prompt text under another base") << Depth{{"basis", "frei"}, {"designprompt", "Kräftig"}}
                                                        << "- Design-Grundlage: Frei entwickeln\n";
    }
    void briefNamesTheDesignChoice()
    {
        QFETCH(Depth, depth);
        QFETCH(QString, brief);
        QCOMPARE(BasePrep::brief(configWith(depth)), brief);
    }

    void leftoverTextsOfTheKit_data()
    {
        QTest::addColumn<QString>("briefing");
        QTest::addColumn<QString>("siteFolder");
        QTest::addColumn<QStringList>("findings");
        // Five files hold the sample text, but the finding names only the first three in path
        // order; e.html and z/f.html are left out.
        QTest::newRow("five pages, three named")
            << "" << "dist" << QStringList{"Vorlagentext „Deine Marke“ steht noch in a.html, b/c.js, b/d.css"};
        // A text that the briefing uses itself, in any case, belongs to the customer and is no
        // leftover.
        QTest::newRow("briefing names it") << "Marke: DEINE MARKE" << "dist" << QStringList();
        // With no separate site folder the pages lie in the project itself, and nothing is
        // reported.
        QTest::newRow("site is the project folder") << "" << "" << QStringList();
    }
    void leftoverTextsOfTheKit()
    {
        QFETCH(QString, briefing);
        QFETCH(QString, siteFolder);
        QFETCH(QStringList, findings);
        prepared(R"({"basis":"bausteine","dunkel":false})");
        TestEnv::writeFile(project + "/BRIEFING.md", briefing.toUtf8());
        const QString site = siteFolder.isEmpty() ? project : project + "/" + siteFolder;
        TestEnv::writeFile(site + "/index.html", "<h1>Hallo</h1>");
        for (const char* page : {"a.html", "b/c.js", "b/d.css", "e.html", "z/f.html"})
            TestEnv::writeFile(site + "/" + page, "<p>Deine Marke</p>");
        // Both files would sort before a.html and so be named first if they counted. The first has
        // no web page suffix, the second is not valid UTF-8.
        TestEnv::writeFile(site + "/0-notiz.txt", "Deine Marke");
        TestEnv::writeFile(site + "/0-kaputt.html", "Deine Marke \xff");
        QCOMPARE(BasePrep::leftovers(project), findings);
    }

    void leftoverDemoTextAndImages()
    {
        const QString demo = TestEnv::home() + "/atelier/kalmora-personal-brand";
        // The record's quelle leads to the demo folder whose images are compared with those in the
        // site.
        prepared(QString(R"({"basis":"demo1","dunkel":true,"quelle":"%1"})").arg(demo));
        QByteArray photo(5000, 'p');
        photo[17] = 'x';
        TestEnv::writeFile(demo + "/public/fotos/portrait.jpg", photo);
        TestEnv::writeFile(demo + "/public/logo.png", QByteArray(5000, 'l'));
        const QString site = project + "/dist";
        TestEnv::writeFile(site + "/index.html", "<footer>© KALMORA</footer>");
        // The same bytes under another name and folder: images are recognised by content, not by
        // name.
        TestEnv::writeFile(site + "/assets/hero-1a2b.jpg", photo);
        QByteArray reencoded = photo;
        // One byte differs at the same size, so an equal length alone is no match.
        reencoded[18] = 'y';
        TestEnv::writeFile(site + "/assets/other.jpg", reencoded);
        // Another exact copy, with the suffix in capitals; the expected count stays at 1.
        TestEnv::writeFile(site + "/assets/same.JPG", photo);
        // A link to a demo image does not count either.
        QFile::link(demo + "/public/logo.png", site + "/assets/logo.png");

        QCOMPARE(BasePrep::leftovers(project),
                 QStringList({"Vorlagentext „KALMORA“ steht noch in index.html",
                              "1 Bilder aus der Demo noch im Bau: assets/hero-1a2b.jpg"}));

        // Once the briefing names the demo's brand, in any case, both the text and the image
        // finding disappear.
        TestEnv::writeFile(project + "/BRIEFING.md", "Wir sind Kalmora.");
        QCOMPARE(BasePrep::leftovers(project), QStringList());
    }
};

NUBRIK_TEST(BaseNotesTests);
#include "BaseNotesTests.moc"
