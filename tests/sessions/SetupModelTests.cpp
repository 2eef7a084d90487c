/*
 * Tests the shared setup model: the watch with its time limit, the connecting of agents with the
 * message it ends in, and the offer made once at launch. Each test starts with a fresh home
 * folder, reloaded defaults and a fake codex on the login path. Connecting goes on after the call
 * returns, so the tests wait until the model is no longer busy and then compare the message and
 * the files. A test that replaces the model's clock has to put the real one back.
 */
#include "CodexTestTools.h"
#include "SavedShell.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/AppEvents.h"
#include "core/Defaults.h"
#include "agents/CodexInstaller.h"
#include "agents/Installer.h"
#include "sessions/Migration.h"
#include "sessions/SetupModel.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTimer>

using namespace CodexTestTools;

namespace {
// The position in this list numbers the hooks: session_start gets key k0 and session_end key k10.
const QStringList kSnakeEvents{"session_start", "user_prompt_submit", "pre_tool_use", "permission_request",
                               "post_tool_use",  "stop",               "subagent_start", "subagent_stop",
                               "pre_compact",    "post_compact",       "session_end"};

// Nubrik's eleven Codex hooks as the fake app server lists them; `hashes` of them carry a hash.
QByteArray listing(int hashes)
{
    QJsonArray hooks;
    for (int i = 0; i < kSnakeEvents.size(); ++i) {
        QJsonObject hook{{"key", "k" + QString::number(i)},
                         {"command", Installer::codexHookCommand()},
                         {"source", "user"},
                         {"trustStatus", "untrusted"},
                         {"eventName", kSnakeEvents[i]}};
        // With 10 the last hook, session_end, stays without a hash; with 11 none does. All are
        // listed as untrusted either way, yet the connect reports success with 11 hashes and a
        // problem with 10.
        if (i < hashes)
            hook["currentHash"] = "sha256:" + QString::number(i);
        hooks.append(hook);
    }
    return QJsonDocument(QJsonObject{{"data", QJsonArray{QJsonObject{{"cwd", TestEnv::home()}, {"hooks", hooks}}}}})
        .toJson(QJsonDocument::Compact);
}

// Claude Code's settings with a hook of version 1, written with escaped slashes as some tools do.
void writeV1ClaudeSettings()
{
    // JSON reads `\/` as a plain slash, so the file has to be parsed: a search of its raw text for
    // the path would find nothing. The text is put together by hand because QJsonDocument writes
    // slashes without the backslash.
    const QByteArray hook = QByteArray(TestEnv::home().toUtf8()).replace("/", "\\/") + "\\/.nubrik\\/nubrik-hook.sh";
    TestEnv::writeFile(Installer::settingsPath(),
                       R"({"hooks":{"Stop":[{"hooks":[{"type":"command","command":")" + hook + R"("}]}]}})");
}
}

class SetupModelTests : public QObject {
    Q_OBJECT
    SavedShell savedShell;

private slots:
    void init()
    {
        TestEnv::freshHome();
        Defaults::shared().reload();
        // A CODEX_HOME of the developer's own would lead Codex's files out of the test's home
        // folder.
        qunsetenv("CODEX_HOME");
        Installer::setReplaceV1(false);
        // Only names the file; connectMessages() writes the hook list into it for each row.
        qputenv("FAKE_CODEX_HOOKS", (TestEnv::home() + "/hooks-list.json").toUtf8());
        useLoginPath(folderWithFakeCodex());
    }

    void cleanupTestCase() { qunsetenv("FAKE_CODEX_HOOKS"); }

    // The clock is moved by hand, so nothing waits for the timer. The second call comes at 100 s
    // and sets the end to 280 s: the tick at 279 s goes on, the one at 281 s stops. Had the first
    // call's limit of 180 s stayed, the tick at 279 s would already have ended the watch.
    void watchRunsUntil180SecondsAfterTheLatestCall()
    {
        SetupModel& model = SetupModel::shared();
        QDateTime clock = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
        model.now = [&clock] { return clock; };
        model.watch();
        QVERIFY(model.watching());
        const QTimer* timer = model.findChild<QTimer*>();
        QCOMPARE(timer->interval(), 4000);

        clock = clock.addSecs(100);
        model.watch();
        // The second call must reuse the running timer; another one would tick alongside it.
        QCOMPARE(model.findChildren<QTimer*>().size(), 1);
        clock = clock.addSecs(179);
        model.tick();
        QVERIFY(model.watching());
        clock = clock.addSecs(2);
        model.tick();
        QVERIFY(!model.watching());
        // The clock above refers to a local variable, so the shared model must let go of it before
        // the test returns.
        model.now = [] { return QDateTime::currentDateTimeUtc(); };
    }

