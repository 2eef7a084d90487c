/*
 * Tests the parts of the check that need no browser: reading the report from node's output,
 * choosing the site folder, merging issues into findings and wording the summary. The calls to
 * QualityCheck::run use a fake node that records its arguments, so the command line can be
 * compared, and a missing record shows that node was never started. Temporary projects keep the
 * tests apart, and init() clears the home and the variables of the fake node.
 */
#include "SavedShell.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/AgentEnv.h"
#include "core/Defaults.h"
#include "projects/FunnelScanEngine.h"
#include "projects/QualityCheck.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using QualityCheck::Finding;
using QualityCheck::Issue;
using QualityCheck::Report;

// Lets the tables below carry these lists as columns and QFETCH read them back.
Q_DECLARE_METATYPE(QList<Issue>)
Q_DECLARE_METATYPE(QList<Finding>)

namespace {
// The login shell answers the search-path probe with `loginPath`.
void useLoginPath(const QByteArray& loginPath)
{
    // The shell receives the command as its second argument and runs it with the given path.
    // Probing anew afterwards is what makes the change count, since the path is otherwise
    // remembered.
    qputenv("SHELL", TestEnv::writeScript("login-shell", "#!/bin/sh\nPATH='" + loginPath + "'\n/bin/sh -c \"$2\"\n").toUtf8());
    SavedShell::probeAnew();
}

// The compact form has no line breaks, which the reader needs: it looks for the report in a single
// line.
QByteArray reportLine(const Report& report)
{
    return QJsonDocument(report.toJson()).toJson(QJsonDocument::Compact);
}

Report sampleReport()
{
    // The picture's name also serves as a marker: the reading test compares the content only where
    // the output contains "ofen.jpg".
    return {false, {"/", "/kontakt.html"}, {{"fehler", "/", "390", "Bild fehlt oder lädt nicht: /bilder/ofen.jpg"}}, {"start-390.png"}};
}

Issue issue(const QString& level, const QString& page, const QString& device, const QString& text)
{
    return {level, page, device, text};
}
}

class QualityCheckTests : public QObject {
    Q_OBJECT
    SavedShell savedShell;

private slots:
    void init()
    {
        TestEnv::freshHome();
        // A test may leave these variables pointing into a temporary folder that is gone by now.
        qunsetenv("FAKE_NODE_ARGS");
        qunsetenv("FAKE_NODE_OUTPUT");
    }

