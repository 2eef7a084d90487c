/*
 * Drives the voice bridge against fake programs that are found through a fake login shell and
 * steered by environment variables. A test usually links the tools into a folder, starts the fake
 * app, lets a refresh settle and then checks status, widget text and the number of tool calls in
 * the log. The bridge is one shared object, so the setup before each test resets home, variables,
 * links and watching. Time comes from a clock the tests move by hand, while processes run in real
 * time and are waited for.
 */
#include "RunningApp.h"
#include "SavedShell.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/AgentEnv.h"
#include "widget/VoiceBridge.h"
#include "core/AppHome.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Upper limit for a wait; the polling checks go on as soon as their condition holds.
constexpr int kWaitMs = 10000;

// Builds the whole status a test expects. Fields not given stay empty, so a comparison also fails
// when the bridge keeps an old model, version or problem.
VoiceBridge::Status status(VoiceState::Kind kind, const QString& model = {}, const QString& version = {},
                           const QString& problem = {})
{
    VoiceBridge::Status result;
    result.state = VoiceState{kind, problem};
    result.model = model;
    result.version = version;
    return result;
}
}

// The voice app bridge against the fake "nb-voice" and "tolvo" in tests/fixtures/voice: how the
// tool's answer is read, when the tool is asked, captures, and the widget's voice fact.
class VoiceBridgeTests : public QObject {
    Q_OBJECT
    SavedShell savedShell;
    QTemporaryDir folder;
    QProcess app;
    // Milliseconds the bridge sees as the current time. It stands still unless a test adds to it,
    // and it is not set back between tests, so it only runs forward.
    qint64 clock = 1'000'000;

    QString toolLog() const { return TestEnv::home() + "/tolvo.log"; }
    // Counts calls by the command text in the fake tool's log, so it sees what really ran and not
    // what the bridge believes.
    int statusCalls() const { return int(TestEnv::readText(toolLog()).count(QStringLiteral("status --json"))); }

    // The login shell's search path holds `tools` from the fixtures.
    void installOnPath(const QStringList& tools)
    {
        // An empty list links nothing, which leaves a search path without the voice tools.
        for (const QString& tool : tools)
            QFile::link(TestEnv::fixture("voice/" + tool), folder.filePath(tool));
        // The fake shell ignores its arguments and prints the search path between markers, with
        // the test folder first and then /usr/bin and /bin.
        const QByteArray script = "#!/bin/sh\nprintf '__NBPATH__%s__' '" + folder.path().toUtf8() + ":/usr/bin:/bin'\n";
        // Links and SHELL are in place before the new probe is asked for, so it meets the complete
        // setup.
        qputenv("SHELL", TestEnv::writeScript("login-shell", script).toUtf8());
        SavedShell::probeAnew();
    }

