/*
 * Runs the real scan script in a real browser against a small web site served by a local node
 * process, and checks both the run's state and the result files. initTestCase looks for the tools,
 * starts the site and reads its address, from which options() builds each scan. Most tests start
 * the shared FunnelScanRun, wait for its end and load the result from the output folder; two start
 * the script as a process of their own. The site records each POST it receives, across all tests,
 * so that a test can prove what was sent and what was not.
 */
#include "SavedShell.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/AgentEnv.h"
#include "projects/FunnelScanEngine.h"
#include "funnel/scan/FunnelScanResult.h"
#include "funnelscan/FunnelScanRun.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The real scan script in Chromium on the test funnel of tests/fixtures/funnel-site; skipped
// where Node.js, Chromium or the script's npm packages are missing.
class FunnelScanScriptTests : public QObject {
    Q_OBJECT
    SavedShell savedShell;
    QTemporaryDir scratch;
    // Serves the test funnel from initTestCase to cleanupTestCase, so what it recorded in one test
    // is still there in the next.
    QProcess site;
    // The site's address as it printed it. Paths are appended directly, so it has to end with a
    // slash.
    QString base;
    QNetworkAccessManager network;
    // Null while everything needed is there, otherwise the reason that each test gives for being
    // skipped.
    const char* missing = nullptr;

    static FunnelScanRun& run() { return FunnelScanRun::shared(); }

    // The name gives each scan a folder of its own, so load() cannot pick up the result of an
    // earlier test. MAILTM_BASE sends the script's mailbox requests to the test site instead of
    // the public service.
    FunnelScanRun::Options options(const QString& path, const QString& name) const
    {
        FunnelScanRun::Options made;
        made.url = base + path;
        made.out = scratch.path() + "/" + name + "/funnelhack";
        made.maxSteps = 6;
        made.extra = {"--timeout", "20", "--mail-wait", "20"};
        made.env = {{"MAILTM_BASE", base + "mailtm"}};
        return made;
    }

    // Every POST the test funnel received so far: path and body.
    QJsonArray posts()
    {
        QNetworkReply* reply = network.get(QNetworkRequest(QUrl(base + "__posts")));
        // Waits in a local event loop, as the network manager works asynchronously. deleteLater()
        // deletes the reply only when control is back in an event loop, so reading from it
        // afterwards is still allowed. A failed request gives an empty array.
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        reply->deleteLater();
        return QJsonDocument::fromJson(reply->readAll()).array();
    }

    // Keeps order and duplicates, so that count() can tell one sign-up from two.
    static QStringList postPaths(const QJsonArray& list)
    {
        QStringList paths;
        for (const QJsonValue& post : list)
            paths << post["path"].toString();
        return paths;
    }

    static QStringList kinds(const FunnelScanResult& result)
    {
        QStringList list;
        for (const FunnelScanResult::Step& step : result.steps)
            list << step.kind;
        return list;
    }

private slots:
    void initTestCase()
    {
        qputenv("SHELL", TestEnv::writeScript("login-shell", "#!/bin/sh\nPATH='/usr/local/bin:/usr/bin:/bin'\n/bin/sh -c \"$2\"\n").toUtf8());
        SavedShell::probeAnew();
        FunnelScanRun::nodeFinder() = [] { return AgentEnv::find("node"); };
        // Only the first thing missing is named. Either Chromium or Google Chrome will do.
        const auto node = AgentEnv::find("node");
        if (!node)
            missing = "node fehlt";
        else if (!AgentEnv::find("chromium") && !AgentEnv::find("google-chrome"))
            missing = "chromium fehlt";
        else if (!QFileInfo(FunnelScanEngine::dir() + "/node_modules/playwright-core").isDir())
            missing = "npm-Pakete des Funnel-Scans fehlen (npm ci in resources/funnel-scan)";
        // Leaves the site unstarted and the base address empty, which is fine because init() then
        // skips every test.
        if (missing)
            return;
        site.start(*node, {TestEnv::fixture("funnel-site/serve.mjs")});
        QVERIFY(site.waitForStarted());
        // The site prints its address as its first line, so a complete line also means that the
        // address can be read. The check after it makes sure that the scans go to this machine
        // only.
        QTRY_VERIFY_WITH_TIMEOUT(site.canReadLine(), 20000);
        base = QString::fromUtf8(site.readLine()).trimmed();
        QVERIFY(base.startsWith("http://127.0.0.1:"));
    }

