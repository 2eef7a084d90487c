/*
 * Runs CodexInstaller::trust against a fake app server and checks both the result it returns and
 * the requests it sends. Environment variables steer the fake: one names the file with the hook
 * list it answers, another the log it writes requests to, one JSON object per line. A typical test
 * writes the list, calls trust, then reads the log back to see what was asked and which hooks were
 * written. Paths and a clean log come from the per-test setup, so the helpers work only after it
 * has run.
 */
#include "CodexTestTools.h"
#include "SavedShell.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/CodexInstaller.h"
#include "agents/Installer.h"

#include <QJsonArray>

using namespace CodexTestTools;

namespace {
// The position in this list is the index appHooks passes to its status function, so reordering it
// changes which events a row marks as trusted or managed. Its length is the 11 in the expected
// results.
const QStringList kSnakeEvents{"session_start", "user_prompt_submit", "pre_tool_use", "permission_request",
                               "post_tool_use",  "stop",               "subagent_start", "subagent_stop",
                               "pre_compact",    "post_compact",       "session_end"};

// For example, keyOf("stop", 1) gives the hooks path followed by ":stop:1:0".
QString keyOf(const QString& event, int group)
{
    return CodexInstaller::hooksPath() + ":" + event + ":" + QString::number(group) + ":0";
}

// The hash is derived from the key alone, so building the same hook twice in one run gives equal
// objects. requestsInOrder depends on that when it rebuilds the expected trust map.
QJsonObject listedHook(const QString& key, const QString& command, const QString& trustStatus,
                       const QString& source = "user")
{
    return {{"key", key},
            {"command", command},
            {"source", source},
            {"trustStatus", trustStatus},
            {"currentHash", "sha256:" + QString::number(qHash(key), 16)}};
}

// Nubrik's eleven hooks as Codex lists them; `status(i)` gives each one's trust.
template <typename Status>
QJsonArray appHooks(Status status)
{
    // Group 1 in these keys lets a test spot a wrongly trusted lookalike from group 0 by its key
    // ending.
    QJsonArray hooks;
    for (int i = 0; i < kSnakeEvents.size(); ++i)
        hooks.append(listedHook(keyOf(kSnakeEvents[i], 1), Installer::codexHookCommand(), status(i)));
    return hooks;
}

QJsonArray untrusted()
{
    return appHooks([](int) { return QString("untrusted"); });
}

// Hooks that look like Nubrik's but are not what it wrote.
QJsonArray lookalikes()
{
    // Each entry fails on something different: the first runs another command, the second comes
    // from a project, the third has a stray "x" after its key, and the fourth has a key without
    // the usual form plus an event name outside kSnakeEvents.
    const QString app = Installer::codexHookCommand();
    QJsonObject eventByName = listedHook("opaque-key", app, "untrusted");
    eventByName["eventName"] = "notification";
    return {listedHook(keyOf("stop", 0), "'" + TestEnv::home() + "/.nubrik2/eigenes.sh'", "untrusted"),
            listedHook(keyOf("pre_tool_use", 0), app, "untrusted", "project"),
            listedHook(keyOf("user_prompt_submit", 2) + "x", app, "untrusted"),
            eventByName};
}

QJsonArray joined(QJsonArray first, const QJsonArray& second)
{
    for (const QJsonValue value : second)
        first.append(value);
    return first;
}

QJsonObject listResult(const QJsonArray& hooks)
{
    // Codex answers per folder; the hooks may come in more than one entry.
    const QJsonArray head = QJsonArray::fromVariantList(hooks.toVariantList().mid(0, 4));
    // Eleven hooks split into four and seven, so reading just the first entry would miss most of
    // them. With four or fewer, this list is empty.
    const QJsonArray rest = QJsonArray::fromVariantList(hooks.toVariantList().mid(4));
    return {{"data", QJsonArray{QJsonObject{{"cwd", TestEnv::home()}, {"hooks", head}},
                                QJsonObject{{"cwd", "/elsewhere"}, {"hooks", rest}, {"warnings", QJsonArray{}}}}}};
}

QList<QJsonObject> requestLines(const QString& log)
{
    QList<QJsonObject> lines;
    for (const QByteArray& line : readFile(log).split('\n')) {
        // The piece after the last newline is empty, and so is the single piece of a missing log;
        // skipping them makes a missing log an empty list.
        if (!line.isEmpty())
            lines.append(QJsonDocument::fromJson(line).object());
    }
    return lines;
}

// The trust map of the "config/batchWrite" request, when there was one.
std::optional<QJsonObject> writtenTrust(const QString& log)
{
    for (const QJsonObject& line : requestLines(log)) {
        if (line["method"] == QString("config/batchWrite"))
            return line["params"]["edits"][0]["value"].toObject();
    }
    // No write at all stays distinct from a write with an empty map.
    return std::nullopt;
}

using Result = CodexInstaller::TrustResult;
}