    void connectMessages_data()
    {
        QTest::addColumn<bool>("claude");
        QTest::addColumn<bool>("codex");
        QTest::addColumn<int>("hashes"); // -1: Codex lists none of Nubrik's hooks
        QTest::addColumn<bool>("v1");
        QTest::addColumn<bool>("ownStatusLine");
        QTest::addColumn<QString>("message");
        QTest::newRow("both") << true << true << 11 << false << false << "Claude Code verbunden. Codex verbunden.";
        QTest::newRow("a hook without hash")
            << false << true << 10 << false << false
            << "Codex eingetragen, aber: nicht alle Hooks vertrauenswürdig. Starte Codex einmal und tippe /hooks.";
        QTest::newRow("Codex finds none")
            << false << true << -1 << false << false
            << "Codex eingetragen, aber: Codex findet die NUBRIK-Hooks nicht. Starte Codex einmal und tippe /hooks.";
        QTest::newRow("version 1 replaced")
            << true << false << 11 << true << false
            << "Claude Code verbunden. Version 1 ist getrennt; die alte App kannst du beenden und in den Papierkorb legen.";
        // Version 1 is there but no agent is chosen: the message is set yet empty, and nothing on
        // disk may change hands.
        QTest::newRow("nothing chosen") << false << false << 11 << true << false << "";
        QTest::newRow("own status line kept")
            << true << false << 11 << false << true
            << "Claude Code verbunden. Deine eigene Statuszeile bleibt, darum kommen Limits, Kontext und Kosten von "
               "Claude Code nicht in NUBRIK an.";
    }

    void connectMessages()
    {
        QFETCH(bool, claude);
        QFETCH(bool, codex);
        QFETCH(int, hashes);
        QFETCH(bool, v1);
        QFETCH(bool, ownStatusLine);
        writeFile(TestEnv::home() + "/hooks-list.json", hashes >= 0 ? listing(hashes) : QByteArray(R"({"data":[]})"));
        if (v1)
            writeV1ClaudeSettings();
        if (ownStatusLine)
            writeFile(Installer::settingsPath(), R"({"statusLine":{"type":"command","command":"~/bin/my-status"}})");
        // Kept to show further down that Claude Code's settings stay byte for byte the same when
        // only Codex or nothing is connected.
        const QByteArray settingsBefore = readFile(Installer::settingsPath());

        SetupModel& model = SetupModel::shared();
        QSignalSpy changed(&model, &SetupModel::changed);
        model.connectAgents(claude, codex);
        // The call returns while the work is still going on. The message of the row before must be
        // gone by then, as the model is shared between rows.
        QVERIFY(model.hookBusy());
        QCOMPARE(model.hookMessage(), std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(!model.hookBusy(), 20000);
        QTEST(*model.hookMessage(), "message");
        QCOMPARE(model.claudeHooks(), claude);
        QCOMPARE(model.codexHooks(), codex);
        QVERIFY(!Installer::replaceV1());
        // The hooks file is there whenever Codex was chosen, even in the rows whose message
        // reports a problem: the entries stay and the user finishes the job in Codex.
        QCOMPARE(QFileInfo::exists(CodexInstaller::hooksPath()), codex);
        // Version 1's command follows only when an agent was connected.
        QCOMPARE(QFileInfo(Migration::v1CommandLink()).isSymLink(), v1 && (claude || codex));
        if (!claude)
            QCOMPARE(readFile(Installer::settingsPath()), settingsBefore);
    }

    // A settings file the installer must not touch: its error is the message, the switch goes off.
    void aFailingInstallerLeavesReplaceV1Off()
    {
        writeFile(Installer::settingsPath(), "{ kaputt");
        SetupModel& model = SetupModel::shared();
        model.connectAgents(true, false);
        QTRY_VERIFY_WITH_TIMEOUT(!model.hookBusy(), 20000);
        QVERIFY(model.hookMessage()->startsWith("Claude Code: "));
        // Something has to follow the prefix, or the user would learn that it failed but not why.
        QVERIFY(model.hookMessage()->size() > QString("Claude Code: ").size());
        QVERIFY(!Installer::replaceV1());
        // The unreadable file is left as it was, so the user can still repair it.
        QCOMPARE(readFile(Installer::settingsPath()), QByteArray("{ kaputt"));
    }

    void launchOffersOncePerUserOnADisplay()
    {
        QSignalSpy open(&AppEvents::shared(), &AppEvents::openSetupAssistant);
        // Without a display nothing is offered and nothing is stored, so the one offer is kept for
        // a launch that has one.
        QVERIFY(!SetupModel::offerAtLaunch(false));
        QVERIFY(!Defaults::shared().stored(SetupModel::kDidOfferInstall));

        QVERIFY(SetupModel::offerAtLaunch(true));
        QCOMPARE(open.size(), 0); // after the launch, not during it
        QTRY_COMPARE(open.size(), 1);
        QCOMPARE(open.first().first().toString(), QString());
        QVERIFY(Defaults::shared().boolValue(SetupModel::kDidOfferInstall));

        QVERIFY(!SetupModel::offerAtLaunch(true));
        // Gives a wrongly queued second signal the time to arrive before the count is compared.
        QTest::qWait(50);
        QCOMPARE(open.size(), 1);
    }

    void noOfferWhileOneAgentIsConnected()
    {
        Installer::install();
        QVERIFY(!SetupModel::offerAtLaunch(true));
        // The offer is not used up: as nothing was stored, a later launch without a connected
        // agent can still make it.
        QVERIFY(!Defaults::shared().stored(SetupModel::kDidOfferInstall));
    }
};

NUBRIK_TEST(SetupModelTests);
#include "SetupModelTests.moc"