    void startApp()
    {
        // Starts the app through its link in the folder, so installOnPath must have linked it
        // first. A started process is not yet one the bridge recognises, hence the second wait.
        app.start(folder.filePath("nb-voice"), {});
        QVERIFY(app.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(VoiceBridge::isRunning(), kWaitMs);
    }

    void answerWith(const QByteArray& json)
    {
        // Hands the tool its answer through a file named in the environment, which child processes
        // inherit. It holds until the next call or until init unsets the variable.
        const QString file = TestEnv::home() + "/status.json";
        TestEnv::writeFile(file, json);
        qputenv("TOLVO_FAKE_STATUS", file.toUtf8());
    }

    // A refresh that has answered: the next one starts anew.
    void settle(VoiceBridge& bridge, const VoiceBridge::Status& expected)
    {
        bridge.refresh();
        // Both conditions are needed: the expected status may already stand from before while a
        // query runs, and an idle bridge alone says nothing about the answer.
        QTRY_VERIFY_WITH_TIMEOUT(!bridge.querying() && bridge.status() == expected, kWaitMs);
    }

private slots:
    void init()
    {
        // Comes first, because the log path set next lies inside the home.
        TestEnv::freshHome();
        qputenv("TOLVO_FAKE_LOG", toolLog().toUtf8());
        qunsetenv("TOLVO_FAKE_STATUS");
        qunsetenv("TOLVO_FAKE_TEXT");
        qunsetenv("TOLVO_FAKE_SLEEP");
        // Removes the links and not the fixtures behind them. QDir::System also lists links whose
        // target is gone.
        for (const QString& name : QDir(folder.path()).entryList(QDir::Files | QDir::System))
            QFile::remove(folder.filePath(name));
        // The function captures this object, so cleanup has to replace it before the object goes
        // away.
        VoiceBridge::seams().nowMs = [this] { return clock; };
        VoiceBridge::shared().setWatching(false);
    }

    void cleanup()
    {
        app.kill();
        app.waitForFinished();
        VoiceBridge::seams().nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    }

    void parse_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<bool>("understood");
        QTest::addColumn<QString>("label");
        QTest::newRow("the example") << QByteArray(R"({"app_version":"3.4.0","capture":{"state":"idle","pending_jobs":0},"permissions":{"ready":true},"model":{"name":"W"}})")
                                     << true << "Bereit · W";
        QTest::newRow("no model") << QByteArray(R"({"capture":{"state":"idle"}})") << true << "Bereit";
        QTest::newRow("a letter") << QByteArray("x") << false << "";
        // Valid JSON without a capture part counts as not understood, even with version and model
        // present.
        QTest::newRow("no capture") << QByteArray(R"({"app_version":"3.4.0","permissions":{"ready":true},"model":{"name":"W"}})")
                                    << false << "";
        QTest::newRow("recording, jobs pending") << QByteArray(R"({"capture":{"state":"recording","pending_jobs":2}})") << true
                                                 << "Hört zu …";
        // A state text other than idle reads as recording.
        QTest::newRow("any other state") << QByteArray(R"({"capture":{"state":"busy"}})") << true << "Hört zu …";
        QTest::newRow("idle with jobs") << QByteArray(R"({"capture":{"state":"idle","pending_jobs":2}})") << true << "Schreibt …";
        // Values of the wrong type are passed over: the number as state and the text "2" as job
        // count leave an idle status with no jobs.
        QTest::newRow("state not text") << QByteArray(R"({"capture":{"state":3,"pending_jobs":"2"}})") << true << "Bereit";
        // Missing permission outranks the recording state.
        QTest::newRow("not ready") << QByteArray(R"({"capture":{"state":"recording"},"permissions":{"ready":false}})") << true
                                   << "Mikrofon oder Bedienungshilfen nicht freigegeben";
        // Only a real Boolean false means not ready; the text "nein" does not.
        QTest::newRow("ready not a Boolean") << QByteArray(R"({"capture":{},"permissions":{"ready":"nein"}})") << true << "Bereit";
    }
    void parse()
    {
        QFETCH(QByteArray, output);
        QFETCH(bool, understood);
        QFETCH(QString, label);
        const auto parsed = VoiceBridge::parse(output);
        QCOMPARE(parsed.has_value(), understood);
        if (parsed)
            QCOMPARE(parsed->label(), label);
    }

    // Not installed, installed but closed (without asking the tool), running, and answering
    // nonsense; the widget says "", "aus" and "an".
    void refreshFollowsTheApp()
    {
        VoiceBridge& bridge = VoiceBridge::shared();
        installOnPath({});
        settle(bridge, status(VoiceState::Kind::missing));
        QCOMPARE(bridge.widgetVoice(), QString());

        installOnPath({"nb-voice", "tolvo"});
        settle(bridge, status(VoiceState::Kind::off));
        QCOMPARE(bridge.widgetVoice(), QString("aus"));
        QCOMPARE(statusCalls(), 0);

        startApp();
        settle(bridge, status(VoiceState::Kind::idle, "W", "3.4.0"));
        QCOMPARE(bridge.status().label(), QString("Bereit · W"));
        QCOMPARE(bridge.widgetVoice(), QString("an"));

        answerWith(R"({"capture":{"state":"idle","pending_jobs":1}})");
        // This answer names neither model nor version, so the expected status has both empty: the
        // earlier "W" and "3.4.0" must be gone.
        settle(bridge, status(VoiceState::Kind::working));
        QCOMPARE(bridge.status().label(), QString("Schreibt …"));
        answerWith("x");
        settle(bridge, status(VoiceState::Kind::problem, {}, {}, "Antwortet nicht"));
        QCOMPARE(bridge.status().label(), QString("Antwortet nicht"));

        app.kill();
        app.waitForFinished();
        // Counted after the app has ended, so the refresh that follows must add no call.
        const int asked = statusCalls();
        settle(bridge, status(VoiceState::Kind::off));
        QCOMPARE(statusCalls(), asked);
    }