// QTest needs the type registered to hold it in a data column, and the macro has to stand at
// global scope.
Q_DECLARE_METATYPE(CodexInstaller::TrustResult)

class CodexTrustTests : public QObject {
    Q_OBJECT
    SavedShell savedShell;
    QString log;
    // The setup fixes this path but does not delete the file, so a test that depends on the list
    // has to write it before asking.
    QString hooksFile;

    void listHooks(const QJsonArray& hooks)
    {
        writeFile(hooksFile, QJsonDocument(listResult(hooks)).toJson(QJsonDocument::Compact));
    }
    // Naming the program directly bypasses the lookup on the login path, which the setup makes
    // fail.
    Result trustThroughFake(double timeout = 30)
    {
        return CodexInstaller::trust(TestEnv::fixture("bin/codex-appserver"), timeout);
    }

private slots:
    // One home for the class: the rows of the data functions name its paths.
    void initTestCase()
    {
        TestEnv::freshHome();
        qunsetenv("CODEX_HOME");
    }
    void init()
    {
        // failedWrite leaves its variable set, so without this the next test would inherit a
        // failing write.
        for (const char* name : {"FAKE_CODEX_SILENT", "FAKE_CODEX_WRITE", "FAKE_CODEX_WRITE_ERROR"})
            qunsetenv(name);
        log = TestEnv::home() + "/requests";
        hooksFile = TestEnv::home() + "/hooks-list.json";
        QFile::remove(log);
        qputenv("FAKE_CODEX_LOG", log.toUtf8());
        qputenv("FAKE_CODEX_HOOKS", hooksFile.toUtf8());
        useLoginPath(missingFolder());
    }
    void cleanupTestCase()
    {
        for (const char* name : {"FAKE_CODEX_LOG", "FAKE_CODEX_HOOKS", "FAKE_CODEX_SILENT", "FAKE_CODEX_WRITE",
                                 "FAKE_CODEX_WRITE_ERROR"})
            qunsetenv(name);
    }

    void requestsInOrder()
    {
        listHooks(untrusted());
        // Read the result as hooks recognised, hooks trusted afterwards, and the error text if
        // there is one.
        QCOMPARE(trustThroughFake(), (Result{11, 11, std::nullopt}));

        const QList<QJsonObject> lines = requestLines(log);
        QCOMPARE(lines.size(), 4);
        const QJsonObject clientInfo{{"name", "nubrik"}, {"title", "NUBRIK"}, {"version", "dev"}};
        // Requests are numbered 1, 2 and 3; the "initialized" notification between them carries no
        // id, as JSON-RPC expects no answer to it.
        QCOMPARE(lines[0], (QJsonObject{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"},
                                        {"params", QJsonObject{{"clientInfo", clientInfo}}}}));
        QCOMPARE(lines[1], (QJsonObject{{"jsonrpc", "2.0"}, {"method", "initialized"}}));
        QCOMPARE(lines[2], (QJsonObject{{"jsonrpc", "2.0"}, {"id", 2}, {"method", "hooks/list"},
                                        {"params", QJsonObject{{"cwds", QJsonArray{TestEnv::home()}}}}}));
        QJsonObject trustMap;
        for (const QJsonValue hook : untrusted())
            trustMap[hook["key"].toString()] = QJsonObject{{"trusted_hash", hook["currentHash"]}};
        const QJsonObject edit{{"keyPath", "hooks.state"}, {"mergeStrategy", "upsert"}, {"value", trustMap}};
        QCOMPARE(lines[3], (QJsonObject{{"jsonrpc", "2.0"}, {"id", 3}, {"method", "config/batchWrite"},
                                        {"params", QJsonObject{{"edits", QJsonArray{edit}}, {"reloadUserConfig", true}}}}));

        // Codex reads the hooks file Nubrik writes, and runs in the home folder.
        const QByteArray env = readFile(log + ".env");
        // The newline closes the match, so a longer path that merely starts with the home folder
        // does not pass.
        QVERIFY(env.contains("CODEX_HOME=" + CodexInstaller::home().toUtf8() + "\n"));
        QVERIFY(env.contains("PWD=" + TestEnv::home().toUtf8() + "\n"));
    }

