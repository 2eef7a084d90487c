/*
 * Checks the command that installs the hooks into a throw-away CODEX_HOME and asks Codex twice
 * whether it sees and trusts them. Each test prepares the answer of a fake app server with
 * listing(), hands it over through environment(), starts the program and compares exit status,
 * printed lines and hooks.json. The same command string has to appear in the prepared answer, in
 * the arguments and in the written file.
 */
#include "NubrikRun.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/CodexInstaller.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
const QString kMissingHome = QStringLiteral("CODEX_HOME fehlt – abgebrochen, damit ~/.codex unberührt bleibt.");
// The number of names here is the 11 in the expected texts below.
const QStringList kSnakeEvents{"session_start", "user_prompt_submit", "pre_tool_use", "permission_request",
                               "post_tool_use",  "stop",               "subagent_start", "subagent_stop",
                               "pre_compact",    "post_compact",       "session_end"};

// The fake app server lists eleven user hooks running `command`, each with that trust status;
// without a hash Codex cannot be told to trust them.
QByteArray listing(const QString& command, const QString& status, bool hashed)
{
    QJsonArray hooks;
    for (const QString& event : kSnakeEvents) {
        // The key follows the event, for example "hooks.json:stop:1:0", so no two hooks share one.
        QJsonObject hook{{"key", "hooks.json:" + event + ":1:0"}, {"eventName", event}, {"command", command},
                         {"source", "user"}, {"trustStatus", status}};
        if (hashed)
            hook.insert("currentHash", "sha256:" + event);
        // An empty status lists no hooks at all, which plays the case where Codex does not find
        // them.
        if (!status.isEmpty())
            hooks.append(hook);
    }
    const QJsonObject result{{"data", QJsonArray{QJsonObject{{"cwd", TestEnv::home()}, {"hooks", hooks}}}}};
    return QJsonDocument(result).toJson(QJsonDocument::Compact);
}
}

// `nubrik --codex-hooks-test <command>` against the fake Codex app server.
class CodexHooksTestTests : public QObject {
    Q_OBJECT
    QString codexHome;
    QString command;

    // The login shell finds the fake `codex` of the fixtures and nothing else of interest.
    QHash<QString, QString> environment(const QByteArray& hooks) const
    {
        const QString listed = TestEnv::home() + "/hooks-list.json";
        TestEnv::writeFile(listed, hooks);
        const QString path = TestEnv::fixture("bin") + ":/usr/bin:/bin";
        // The script drops its first argument, the shell option, and runs the second as the
        // command with the replaced PATH. The fixture folder comes first there, so the fake
        // `codex` wins over an installed one.
        const QString shell = TestEnv::writeScript("login-shell", "#!/bin/sh\nPATH='" + path.toUtf8() + "'\n/bin/sh -c \"$2\"\n");
        // FAKE_CODEX_HOOKS leads the fake server to the listing written above.
        return {{"SHELL", shell}, {"CODEX_HOME", codexHome}, {"FAKE_CODEX_HOOKS", listed}};
    }

private slots:
    void init()
    {
        TestEnv::freshHome();
        // Only the path is set, the folder is not created; a later test relies on it not existing.
        // Both strings contain the home's path and therefore follow freshHome().
        codexHome = TestEnv::home() + "/codex-wegwerf";
        // The quotes keep the script path in one piece for a shell, even if the home contains
        // spaces.
        command = "'" + TestEnv::home() + "/.nubrik2/nubrik-hook.sh' --agent codex";
    }