    // Unwatched the tool is asked about every 8 s, watched at every tick, never while the app
    // is not running.
    void pollsByWatching()
    {
        VoiceBridge& bridge = VoiceBridge::shared();
        installOnPath({"nb-voice", "tolvo"});
        startApp();
        settle(bridge, status(VoiceState::Kind::idle, "W", "3.4.0"));
        const int start = statusCalls();
        // The clock has not moved since the settled refresh. Five ticks stay below the unwatched
        // interval, and the sixth one after the loop reaches it.
        for (int tick = 0; tick < 5; ++tick) {
            clock += VoiceBridge::kTickMs;
            bridge.tick();
        }
        // Rules out a query that has started but not yet written to the log, which the count alone
        // would miss.
        QVERIFY(!bridge.querying());
        QCOMPARE(statusCalls(), start);
        clock += VoiceBridge::kTickMs;
        bridge.tick();
        QTRY_COMPARE_WITH_TIMEOUT(statusCalls(), start + 1, kWaitMs);

        QTRY_VERIFY_WITH_TIMEOUT(!bridge.querying(), kWaitMs);
        // Switching to watched asks at once, without a tick or any time passing: that is call
        // start + 2.
        bridge.setWatching(true);
        QTRY_COMPARE_WITH_TIMEOUT(statusCalls(), start + 2, kWaitMs);
        for (int tick = 1; tick <= 3; ++tick) {
            // Each query must end before the next tick, so that every tick can lead to its own
            // call: start + 3, + 4 and + 5.
            QTRY_VERIFY_WITH_TIMEOUT(!bridge.querying(), kWaitMs);
            clock += VoiceBridge::kTickMs;
            bridge.tick();
            QTRY_COMPARE_WITH_TIMEOUT(statusCalls(), start + 2 + tick, kWaitMs);
        }

        app.kill();
        app.waitForFinished();
        // The comma expression ticks on every poll, so the bridge gets repeated chances to notice
        // that the app has ended.
        QTRY_COMPARE_WITH_TIMEOUT((bridge.tick(), bridge.status().state.kind), VoiceState::Kind::off, kWaitMs);
        const int off = statusCalls();
        for (int tick = 0; tick < 3; ++tick) {
            QTRY_VERIFY_WITH_TIMEOUT(!bridge.querying(), kWaitMs);
            // Each step passes even the long interval, so time cannot be the reason that no call
            // is made.
            clock += VoiceBridge::kUnwatchedMs + 1;
            bridge.tick();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!bridge.querying(), kWaitMs);
        QCOMPARE(statusCalls(), off);
    }

    // One capture at a time; its trimmed text reaches a receiver that still exists.
    void captureHandsTextBack()
    {
        VoiceBridge& bridge = VoiceBridge::shared();
        installOnPath({"nb-voice", "tolvo"});
        startApp();
        settle(bridge, status(VoiceState::Kind::idle, "W", "3.4.0"));
        qputenv("TOLVO_FAKE_TEXT", "  Idee aus der Stimme \n");
        // Keeps the first capture running long enough for the second request to arrive during it.
        qputenv("TOLVO_FAKE_SLEEP", "0.5");
        QObject receiver;
        QStringList texts;
        bridge.capture(&receiver, [&](const QString& text) { texts << text; });
        QVERIFY(bridge.capturing());
        // Comes while the first is running and must be dropped; otherwise a text starting with
        // "zweite" would join the list.
        bridge.capture(&receiver, [&](const QString& text) { texts << "zweite " + text; });
        QTRY_COMPARE_WITH_TIMEOUT(texts, QStringList{"Idee aus der Stimme"}, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!bridge.capturing(), kWaitMs);
        QCOMPARE(TestEnv::readText(toolLog()).count("dictation start --print"), 1);

        auto gone = std::make_unique<QObject>();
        bool called = false;
        bridge.capture(gone.get(), [&](const QString&) { called = true; });
        // The receiver goes while the tool still sleeps. The capture has to end all the same, but
        // its callback must not run.
        gone.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!bridge.capturing(), kWaitMs);
        QVERIFY(!called);
    }

    // The running app's "widget.json" follows the voice app.
    void widgetFileFollowsTheRunningApp()
    {
        installOnPath({"nb-voice", "tolvo"});
        startApp();
        RunningApp nubrik;
        QProcessEnvironment extra;
        // Passes on the fake login shell, so the separate app process finds the same linked tools.
        extra.insert("SHELL", qEnvironmentVariable("SHELL"));
        QVERIFY(nubrik.start(extra));
        const QString widget = AppHome::supportDir() + "/widget.json";
        // Reads the file anew on each poll. Absent or incomplete JSON gives an empty text, so the
        // wait just goes on.
        auto voice = [&] { return QJsonDocument::fromJson(TestEnv::readBytes(widget)).object().value("voice").toString(); };
        QTRY_COMPARE_WITH_TIMEOUT(voice(), QString("an"), 20000);
        app.kill();
        app.waitForFinished();
        QTRY_COMPARE_WITH_TIMEOUT(voice(), QString("aus"), 30000);
    }
};

NUBRIK_TEST(VoiceBridgeTests);
#include "VoiceBridgeTests.moc"