    void trustsOnlyWhatNubrikWrote_data()
    {
        QTest::addColumn<QJsonArray>("hooks");
        QTest::addColumn<Result>("expected");
        QTest::addColumn<int>("written");  // keys in the trust write; -1: no write

        QTest::newRow("all trusted already")
            << appHooks([](int) { return QString("trusted"); }) << Result{11, 11, std::nullopt} << -1;
        // Indices 0 to 2 are trusted and 3 is managed, which leaves the seven modified hooks, 4 to
        // 10, to be written.
        QTest::newRow("some trusted or managed")
            << appHooks([](int i) { return i < 3 ? QString("trusted") : i == 3 ? QString("managed") : QString("modified"); })
            << Result{11, 11, std::nullopt} << 7;
        // The four lookalikes fill the first folder entry of the answer, and all the real hooks
        // land in the second.
        QTest::newRow("lookalikes left alone")
            << joined(lookalikes(), untrusted()) << Result{11, 11, std::nullopt} << 11;
        QTest::newRow("only lookalikes")
            << lookalikes() << Result{0, 0, QString("Codex findet die NUBRIK-Hooks nicht.")} << -1;
        QTest::newRow("nothing listed")
            << QJsonArray{} << Result{0, 0, QString("Codex findet die NUBRIK-Hooks nicht.")} << -1;

        // A hook without a hash is still recognised but cannot be trusted: 11 found, 10 written,
        // and no error reported.
        QJsonArray withoutHash = untrusted();
        QJsonObject first = withoutHash[0].toObject();
        first.remove("currentHash");
        withoutHash[0] = first;
        QTest::newRow("one without hash") << withoutHash << Result{11, 10, std::nullopt} << 10;

        // These keys, "k0" to "k10", say nothing about the event, so recognition has to rest on
        // eventName.
        QJsonArray byEventName;
        for (int i = 0; i < kSnakeEvents.size(); ++i) {
            QJsonObject hook = listedHook("k" + QString::number(i), Installer::codexHookCommand(), "untrusted");
            hook["eventName"] = kSnakeEvents[i];
            byEventName.append(hook);
        }
        QTest::newRow("events named") << byEventName << Result{11, 11, std::nullopt} << 11;
    }
    void trustsOnlyWhatNubrikWrote()
    {
        QFETCH(QJsonArray, hooks);
        QFETCH(Result, expected);
        QFETCH(int, written);
        listHooks(hooks);
        QCOMPARE(trustThroughFake(), expected);
        const auto trustMap = writtenTrust(log);
        QCOMPARE(trustMap ? int(trustMap->size()) : -1, written);
        if (trustMap) {
            // The three conditions match the key endings of the lookalikes; real keys end in
            // ":1:0" or in a "k" number.
            for (const QString& key : trustMap->keys())
                QVERIFY2(!key.endsWith(":0:0") && !key.endsWith("x") && key != "opaque-key", qPrintable(key));
        }
    }

    void failedWrite_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("error");
        // A bad status yields a fixed message, while an error answer has its own text passed on.
        QTest::newRow("status not ok") << QByteArray("FAKE_CODEX_WRITE") << QByteArray("{\"status\":\"failed\"}")
                                       << "Codex hat das Vertrauen nicht gespeichert.";
        QTest::newRow("error answer") << QByteArray("FAKE_CODEX_WRITE_ERROR")
                                      << QByteArray("config.toml ist schreibgeschützt")
                                      << "config.toml ist schreibgeschützt";
    }
    void failedWrite()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        QFETCH(QString, error);
        qputenv(variable, value);
        // Two hooks were trusted beforehand, so the count stays at 2 when the write for the other
        // nine fails.
        listHooks(appHooks([](int i) { return i < 2 ? QString("trusted") : QString("untrusted"); }));
        QCOMPARE(trustThroughFake(), (Result{11, 2, error}));
    }

    void codexCannotBeAsked()
    {
        QCOMPARE(CodexInstaller::trust(), (Result{0, 0, QString("Codex ist nicht installiert.")}));
        QCOMPARE(CodexInstaller::trust(TestEnv::home() + "/fehlt/codex", 30),
                 (Result{0, 0, QString("Codex ließ sich nicht starten.")}));

        // A program that starts and exits without a word gives the same message as one that stays
        // silent until the timeout.
        const QString ends = TestEnv::writeScript("codex", "#!/bin/sh\nexit 0\n");
        QCOMPARE(CodexInstaller::trust(ends, 30), (Result{0, 0, QString("Codex antwortet nicht.")}));
        qputenv("FAKE_CODEX_SILENT", "1");
        QCOMPARE(trustThroughFake(0.5), (Result{0, 0, QString("Codex antwortet nicht.")}));
        qunsetenv("FAKE_CODEX_SILENT");

        // This is valid JSON but no list, so trust has to stop before it writes anything.
        writeFile(hooksFile, "\"keine Liste\"");
        QCOMPARE(trustThroughFake(), (Result{0, 0, QString("Codex hat keine Hook-Liste geliefert.")}));
        QVERIFY(!writtenTrust(log));
    }

    void foundOnTheSearchPath()
    {
        // This also forgets earlier lookups, so the failed one from the setup cannot hide the
        // fake.
        useLoginPath(folderWithFakeCodex());
        listHooks(untrusted());
        QCOMPARE(CodexInstaller::trust(), (Result{11, 11, std::nullopt}));
    }
};

NUBRIK_TEST(CodexTrustTests);
#include "CodexTrustTests.moc"
