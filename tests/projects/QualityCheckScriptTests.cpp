/*
 * Runs the real page-check script on prepared pages and compares its report, its pictures and the
 * arguments it gives the browser. initTestCase() looks for the tools once and keeps the first one
 * missing as the reason with which init() skips each test. Two tests go through QualityCheck::run;
 * the sandbox test starts node itself to pass a browser of its own. All of them work in one
 * temporary project, so files of an earlier test are still there in the next.
 */
#include "SavedShell.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/AgentEnv.h"
#include "projects/QualityCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

// The real page-check script with Node.js and Chromium; skipped where they are not installed.
class QualityCheckScriptTests : public QObject {
    Q_OBJECT
    SavedShell savedShell;
    QTemporaryDir project;
    // Null means that everything was found. Otherwise it points to a string literal, which stays
    // valid for all later skips.
    const char* missing = nullptr;

    // Looks at errors on the start page only. A negative result therefore says nothing about hints
    // or other pages.
    static bool anyIssue(const QualityCheck::Report& report, const QString& device, const QString& textPart)
    {
        return std::any_of(report.issues.cbegin(), report.issues.cend(), [&](const QualityCheck::Issue& issue) {
            return issue.level == "fehler" && issue.page == "/" && issue.device == device && issue.text.contains(textPart);
        });
    }

    // entryList() sorts by name unless told otherwise, so "start-1440.png" comes before
    // "start-390.png" in the comparison further down.
    static QStringList files(const QString& dir, const QString& pattern)
    {
        return QDir(dir).entryList({pattern}, QDir::Files);
    }

private slots:
    void initTestCase()
    {
        // The shell is called with a flag and a command, hence "$2": it fixes the search path and
        // then runs the command it was given. The new probe has to come after this, or a path
        // found earlier would stay in use.
        qputenv("SHELL", TestEnv::writeScript("login-shell", "#!/bin/sh\nPATH='/usr/local/bin:/usr/bin:/bin'\n/bin/sh -c \"$2\"\n").toUtf8());
        SavedShell::probeAnew();
        if (!AgentEnv::find("node"))
            missing = "node fehlt";
        else if (!AgentEnv::find("chromium") && !AgentEnv::find("google-chrome"))
            missing = "chromium fehlt";
        else if (!QFileInfo(QFileInfo(QualityCheck::script()).path() + "/node_modules/playwright-core").isDir())
            missing = "npm-Pakete der Seitenprüfung fehlen (npm ci in resources/QualityCheck)";
    }

    // A skip in initTestCase would also silence every later class of this executable (Qt 6.4),
    // so a missing tool skips each test instead.
    void init()
    {
        if (missing)
            QSKIP(missing);
    }

    void siteWithThreeFaults()
    {
        QVERIFY(QFile::copy(TestEnv::fixture("sites/mangelhaft/index.html"), project.path() + "/index.html"));
        const auto report = QualityCheck::run(project.path(), std::nullopt, 150);
        QVERIFY(report);
        QVERIFY(!report->ok);
        QCOMPARE(report->pages, QStringList{"/"});
        // The page is too wide for the phone only, so this fault counts once and must not appear
        // for the desktop.
        QVERIFY(anyIssue(*report, "390", "breiter als der Bildschirm"));
        QVERIFY(!anyIssue(*report, "1440", "breiter als der Bildschirm"));
        // Two faults on two devices make four errors. With the one for the width, that gives the
        // five counted below.
        for (const QString device : {"390", "1440"}) {
            QVERIFY(anyIssue(*report, device, "„Lorem ipsum“"));
            QVERIFY(anyIssue(*report, device, "Bild fehlt oder lädt nicht: /bilder/ofen.jpg"));
        }
        // Nothing else is wrong with the page: no other error.
        QCOMPARE(std::count_if(report->issues.cbegin(), report->issues.cend(),
                               [](const QualityCheck::Issue& issue) { return issue.level == "fehler"; }),
                 5);
        const QString screens = project.path() + "/.nb/screens";
        QVERIFY(!files(screens + "/teile", "390-*.png").isEmpty());
        QVERIFY(!files(screens + "/teile", "1440-*.png").isEmpty());
        QCOMPARE(files(screens, "*.png"), (QStringList{"start-1440.png", "start-390.png"}));
        QVERIFY(!report->screens.isEmpty());
    }

    // Pages written by agents render inside the browser's sandbox; only root goes without it.
    void browserKeepsItsSandboxUnlessRoot()
    {
        // QFile::copy() does not overwrite, so a page left by the previous test has to go first.
        // The result is ignored because there may be none when this test runs alone.
        QFile::remove(project.path() + "/index.html");
        QVERIFY(QFile::copy(TestEnv::fixture("sites/mangelhaft/index.html"), project.path() + "/index.html"));
        const QString arguments = TestEnv::home() + "/browser-args";
        // Writes each argument on a line of its own and then fails. The script never gets a
        // working browser and ends with exit code 2, but the arguments have been recorded by then.
        const QString browser = TestEnv::writeScript("chromium", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$BROWSER_ARGS\"\nexit 1\n");
        QProcess node;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("BROWSER_ARGS", arguments);
        node.setProcessEnvironment(environment);
        node.start(*AgentEnv::find("node"), {QualityCheck::script(), "--dir", project.path(), "--out",
                                             TestEnv::home() + "/bilder", "--browser", browser});
        QVERIFY(node.waitForFinished(120000));
        QCOMPARE(node.exitCode(), 2);
        const QStringList passed = TestEnv::readText(arguments).split('\n', Qt::SkipEmptyParts);
        // Proves that arguments were recorded at all. With an empty list, the missing --no-sandbox
        // below would pass for an ordinary user without showing anything.
        QVERIFY2(passed.contains("--disable-gpu"), qPrintable(passed.join(' ')));
        // Holds in both directions: root must get the switch, and everyone else must not.
        QCOMPARE(passed.contains("--no-sandbox"), ::geteuid() == 0);
    }

    void textFileWithPlaceholder()
    {
        QFile texts(project.path() + "/TEXTE.md");
        QVERIFY(texts.open(QIODevice::WriteOnly));
        texts.write("# Startseite\n\nLorem ipsum dolor sit amet.\n\n## Offene Fragen\n- Öffnungszeiten am Feiertag?\n");
        texts.close();
        const auto report = QualityCheck::run(project.path(), QString("TEXTE.md"), 150);
        QVERIFY(report);
        QVERIFY(!report->ok);
        QVERIFY(report->screens.isEmpty());
        QVERIFY(std::any_of(report->issues.cbegin(), report->issues.cend(), [](const QualityCheck::Issue& issue) {
            return issue.level == "fehler" && issue.text == "Platzhalter „Lorem ipsum“ in Zeile 3 – durch fertigen Text ersetzen.";
        }));
    }
};

NUBRIK_TEST(QualityCheckScriptTests);
#include "QualityCheckScriptTests.moc"
