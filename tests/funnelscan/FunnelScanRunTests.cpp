/*
 * Drives the shared FunnelScanRun against a shell script that poses as node, so that output, exit
 * code and reaction to an abort can be set per test without a browser. initTestCase writes that
 * script and puts it behind nodeFinder. A test then passes SCAN_ variables through options(),
 * starts the run, waits for its end and compares the state left in the run. As that one run serves
 * the whole class, cleanup() puts back what a test changed and checks that nothing is still
 * running. Argument building, the quiet limit and the engine's texts are checked without a
 * process.
 */
#include "SavedShell.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/AgentEnv.h"
#include "core/AppEvents.h"
#include "projects/FunnelScanEngine.h"
#include "funnelscan/FunnelScanProcess.h"
#include "funnelscan/FunnelScanRun.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

// The scan run against a stand-in script: what it prints in two parts, how it ends, and how it
// takes an abort are told through the scan's own environment.
class FunnelScanRunTests : public QObject {
    Q_OBJECT
    SavedShell savedShell;
    QTemporaryDir scratch;
    QString fakeNode;

    static FunnelScanRun& run() { return FunnelScanRun::shared(); }

    FunnelScanRun::Options options(const QHash<QString, QString>& env) const
    {
        FunnelScanRun::Options made;
        made.url = "https://funnel.example/";
        made.out = scratch.path() + "/projekt/funnelhack";
        made.maxSteps = 5;
        made.env = env;
        return made;
    }

    static void waitForEnd()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!run().running(), 20000);
    }