    // A skip in initTestCase would also silence every later class of this executable (Qt 6.4),
    // so a missing tool skips each test instead.
    void init()
    {
        if (missing)
            QSKIP(missing);
    }

    // Also runs when all tests were skipped; on a process that was not started both calls do
    // nothing.
    void cleanupTestCase()
    {
        site.terminate();
        site.waitForFinished(5000);
    }

    void withoutOptinTheScanStopsAtTheForm()
    {
        const FunnelScanRun::Options given = options("", "ohne-optin");
        QVERIFY(run().start(given));
        QTRY_VERIFY_WITH_TIMEOUT(!run().running(), 180000);
        QCOMPARE(run().exitCode(), 0);
        QVERIFY(run().thumbs().size() >= 2);
        // The app shows these pictures from their paths, so each reported path must lead to a file
        // that exists.
        for (const FunnelScanRun::Thumb& thumb : run().thumbs())
            QVERIFY2(QFileInfo(thumb.path).isFile(), qPrintable(thumb.path));

        const auto result = FunnelScanResult::load(given.out);
        QVERIFY(result);
        // The form's page is itself captured as the second step, and the scan ends there. That
        // counts as a normal end with code 0, and the text for the stop reason becomes the final
        // message.
        QCOMPARE(kinds(*result), (QStringList{"landing", "optin"}));
        QCOMPARE(result->stopReason, QString("optin-skipped"));
        QCOMPARE(run().finalMessage(), FunnelScanEngine::stopText(result->stopReason));
        const FunnelScanResult::Step& first = result->steps.first();
        QVERIFY(first.desktop && first.mobile && first.atfDesktop && first.atfMobile);
        QCOMPARE(result->steps[1].via, QString("cta"));
        QVERIFY(!result->palette.isEmpty());
        QVERIFY(!result->fonts.isEmpty());
        QCOMPARE(result->fonts.first().family, QString("Funnel Sans"));
        QVERIFY(!result->tech.isEmpty());
        QVERIFY(QFileInfo(given.out + "/index.html").isFile());
        QVERIFY(QFileInfo(given.out + "/design-tokens.css").isFile());
        QVERIFY(!result->optinUsed);
    }