    // The last line that starts with a brace decides alone. If it is no complete report there is
    // none, even when a valid one stands further up.
    void reportIsTheLastBraceLine_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<bool>("found");
        const QByteArray report = reportLine(sampleReport());
        QTest::newRow("noise, then the report") << "Prüfe / …\n{kein Bericht\n" + report + "\n1 Fehler.\n" << true;
        QTest::newRow("no line ends the output") << "Prüfe / …\n" + report << true;
        QTest::newRow("blank lines around") << "\n\n" + report + "\n\n\n" << true;
        // The later line is valid JSON but lacks the lists of pages, issues and screens, so it is
        // no report. The complete one before it is not used instead.
        QTest::newRow("a later broken line wins over a valid one") << report + "\n{\"ok\":true}\n" << false;
        QTest::newRow("leading blank is no report line") << "  " + report + "\n" << false;
        QTest::newRow("no report at all") << QByteArray("Chromium nicht gefunden\n") << false;
        // The device must be a text. The number 390 makes the whole report invalid instead of
        // being converted or dropped.
        QTest::newRow("issue with a number as text")
            << QByteArray(R"({"ok":false,"pages":[],"issues":[{"level":"fehler","page":"/","device":390,"text":"x"}],"screens":[]})")
            << false;
        QTest::newRow("extra keys are ignored")
            << QByteArray(R"({"ok":true,"pages":["/"],"issues":[],"screens":[],"dauer":3})") << true;
    }
    void reportIsTheLastBraceLine()
    {
        QFETCH(QByteArray, output);
        QFETCH(bool, found);
        const auto report = QualityCheck::reportFrom(QString::fromUtf8(output));
        QCOMPARE(report.has_value(), found);
        // The row with extra keys is found as well but holds a different report, so it is left out
        // of this comparison.
        if (found && output.contains("ofen.jpg"))
            QCOMPARE(*report, sampleReport());
    }

    void runPassesTargetAndToolPath()
    {
        TestEnv::useFakeTools();
        // The folder with the fake node comes first and wins over an installed one. The system
        // folders stay in the path for the commands that scripts need.
        useLoginPath(TestEnv::fixture("bin").toUtf8() + ":/usr/bin:/bin");
        QTemporaryDir project;
        TestEnv::writeFile(project.path() + "/TEXTE.md", "# Start\n");
        // The project has a page and a site, so the argument alone decides: a named page leads to
        // --project and --page, none leads to --dir with the site folder.
        TestEnv::writeFile(project.path() + "/build/index.html", "<title>x</title>");
        const QString argsFile = project.path() + "/node-args";
        const QString outputFile = project.path() + "/node-output";
        TestEnv::writeFile(outputFile, "Prüfe …\n" + reportLine(sampleReport()) + "\n");
        qputenv("FAKE_NODE_ARGS", argsFile.toUtf8());
        qputenv("FAKE_NODE_OUTPUT", outputFile.toUtf8());

        QCOMPARE(QualityCheck::run(project.path(), QString("TEXTE.md"), 30), sampleReport());
        const QString tail = "--out\n" + project.path() + "/.nb/screens\n--engine\n" + FunnelScanEngine::dir() + "\n";
        // The fake node adds its PATH at the end. This shows that the child process gets the path
        // found by the probe and not merely the one the test was started with.
        QCOMPARE(TestEnv::readText(argsFile), QualityCheck::script() + "\n--project\n" + project.path() + "\n--page\nTEXTE.md\n" + tail
                                         + "PATH=" + AgentEnv::path() + "\n");

        QVERIFY(QualityCheck::run(project.path(), std::nullopt, 30));
        QVERIFY(TestEnv::readText(argsFile).startsWith(QualityCheck::script() + "\n--dir\n" + project.path() + "/build\n" + tail));

        // A missing page or site is no check: node does not even start.
        QFile::remove(argsFile);
        QVERIFY(!QualityCheck::run(project.path(), QString("stil/muster.html"), 30));
        QVERIFY(!QualityCheck::run(project.path() + "/build/leer", std::nullopt, 30));
        QVERIFY(!QFile::exists(argsFile));

        // Nor is a picture folder that links out of the project: the check would replace pictures there.
        QTemporaryDir elsewhere;
        QVERIFY(QDir().mkpath(project.path() + "/.nb"));
        // TEXTE.md still exists and was accepted above, so the refusal that follows can only come
        // from this link.
        QVERIFY(QFile::link(elsewhere.path(), project.path() + "/.nb/screens"));
        QVERIFY(!QualityCheck::run(project.path(), QString("TEXTE.md"), 30));
        QVERIFY(!QFile::exists(argsFile));
    }

    // What lies behind a link out of the project is never checked: the report names the refusal.
    void aSiteOrPageLinkedOutIsRefused_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("target"); // relative to the folder beside the project
        QTest::addColumn<QString>("page");
        QTest::newRow("site folder") << "dist" << "privat" << QString();
        QTest::newRow("page") << "TEXTE.md" << "privat/tagebuch.md" << "TEXTE.md";
    }
    // A refusal differs from a missing target: run() gives a report that is not ok and holds a
    // single error, where a missing target gives no report at all.
    void aSiteOrPageLinkedOutIsRefused()
    {
        QFETCH(QString, link);
        QFETCH(QString, target);
        QFETCH(QString, page);
        TestEnv::useFakeTools();
        useLoginPath(TestEnv::fixture("bin").toUtf8() + ":/usr/bin:/bin");
        QTemporaryDir beside;
        // The project is a subfolder here, so that "privat" can lie beside it, outside the project
        // but within the same temporary folder.
        const QString project = beside.path() + "/projekt";
        TestEnv::writeFile(beside.path() + "/privat/index.html", "<title>privat</title>");
        TestEnv::writeFile(beside.path() + "/privat/tagebuch.md", "# geheim\n");
        QVERIFY(QDir().mkpath(project));
        // The first argument is what the link points to, the second is the link's own name inside
        // the project.
        QVERIFY(QFile::link(beside.path() + "/" + target, project + "/" + link));
        const QString argsFile = beside.path() + "/node-args";
        qputenv("FAKE_NODE_ARGS", argsFile.toUtf8());

        const auto report = QualityCheck::run(project, page.isEmpty() ? std::nullopt : std::optional(page), 30);

        QVERIFY(report && !report->ok);
        QCOMPARE(report->issues.size(), 1);
        QCOMPARE(report->issues.first().level, QString("fehler"));
        QVERIFY2(report->issues.first().text.startsWith("„" + link + "“ liegt außerhalb des Projektordners"),
                 qPrintable(report->issues.first().text));
        QVERIFY(!QFile::exists(argsFile));
        // siteOutside() looks at the site folder only. A linked page leaves it empty, although
        // run() refuses that page too.
        QCOMPARE(QualityCheck::siteOutside(project).has_value(), page.isEmpty());
    }

    // Shows the order of preference: dist comes before build, and docs before the project itself.
    // Only an index.html counts, so a dist folder holding nothing but a script is passed over. In
    // the expected column "." stands for the project folder, and an empty text for no site.
    void siteDirTakesTheFirstFolderWithIndex_data()
    {
        QTest::addColumn<QStringList>("indexes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("dist before build") << QStringList{"build/index.html", "dist/index.html"} << "dist";
        QTest::newRow("docs before the project") << QStringList{"index.html", "docs/index.html"} << "docs";
        QTest::newRow("the project itself") << QStringList{"index.html", "src/index.html"} << ".";
        QTest::newRow("a folder without index") << QStringList{"dist/app.js"} << QString();
    }
    void siteDirTakesTheFirstFolderWithIndex()
    {
        QFETCH(QStringList, indexes);
        QFETCH(QString, expected);
        QTemporaryDir project;
        for (const QString& file : indexes)
            TestEnv::writeFile(project.path() + "/" + file, "<title>x</title>");
        const auto dir = QualityCheck::siteDir(project.path());
        if (expected.isEmpty())
            QVERIFY(!dir);
        else
            QCOMPARE(*dir, expected == "." ? project.path() : project.path() + "/" + expected);
    }

    // Issues with the same level, page and text become one finding that names its devices. The
    // devices are in text order, so "1440" comes before "390" even where 390 was reported first.
    void mergedJoinsDevices_data()
    {
        QTest::addColumn<QList<Issue>>("issues");
        QTest::addColumn<QList<Finding>>("expected");
        QTest::newRow("same finding on two devices")
            << QList<Issue>{issue("fehler", "/", "390", "Bild fehlt"), issue("fehler", "/", "1440", "Bild fehlt")}
            << QList<Finding>{{"fehler", "Bild fehlt", "Startseite · 1440 + 390"}};
        // Five issues become three findings. The first, fourth and fifth share level, page and
        // text, and the repeated 390 is named once. The error stays separate because of its level,
        // and the entry for /b.html because of its page.
        QTest::newRow("order of first sight, level and page kept apart")
            << QList<Issue>{issue("hinweis", "/a.html", "390", "x"), issue("fehler", "/a.html", "390", "x"),
                            issue("hinweis", "/b.html", "390", "x"), issue("hinweis", "/a.html", "1440", "x"),
                            issue("hinweis", "/a.html", "390", "x")}
            << QList<Finding>{{"hinweis", "x", "/a.html · 1440 + 390"}, {"fehler", "x", "/a.html · 390"},
                              {"hinweis", "x", "/b.html · 390"}};
        // An issue without a page gets the same label as "/".
        QTest::newRow("empty page keeps its text")
            << QList<Issue>{issue("fehler", "", "alle", "Vorlagentext steht noch da")}
            << QList<Finding>{{"fehler", "Vorlagentext steht noch da", "Startseite · alle"}};
        // Bars inside a text must come through unchanged, spaces included.
        QTest::newRow("bar in a text") << QList<Issue>{issue("hinweis", "/", "390", "a | b|c")}
                                       << QList<Finding>{{"hinweis", "a | b|c", "Startseite · 390"}};
    }
    void mergedJoinsDevices()
    {
        QFETCH(QList<Issue>, issues);
        QFETCH(QList<Finding>, expected);
        QCOMPARE(QualityCheck::merged(issues), expected);
    }

    void summaryListsAtMostEightErrorsAndSixHints()
    {
        Report report{false, {"/", "/a.html", "/b.html"}, {}, {"start-390.png"}};
        for (int i = 1; i <= 10; ++i) {
            for (const char* device : {"390", "1440"})
                report.issues.append(issue("fehler", "/", device, QString("Fehler %1").arg(i)));
            report.issues.append(issue("hinweis", "/a.html", "390", QString("Hinweis %1").arg(i)));
        }
        const QString text = QualityCheck::summary(report);
        const QStringList lines = text.split('\n');
        QCOMPARE(lines.first(), "Automatische Qualitätsprüfung: 10 Fehler, 10 Hinweise (3 Seite(n) geprüft, Bilder in .nb/screens/).");
        QCOMPARE(lines.size(), 1 + 8 + 6);
        QCOMPARE(lines[1], "- FEHLER (Startseite · 1440 + 390): Fehler 1");
        QCOMPARE(lines[8], "- FEHLER (Startseite · 1440 + 390): Fehler 8");
        QCOMPARE(lines[9], "- Hinweis (/a.html · 390): Hinweis 1");
        QCOMPARE(lines.last(), "- Hinweis (/a.html · 390): Hinweis 6");
    }

    // The screenshots alone decide the wording. Both rows have the same two pages, but without
    // pictures the text names what was read instead of how many pages were seen.
    void summaryOfACleanReport_data()
    {
        QTest::addColumn<QStringList>("screens");
        QTest::addColumn<QString>("expected");
        QTest::newRow("with screenshots") << QStringList{"start-390.png"}
                                          << "Automatische Qualitätsprüfung: keine Probleme gefunden (2 Seite(n), Handy und Desktop). Bilder in .nb/screens/.";
        QTest::newRow("text only") << QStringList()
                                   << "Automatische Qualitätsprüfung: keine Probleme gefunden (Texte, Fakten und Floskeln).";
    }
    void summaryOfACleanReport()
    {
        QFETCH(QStringList, screens);
        QFETCH(QString, expected);
        QCOMPARE(QualityCheck::summary({true, {"/", "/a.html"}, {}, screens}), expected);
    }

    void enabledUnlessSwitchedOff()
    {
        // A fresh home has no stored value, and no value counts as switched on.
        QVERIFY(QualityCheck::enabled());
        Defaults::shared().set(QualityCheck::kEnabled, false);
        QVERIFY(!QualityCheck::enabled());
        // Runs while the check is switched off, so the script's path is published regardless of
        // the switch.
        QualityCheck::publishScript();
        QCOMPARE(Defaults::shared().stringValue(QualityCheck::kScriptPath), QualityCheck::script());
        QVERIFY(QualityCheck::script().endsWith("/QualityCheck/qa-check.mjs"));
    }
};

NUBRIK_TEST(QualityCheckTests);
#include "QualityCheckTests.moc"