private slots:
    void initTestCase()
    {
        qputenv("SHELL", TestEnv::writeScript("login-shell", "#!/bin/sh\nPATH='/usr/bin:/bin'\n/bin/sh -c \"$2\"\n").toUtf8());
        SavedShell::probeAnew();
        // The variables act in the order of the script's lines: record arguments and PATH, print
        // part 1, print a file, tick every half second, stay silent, handle the abort, print part
        // 2, exit. The pause of 0.3 s before part 2 makes the two parts arrive as separate reads.
        // "honour" blocks until a line comes in on standard input and exits with 130 if it is
        // "abort"; "ignore" reads nothing, writes the process id of a background sleep to
        // SCAN_CHILD and waits for it.
        fakeNode = TestEnv::writeScript("node", R"(#!/bin/sh
[ -n "$SCAN_ARGS" ] && { printf '%s\n' "$@"; printf 'PATH=%s\n' "$PATH"; } > "$SCAN_ARGS"
printf '%s' "$SCAN_PART1"
[ -n "$SCAN_FILE" ] && cat "$SCAN_FILE"
for tick in $SCAN_TICKS; do printf '{"msg":"Schritt %s"}\n' "$tick"; sleep 0.5; done
[ -n "$SCAN_SILENT" ] && sleep "$SCAN_SILENT"
case "$SCAN_ABORT" in
honour) read line; [ "$line" = abort ] && { printf '{"event":"error","msg":"Abbruch"}\n'; exit 130; } ;;
ignore) sleep 60 & echo $! > "$SCAN_CHILD"; wait ;;
esac
sleep 0.3
printf '%s' "$SCAN_PART2"
exit "${SCAN_EXIT:-0}"
)");
        // The finder captures this, so it must not outlive the test object; cleanupTestCase
        // replaces it.
        FunnelScanRun::nodeFinder() = [this] { return std::optional<QString>(fakeNode); };
    }

    // Later classes find the real node again.
    void cleanupTestCase()
    {
        FunnelScanRun::nodeFinder() = [] { return AgentEnv::find("node"); };
    }

    // Runs after every test function and every data row. onFinish has to go because the tests'
    // lambdas hold references to locals that no longer exist by now. The check comes last, so the
    // values are restored even when it fails.
    void cleanup()
    {
        FunnelScanRun::nodeFinder() = [this] { return std::optional<QString>(fakeNode); };
        run().onFinish = nullptr;
        run().abortGrace = FunnelScanRun::kAbortGrace;
        QVERIFY(!run().running());
    }

    // The tail is what follows the fixed part ending in --json-progress. Opt-in adds a mailbox
    // choice, a named encoder is passed on only with video, and "auto" adds nothing because it
    // leaves the choice to the script. The extra arguments come last.
    void argumentsFollowTheOptions_data()
    {
        QTest::addColumn<bool>("optin");
        QTest::addColumn<bool>("video");
        QTest::addColumn<QString>("encoder");
        QTest::addColumn<QStringList>("tail");
        QTest::newRow("opt-in, video, own encoder")
            << true << true << "vp9" << QStringList{"--optin", "--mailbox", "auto", "--video-encoder", "vp9", "--x"};
        QTest::newRow("no video whatever the encoder") << false << false << "vp9" << QStringList{"--no-video", "--x"};
        QTest::newRow("video with the script's choice") << false << true << "auto" << QStringList{"--x"};
    }
    void argumentsFollowTheOptions()
    {
        QFETCH(bool, optin);
        QFETCH(bool, video);
        QFETCH(QString, encoder);
        QFETCH(QStringList, tail);
        FunnelScanRun::Options given = options({});
        // Differs from the 5 of options(), so the expected "12" can only come from this field.
        given.maxSteps = 12;
        given.optin = optin;
        given.video = video;
        given.videoEncoder = encoder;
        given.extra = {"--x"};
        QCOMPARE(FunnelScanRun::arguments(given),
                 QStringList({FunnelScanEngine::script(), "--url", given.url, "--out", given.out, "--max-steps", "12",
                              "--json-progress"})
                     + tail);
        QVERIFY(QFileInfo(FunnelScanEngine::script()).isFile());
        QCOMPARE(FunnelScanEngine::dir(), QFileInfo(FunnelScanEngine::script()).path());
    }

    void progressLines_data()
    {
        QTest::addColumn<QString>("part1");
        QTest::addColumn<QString>("part2");
        QTest::addColumn<int>("exit");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("thumbs"); // id|title|kind|path
        QTest::addColumn<QString>("closing");

        // The first row ends part 1 with {"st and begins part 2 with ep":3, so step 3 is seen only
        // if the rest of a read is kept until its line feed arrives. Step "a" has no title and
        // therefore shows its id instead.
        QTest::newRow("two lines in one read, a line split over two")
            << "{\"step\":2,\"msg\":\"eins\"}\n{\"event\":\"step\",\"id\":\"a\",\"thumb\":\"/t/a.jpg\",\"kind\":\"landing\"}\n{\"st"
            << "ep\":3,\"msg\":\"drei\"}\n" << 0 << 3 << "drei" << QStringList{"a|a|landing|/t/a.jpg"} << "Fertig.";
        // The second report of "a" replaces title and picture and moves the entry behind "b",
        // rather than adding a third one. None of these lines has a msg, so the text set at the
        // start stays.
        QTest::newRow("a repeated step moves last")
            << "{\"event\":\"step\",\"id\":\"a\",\"thumb\":\"/a\",\"title\":\"Start\"}\n"
               "{\"event\":\"step\",\"id\":\"b\",\"thumb\":\"/b\"}\n"
            << "{\"event\":\"step\",\"id\":\"a\",\"thumb\":\"/a2\",\"title\":\"Neu\"}\n" << 0 << 0 << "Starte Chrome …"
            << QStringList{"b|b||/b", "a|Neu||/a2"} << "Fertig.";
        // Each key is judged by itself: "step":"4" is a string and is ignored while its msg
        // counts, and in the next line msg 7 is ignored while step 4 counts. A step without a
        // thumb gives no entry.
        QTest::newRow("a step without thumb, odd lines and a mistyped key")
            << "{\"event\":\"step\",\"id\":\"a\"}\nkein JSON\n[1,2]\n\n{\"step\":\"4\",\"msg\":\"bleibt\"}\n"
            << "{\"msg\":7,\"step\":4}\n" << 0 << 4 << "bleibt" << QStringList{} << "Fertig.";
        // The later done event has no text and takes back the closing text "x" of the first, so
        // the standard text for code 0 returns. The progress message keeps the "x".
        QTest::newRow("done without text") << "{\"event\":\"done\",\"msg\":\"x\"}\n{\"event\":\"done\"}\n" << "" << 0 << 0
                                           << "x" << QStringList{} << "Fertig.";
        QTest::newRow("done with text") << "{\"event\":\"done\",\"msg\":\"Checkout erreicht\"}\n" << "" << 0 << 0
                                        << "Checkout erreicht" << QStringList{} << "Checkout erreicht";
        // The text of a done event closes the scan only with exit code 0; with any other code
        // tested here the text for the code wins.
        QTest::newRow("done, then exit 1") << "{\"event\":\"done\",\"msg\":\"Checkout erreicht\"}\n" << "" << 1 << 0
                                           << "Checkout erreicht" << QStringList{} << FunnelScanEngine::exitMessage(1);
        // With 1000 lines in one go the last step must be 1000, and the done event sent 0.3 s
        // later must still be read before the end is reported.
        QString flood;
        for (int line = 1; line <= 1000; ++line)
            flood += QStringLiteral("{\"step\":%1,\"msg\":\"Zeile %1\"}\n").arg(line);
        QTest::newRow("a flood of lines, in order and before the end")
            << flood << "{\"event\":\"done\",\"msg\":\"Ende\"}\n" << 0 << 1000 << "Ende" << QStringList{} << "Ende";
        // {"step":9} has no line feed when the process ends, so it is dropped and the step stays
        // 0. Code 7 has no text of its own and appears as a number in the general one.
        QTest::newRow("exit 7, a last line without line feed") << "" << "{\"step\":9}" << 7 << 0 << "Starte Chrome …"
                                                               << QStringList{}
                                                               << "Der Scan wurde unerwartet beendet (Code 7).";
    }
    void progressLines()
    {
        QFETCH(QString, part1);
        QFETCH(QString, part2);
        QFETCH(int, exit);
        QFETCH(int, step);
        QFETCH(QString, message);
        QFETCH(QStringList, thumbs);
        QFETCH(QString, closing);
        std::optional<std::pair<int, QString>> finished;
        // Stays empty if the callback does not run, which the check after the run would show. The
        // callback must give the same code and text that the run itself holds afterwards.
        run().onFinish = [&](int code, const QString& text) { finished = {code, text}; };

        QVERIFY(run().start(options({{"SCAN_PART1", part1}, {"SCAN_PART2", part2}, {"SCAN_EXIT", QString::number(exit)}})));
        QVERIFY(run().running());
        waitForEnd();
        QCOMPARE(run().step(), step);
        QCOMPARE(run().total(), 5);
        QCOMPARE(run().message(), message);
        QStringList shown;
        for (const FunnelScanRun::Thumb& thumb : run().thumbs())
            shown << QStringList{thumb.id, thumb.title, thumb.kind, thumb.path}.join('|');
        QCOMPARE(shown, thumbs);
        QCOMPARE(run().exitCode(), exit);
        QCOMPARE(run().finalMessage(), closing);
        QVERIFY(finished);
        QCOMPARE(finished->first, exit);
        QCOMPARE(finished->second, closing);
        QCOMPARE(run().outDir(), options({}).out);
        QVERIFY(QFileInfo(options({}).out).isDir());
    }

    void scriptGetsItsArgumentsAndTheToolPath()
    {
        const QString arguments = scratch.path() + "/args";
        FunnelScanRun::Options given = options({{"SCAN_ARGS", arguments}});
        QVERIFY(run().start(given));
        waitForEnd();
        QCOMPARE(TestEnv::readText(arguments),
                 FunnelScanRun::arguments(given).join('\n') + "\nPATH=" + AgentEnv::path() + "\n");
    }

    // The first scan leaves one thumb behind. The refused start then sets exit code and final
    // message and asks for the assistant once, but must not clear that thumb.
    void withoutNodeTheSetupAssistantOpens()
    {
        QVERIFY(run().start(options({{"SCAN_PART1", "{\"event\":\"step\",\"id\":\"a\",\"thumb\":\"/a\"}\n"}})));
        waitForEnd();
        FunnelScanRun::nodeFinder() = [] { return std::nullopt; };
        QSignalSpy setup(&AppEvents::shared(), &AppEvents::openSetupAssistant);
        QVERIFY(!run().start(options({})));
        QCOMPARE(run().exitCode(), 2);
        QCOMPARE(run().finalMessage(),
                 QString("Node.js fehlt. Der Scan braucht Node.js 18 oder neuer (Einrichtungs-Assistent)."));
        QCOMPARE(setup.size(), 1);
        QCOMPARE(setup.first().first().toString(), QString());
        QCOMPARE(run().thumbs().size(), 1); // the earlier scan stays otherwise
    }

    // A node that is found but cannot be run gives code 1, whereas a node that is not found gives
    // 2. The message is still the one set at the start, since no progress line came.
    void aLaunchFailureIsCodeOne()
    {
        const QString notRunnable = scratch.path() + "/node";
        TestEnv::writeFile(notRunnable, "kein Programm");
        FunnelScanRun::nodeFinder() = [notRunnable] { return std::optional<QString>(notRunnable); };
        QVERIFY(!run().start(options({})));
        QVERIFY(!run().running());
        QCOMPARE(run().exitCode(), 1);
        QVERIFY(run().finalMessage()->startsWith("Die Scan-Engine ließ sich nicht starten: "));
        QCOMPARE(run().message(), QString("Starte Chrome …"));
    }

    void aStartWhileRunningChangesNothing()
    {
        // "honour" keeps the process waiting for input, so the run stays alive until abort() is
        // called. Waiting for the first message makes sure that output has been read before the
        // second start is tried.
        QVERIFY(run().start(options({{"SCAN_PART1", "{\"step\":1,\"msg\":\"läuft\"}\n"}, {"SCAN_ABORT", "honour"}})));
        QTRY_COMPARE_WITH_TIMEOUT(run().message(), QString("läuft"), 10000);
        FunnelScanRun::Options other = options({});
        other.out = scratch.path() + "/anders";
        other.maxSteps = 9;
        QVERIFY(!run().start(other));
        QCOMPARE(run().message(), QString("läuft"));
        QCOMPARE(run().total(), 5);
        QCOMPARE(run().outDir(), options({}).out);

        run().abort();
        QVERIFY(run().aborting());
        QCOMPARE(run().message(), QString("Breche ab, speichere Teilergebnis …"));
        waitForEnd();
        QVERIFY(!run().aborting());
        QCOMPARE(run().exitCode(), 130);
        QCOMPARE(run().finalMessage(), FunnelScanEngine::exitMessage(130));

        // A reset clears thumbs, exit code and message but keeps the step total and the output
        // folder.
        run().reset();
        QVERIFY(run().thumbs().isEmpty());
        QCOMPARE(run().exitCode(), std::nullopt);
        QCOMPARE(run().message(), QString());
        QCOMPARE(run().total(), 5);
        QCOMPARE(run().outDir(), options({}).out);
        run().abort(); // idle: nothing
        QVERIFY(!run().aborting());
    }

    void aScriptIgnoringTheAbortIsStoppedWithItsGroup()
    {
        const QString childFile = scratch.path() + "/child";
        // A short grace period, so the test need not wait for the regular one; cleanup() restores
        // it.
        run().abortGrace = std::chrono::milliseconds(300);
        QVERIFY(run().start(options({{"SCAN_ABORT", "ignore"}, {"SCAN_CHILD", childFile}})));
        // The abort may come only once the script has written its child's id, otherwise there
        // would be no child to look for afterwards.
        QTRY_VERIFY_WITH_TIMEOUT(!TestEnv::readText(childFile).trimmed().isEmpty(), 10000);
        const QString child = TestEnv::readText(childFile).trimmed();
        run().abort();
        waitForEnd();
        // A process ended by a signal counts as 128 plus the signal's number, as in a shell:
        // SIGTERM is 15, which gives the 143 in the text below.
        QCOMPARE(run().exitCode(), 128 + SIGTERM);
        QCOMPARE(run().finalMessage(), QString("Der Scan wurde unerwartet beendet (Code 143)."));
        // The child would sleep for 60 s, so its /proc entry vanishing within 10 s shows that the
        // stop reached it too, not just the script. This check relies on Linux.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists("/proc/" + child), 10000);
    }

    void quietLimitFollowsTheStepTimeOut_data()
    {
        QTest::addColumn<bool>("video");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<int>("seconds");
        // Without a --timeout in the extras the limit is 60 s, or 100 s with video. A shorter step
        // time-out lowers it. 2.5 is accepted as a fraction and gives 6 s, while "lang" is no
        // number and counts as not given.
        QTest::newRow("the script's defaults") << false << QStringList{} << 60;
        QTest::newRow("with video") << true << QStringList{} << 100;
        QTest::newRow("self test") << true << QStringList{"--video-max", "5", "--mail-wait", "20", "--timeout", "5"} << 20;
        QTest::newRow("a fraction") << false << QStringList{"--timeout", "2.5"} << 6;
        QTest::newRow("no number") << false << QStringList{"--timeout", "lang"} << 60;
    }
    void quietLimitFollowsTheStepTimeOut()
    {
        QFETCH(bool, video);
        QFETCH(QStringList, extra);
        QFETCH(int, seconds);
        FunnelScanRun::Options given = options({});
        given.video = video;
        given.extra = extra;
        QCOMPARE(FunnelScanRun::quietLimit(given), std::chrono::milliseconds(seconds * 1000));
    }

    // With a step time-out of 1 s, a scan may stay silent for 2 s.
    void aScanThatStopsReportingIsEnded_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("ended");
        // The silent script would sleep for 60 s. The other one reports 8 times at half-second
        // intervals, about 4 s in all: longer than the limit of 2 s, so it survives only because
        // each report starts the count anew.
        QTest::newRow("silent") << "SCAN_SILENT" << "60" << true;
        QTest::newRow("reporting every half second") << "SCAN_TICKS" << "1 2 3 4 5 6 7 8" << false;
    }
    void aScanThatStopsReportingIsEnded()
    {
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QFETCH(bool, ended);
        FunnelScanRun::Options given = options({{variable, value}, {"SCAN_PART1", "{\"step\":1,\"msg\":\"Erfasse\"}\n"}});
        given.extra = {"--timeout", "1"};
        std::optional<QString> finished;
        run().onFinish = [&](int, const QString& text) { finished = text; };
        QVERIFY(run().start(given));
        // Waits less than the 60 s of the silent script, so that one can end in time only by being
        // stopped.
        QTRY_VERIFY_WITH_TIMEOUT(!run().running(), 20000);
        const QString silence = "Der Scan hat 2 Sekunden lang nichts gemeldet und wurde beendet";
        QCOMPARE(run().finalMessage()->startsWith(silence), ended);
        QCOMPARE(finished, run().finalMessage());
        QCOMPARE(run().exitCode() == 0, !ended);
    }

    // A page's 30 MB title must not reach the screen or the memory whole.
    void pageTextsAreCut()
    {
        // Three times the permitted length, yet the line has to stay below kMaxLine, or it would
        // be dropped whole instead of having its text cut.
        const QString huge(3 * FunnelScanEngine::kMaxPageText, QChar(u'ü'));
        // Four lines: a step with a long title, a long message, a line longer than kMaxLine, and a
        // short step. The last one shows that reading resumes at the next line feed after a
        // dropped line.
        const QString lines = QJsonDocument(QJsonObject{{"event", "step"}, {"id", "a"}, {"thumb", "/a"}, {"title", huge}})
                                  .toJson(QJsonDocument::Compact)
            + "\n{\"msg\":\"" + huge + "\"}\n{\"msg\":\"" + QString(FunnelScanProcess::kMaxLine, 'x')
            + "\"}\n{\"step\":3}\n";
        // Goes through a file because the system limits the size of environment variables.
        const QString file = scratch.path() + "/lang.jsonl";
        TestEnv::writeFile(file, lines.toUtf8());
        QVERIFY(run().start(options({{"SCAN_FILE", file}})));
        waitForEnd();
        const QString cut(FunnelScanEngine::kMaxPageText, QChar(u'ü'));
        QCOMPARE(run().thumbs().size(), 1);
        QCOMPARE(run().thumbs().first().title, cut);
        QCOMPARE(run().message(), cut); // the line over the limit was dropped, the next one not
        QCOMPARE(run().step(), 3);
    }

    void engineTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("code 0") << FunnelScanEngine::exitMessage(0) << "Fertig.";
        QTest::newRow("code 3 names both browsers")
            << FunnelScanEngine::exitMessage(3)
            << "Google Chrome oder Chromium wurde nicht gefunden. Der Scan braucht einen der beiden: installiere "
               "Chromium (Paket „chromium“) oder Chrome von www.google.com/chrome und starte den Scan erneut.";
        QTest::newRow("code 4") << FunnelScanEngine::exitMessage(4)
                                << "Die Seite ist nicht erreichbar. Prüfe die Adresse und deine Internetverbindung.";
        QTest::newRow("code 130") << FunnelScanEngine::exitMessage(130) << "Abgebrochen. Das Teilergebnis ist gespeichert.";
        // A missing reason and an unknown one both give an empty text rather than an error, so a
        // caller need not know every reason.
        QTest::newRow("no reason") << FunnelScanEngine::stopText(std::nullopt) << "";
        QTest::newRow("unknown reason") << FunnelScanEngine::stopText(QString("unbekannt")) << "";
        QTest::newRow("checkout") << FunnelScanEngine::stopText(QString("checkout"))
                                  << "Halt vor der Zahlung: Checkout erfasst, nichts abgeschickt.";
        // Both figures grow with the steps: 5 steps of 1 to 2 minutes and 3 MB give 5–10 minutes
        // and 15 MB. With video a step counts 10 MB, so 12 steps give 120 MB.
        QTest::newRow("estimate, 5 steps without video")
            << FunnelScanEngine::estimate(5, false)
            << "Dauer etwa 5–10 Min., Platz bis ~15 MB (ca. 1–2 Min. und ~3 MB je Schritt).";
        QTest::newRow("estimate, 12 steps with video")
            << FunnelScanEngine::estimate(12, true)
            << "Dauer etwa 12–24 Min., Platz bis ~120 MB (ca. 1–2 Min. und ~10 MB je Schritt).";
    }
    void engineTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }
};

NUBRIK_TEST(FunnelScanRunTests);
#include "FunnelScanRunTests.moc"