    // Run without the app, so every byte the script writes can be searched for the password.
    void withOptinItSignsUpOnceAndStopsBeforePayment()
    {
        const FunnelScanRun::Options given = options("", "mit-optin");
        FunnelScanRun::Options withOptin = given;
        withOptin.optin = true;
        QProcess script;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // This variable is otherwise handed over by the run from its options; a process started by
        // hand needs it set here, or the script would not use the test site's mailbox.
        environment.insert("MAILTM_BASE", base + "mailtm");
        script.setProcessEnvironment(environment);
        script.start(*AgentEnv::find("node"), FunnelScanRun::arguments(withOptin) + given.extra);
        QVERIFY(script.waitForFinished(180000));
        QCOMPARE(script.exitCode(), 0);
        // Both channels are kept, since the password could turn up in an error text just as well
        // as in a progress line.
        const QByteArray outputs = script.readAllStandardOutput() + script.readAllStandardError();

        const auto result = FunnelScanResult::load(given.out);
        QVERIFY(result);
        // Six steps are exactly the maxSteps of options(), yet the reason must be the checkout and
        // not the reached limit.
        QCOMPARE(kinds(*result), (QStringList{"landing", "optin", "danke", "bestaetigung", "sales", "checkout"}));
        QCOMPARE(result->stopReason, QString("checkout"));
        QVERIFY(result->optinUsed);

        // Covers everything sent to the site since it started, so the single /optin also shows
        // that the earlier scan without opt-in sent none. The checkout page was visited, but
        // nothing was posted to it.
        const QJsonArray received = posts();
        QVERIFY(!postPaths(received).contains("/checkout"));
        QCOMPARE(postPaths(received).count("/optin"), 1);
        QString password;
        // The script makes up the password itself, so the test learns it from the recorded request
        // that creates the mailbox. The length check below proves that one was found before the
        // outputs are searched for it.
        for (const QJsonValue& post : received)
            if (post["path"].toString() == "/mailtm/accounts")
                password = QJsonDocument::fromJson(post["body"].toString().toUtf8())["password"].toString();
        QVERIFY(password.size() >= 16);
        QVERIFY(!outputs.contains(password.toUtf8()));
        QDirIterator files(given.out, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains(password.toUtf8()), qPrintable(file.fileName()));
        }
    }

    // One step each; "frames" forces the fallback that a browser without WebCodecs gets.
    void scrollVideos_data()
    {
        QTest::addColumn<bool>("video");
        QTest::addColumn<QString>("encoder");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QStringList>("formats"); // acceptable formats of the desktop video; none: no video
        QTest::addColumn<QString>("encodedBy");
        // Which of the two formats comes out is left to the browser. "auto" is expected to choose
        // webcodecs, and the frames fallback names its encoder "screencast".
        QTest::newRow("webcodecs") << true << "webcodecs" << QStringList{} << QStringList{"mp4", "webm"} << "webcodecs";
        QTest::newRow("auto, at most 5 s")
            << true << "auto" << QStringList{"--video-max", "5"} << QStringList{"mp4", "webm"} << "webcodecs";
        QTest::newRow("frames") << true << "frames" << QStringList{"--video-max", "3"} << QStringList{"frames"}
                                << "screencast";
        QTest::newRow("no video") << false << "auto" << QStringList{} << QStringList{} << "";
    }
    void scrollVideos()
    {
        QFETCH(bool, video);
        QFETCH(QString, encoder);
        QFETCH(QStringList, extra);
        QFETCH(QStringList, formats);
        QFETCH(QString, encodedBy);
        // Uses the row's name up to the first comma as folder name: "auto, at most 5 s" becomes
        // video-auto. Rows must therefore differ before their first comma, or they would share a
        // folder.
        FunnelScanRun::Options given = options("", "video-" + QString(QTest::currentDataTag()).section(',', 0, 0));
        given.maxSteps = 1;
        given.video = video;
        given.videoEncoder = encoder;
        // Added behind the general time-outs rather than in their place.
        given.extra += extra;
        QVERIFY(run().start(given));
        QTRY_VERIFY_WITH_TIMEOUT(!run().running(), 180000);
        QCOMPARE(run().exitCode(), 0);
        const auto result = FunnelScanResult::load(given.out);
        QVERIFY(result && result->steps.size() == 1);
        const FunnelScanResult::Step& step = result->steps.first();
        // Without video there must be neither an entry in the result nor a stray file in the
        // step's folder.
        if (formats.isEmpty()) {
            QVERIFY(step.videoInfo.isEmpty());
            QVERIFY(QDir(step.dir).entryList({"video*"}).isEmpty());
            return;
        }
        QVERIFY(step.videoInfo.contains("desktop"));
        const FunnelScanResult::Video desktop = step.videoInfo["desktop"];
        QVERIFY2(formats.contains(desktop.format), qPrintable(desktop.format));
        QCOMPARE(desktop.encoder, std::optional<QString>(encodedBy));
        // The size tells a real recording from an empty container. For frames the path leads to
        // the player page, which may be small, so the pictures beside it are counted instead.
        QVERIFY2(QFileInfo(desktop.path).size() > 1000 || desktop.format == "frames", qPrintable(desktop.path));
        if (desktop.format == "frames") {
            QCOMPARE(QFileInfo(desktop.path).fileName(), QString("player.html"));
            QVERIFY(QDir(QFileInfo(desktop.path).path()).entryList({"frame-*.jpg"}).size() >= 2);
        }
        QVERIFY(step.videoInfo.contains("mobile"));
        // The working folders for single frames must be gone at the end. Their names begin with a
        // dot, so without QDir::Hidden the list would be empty in any case.
        QVERIFY(QDir(step.dir).entryList({".frames-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
    }

    // arguments() passes the encoder's name on unchecked, so the script has to reject it. It is
    // started directly because its error output is read here; the message must name the wrong
    // value.
    void anUnknownVideoEncoderIsACallError()
    {
        FunnelScanRun::Options given = options("", "encoder");
        given.video = true;
        given.videoEncoder = "quatsch";
        QProcess script;
        script.start(*AgentEnv::find("node"), FunnelScanRun::arguments(given));
        QVERIFY(script.waitForFinished(30000));
        QCOMPARE(script.exitCode(), 2);
        QVERIFY(script.readAllStandardError().contains("quatsch"));
    }

    void anAbortKeepsTheFirstStep()
    {
        const FunnelScanRun::Options given = options("", "abbruch");
        QVERIFY(run().start(given));
        // Aborts only after the first step was reported, so there is a partial result to keep. The
        // result must load like that of a finished scan and differ in its stop reason.
        QTRY_VERIFY_WITH_TIMEOUT(!run().thumbs().isEmpty(), 120000);
        run().abort();
        QTRY_VERIFY_WITH_TIMEOUT(!run().running(), 60000);
        QCOMPARE(run().exitCode(), 130);
        const auto result = FunnelScanResult::load(given.out);
        QVERIFY(result && !result->steps.isEmpty());
        QCOMPARE(result->stopReason, QString("aborted"));
    }

    void anUnsafePortIsUnreachable()
    {
        FunnelScanRun::Options given = options("", "port");
        // Chromium itself refuses to open port 9, one of its blocked ports, so nothing needs to
        // listen there. The script must report this as an unreachable page, code 4, and not as a
        // general error.
        given.url = "http://127.0.0.1:9/";
        given.extra = {"--timeout", "5"};
        QElapsedTimer clock;
        clock.start();
        QVERIFY(run().start(given));
        QTRY_VERIFY_WITH_TIMEOUT(!run().running(), 60000);
        QVERIFY(clock.elapsed() < 60000);
        QCOMPARE(run().exitCode(), 4);
    }

    // The page loops forever once loaded: the script's own limit on each call into the page
    // ends the scan, long before the app would stop it for saying nothing.
    void aPageThatHangsEndsTheScan()
    {
        FunnelScanRun::Options given = options("endlos", "endlos");
        given.maxSteps = 1;
        // Replaces the general extras, so the short time-out of 5 s is the one that applies.
        given.extra = {"--timeout", "5"};
        QVERIFY(run().start(given));
        QTRY_VERIFY_WITH_TIMEOUT(!run().running(), 120000);
        QCOMPARE(run().exitCode(), 1);
        QCOMPARE(run().finalMessage(), FunnelScanEngine::exitMessage(1));
        // A result is written even though no step was completed, with an empty list and the reason
        // "error".
        const auto result = FunnelScanResult::load(given.out);
        QVERIFY(result && result->steps.isEmpty());
        QCOMPARE(result->stopReason, QString("error"));
    }

    void aHugeTitleIsCut()
    {
        FunnelScanRun::Options given = options("langer-titel", "langer-titel");
        given.maxSteps = 1;
        QVERIFY(run().start(given));
        QTRY_VERIFY_WITH_TIMEOUT(!run().running(), 120000);
        QCOMPARE(run().exitCode(), 0);
        QCOMPARE(run().thumbs().size(), 1);
        QVERIFY(run().thumbs().first().title.startsWith("Riesig Riesig"));
        // The run also cuts texts by itself, so the comparison with the saved title below is what
        // shows that screen and result agree.
        QVERIFY(run().thumbs().first().title.size() <= 500);
        const auto result = FunnelScanResult::load(given.out);
        QVERIFY(result && result->steps.size() == 1);
        QCOMPARE(result->steps.first().title, run().thumbs().first().title);
        QDirIterator files(given.out, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QFileInfo file(files.next());
            // Only text files are measured, since pictures and videos may well be larger. A title
            // written whole into any of them would push it over the limit.
            if (file.suffix() == "json" || file.suffix() == "md" || file.suffix() == "html")
                QVERIFY2(file.size() < 100000, qPrintable(file.filePath()));
        }
    }

    void aCaptchaStopsWithoutPosting()
    {
        // The site's list already holds the posts of earlier tests, so only the difference counts.
        const qsizetype before = posts().size();
        FunnelScanRun::Options given = options("captcha", "captcha");
        // Opt-in has to be on: without it the scan would stop at a form anyway and prove nothing
        // about the captcha. An equal count at the end also means that no mailbox was created, as
        // that would be a POST to the same site.
        given.optin = true;
        QVERIFY(run().start(given));
        QTRY_VERIFY_WITH_TIMEOUT(!run().running(), 120000);
        QCOMPARE(run().exitCode(), 0);
        const auto result = FunnelScanResult::load(given.out);
        QVERIFY(result);
        QCOMPARE(result->stopReason, QString("captcha"));
        QCOMPARE(posts().size(), before);
    }
};

NUBRIK_TEST(FunnelScanScriptTests);
#include "FunnelScanScriptTests.moc"