    void reportsBothPasses_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("hashed");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("exit");
        QTest::newRow("trusted") << "trusted" << true << "eigene Hooks: 11 vertrauenswürdig: 11 Fehler: –"
                                 << "zweiter Durchlauf: eigene 11 vertrauenswürdig 11 OK" << 0;
        // Untrusted at first, but with hashes, so the run can write the trust itself and ends like
        // the row above.
        QTest::newRow("trust written") << "untrusted" << true << "eigene Hooks: 11 vertrauenswürdig: 11 Fehler: –"
                                       << "zweiter Durchlauf: eigene 11 vertrauenswürdig 11 OK" << 0;
        // Without hashes trust cannot be written: all 11 hooks are found and none is trusted. As
        // there is no error text to print, the second line ends in "?", and the status is 1.
        QTest::newRow("untrusted") << "untrusted" << false << "eigene Hooks: 11 vertrauenswürdig: 0 Fehler: –"
                                   << "zweiter Durchlauf: eigene 11 vertrauenswürdig 0 ?" << 1;
        // Here an error text exists, and it takes the place of both the dash and the "?".
        QTest::newRow("none listed") << "" << true
                                     << "eigene Hooks: 0 vertrauenswürdig: 0 Fehler: Codex findet die NUBRIK-Hooks nicht."
                                     << "zweiter Durchlauf: eigene 0 vertrauenswürdig 0 Codex findet die NUBRIK-Hooks nicht."
                                     << 1;
    }

    void reportsBothPasses()
    {
        QFETCH(QString, status);
        QFETCH(bool, hashed);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, exit);
        const NubrikRun run = NubrikRun::start({"--codex-hooks-test", command}, environment(listing(command, status, hashed)));
        QVERIFY2(run.status == exit, run.report());
        // Exactly two lines, one for each pass; the first also names the file that was written.
        QCOMPARE(run.lines, (QStringList{"hooks.json: " + codexHome + "/hooks.json " + first, second}));
        // The entries went into the throw-away home, each running the given command.
        const QJsonObject written = QJsonDocument::fromJson(TestEnv::readBytes(codexHome + "/hooks.json")).object();
        // Holds in the failing rows too: the entries are written before Codex is asked about them.
        QCOMPARE(written["hooks"].toObject().size(), qsizetype(CodexInstaller::events.size()));
        QCOMPARE(written["hooks"]["Stop"][0]["hooks"][0]["command"].toString(), command);
    }

    // An empty CODEX_HOME means ~/.codex to Codex: it is as good as none.
    void withoutCodexHomeNothingIsWritten_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("missing") << QString();
        QTest::newRow("empty") << QString("");
    }

    void withoutCodexHomeNothingIsWritten()
    {
        QFETCH(QString, value);
        QHash<QString, QString> changes = environment(listing(command, "trusted", true));
        // Replaces the value that environment() has set; the rest, including a listing that would
        // succeed, stays the same.
        changes.insert("CODEX_HOME", value);
        const NubrikRun run = NubrikRun::start({"--codex-hooks-test", command}, changes);
        QVERIFY2(run.status == 2, run.report());
        // The message is the only output: the run stops before either pass.
        QCOMPARE(run.lines, QStringList{kMissingHome});
        // Neither the user's default folder nor the throw-away one may appear.
        QVERIFY(!QFileInfo::exists(TestEnv::home() + "/.codex"));
        QVERIFY(!QFileInfo::exists(codexHome));
    }

    void brokenHookFileStaysAsItIs()
    {
        // Cut off in the middle of an object, so it cannot be parsed and merged with the new
        // entries.
        const QByteArray broken = "{ \"hooks\": kaputt";
        TestEnv::writeFile(codexHome + "/hooks.json", broken);
        const NubrikRun run = NubrikRun::start({"--codex-hooks-test", command}, environment(listing(command, "trusted", true)));
        QVERIFY2(run.status == 1, run.report());
        // A single line: after this error there is no second pass.
        QCOMPARE(run.lines, QStringList{"Fehler: " + codexHome + "/hooks.json ist kein gültiges JSON – nichts geändert."});
        // Compared byte by byte, so even rewriting the file in another format would fail.
        QCOMPARE(TestEnv::readBytes(codexHome + "/hooks.json"), broken);
    }
};

NUBRIK_TEST(CodexHooksTestTests);
#include "CodexHooksTestTests.moc"
