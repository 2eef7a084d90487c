/*
 * Plays the server side of JSONRPCProcess with small shell scripts, so a test can decide what the
 * child prints, when it prints it and when it ends. Typically a test writes its script, starts the
 * process and makes calls under ids of its own choosing; a call gives back the matching result or
 * std::nullopt, and lastError holds the message of an error answer. The last argument of call is a
 * limit in seconds: 30 leaves ample room for an answer that must come, while the fractions cut
 * short calls that get none.
 */
#include "CodexTestTools.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/JSONRPCProcess.h"

#include <QElapsedTimer>
#include <QJsonArray>

using namespace CodexTestTools;

namespace {
QProcessEnvironment environment()
{
    return QProcessEnvironment::systemEnvironment();
}

// Gone, or a zombie waiting to be reaped by whoever adopted it.
bool processEnded(const QString& pid)
{
    const QString stat = QString::fromUtf8(readFile("/proc/" + pid + "/stat"));
    // The state letter follows the command name in parentheses, so the text after the first ") "
    // starts with it: "4711 (sleep) Z 1" leaves "Z 1".
    return stat.isEmpty() || stat.section(") ", 1).startsWith('Z');
}
}

class JsonRpcProcessTests : public QObject {
    Q_OBJECT

private slots:
    void init() { TestEnv::freshHome(); }

    void answersAcrossAndWithinReads()
    {
        // The first answer comes in two pieces; the second shares the last piece with it, behind
        // lines that are no answers.
        const QString server = TestEnv::writeScript("server",
            "#!/bin/sh\n"
            "read line\n"
            "printf '{\"id\":1,\"res'\n"
            "sleep 0.3\n"
            "printf 'ult\":{\"a\":1}}\\nkein json\\n{\"method\":\"note\",\"params\":{}}\\n{\"id\":\"2\",\"result\":0}\\n'\n"
            "printf '{\"id\":2,\"result\":\"zwei\"}\\n'\n"
            "cat > /dev/null\n");
        JSONRPCProcess rpc(server, {}, environment());
        QVERIFY(rpc.start());
        QCOMPARE(rpc.call(1, "a", {}, 30), std::optional<QJsonValue>(QJsonObject{{"a", 1}}));
        // The script reads a single line and then sends both answers, so this one can arrive
        // before its request and must be kept for it. The line whose id is the text "2" does not
        // match the number 2, or 0 would come back here.
        QCOMPARE(rpc.call(2, "b", {}, 30), std::optional<QJsonValue>("zwei"));
        QCOMPARE(rpc.lastError(), std::nullopt);
    }

    void emptyAndErrorAnswersGiveNothing()
    {
        const QString server = TestEnv::writeScript("server",
            "#!/bin/sh\n"
            "read l; echo '{\"id\":1,\"result\":null}'\n"
            "read l; echo '{\"id\":2,\"error\":{\"code\":1,\"message\":\"kaputt\"}}'\n"
            "read l; echo '{\"id\":3}'\n"
            "read l; echo '{\"id\":4,\"error\":{\"code\":2}}'\n"
            "cat > /dev/null\n");
        JSONRPCProcess rpc(server, {}, environment());
        QVERIFY(rpc.start());
        QCOMPARE(rpc.call(1, "m", {}, 30), std::nullopt);
        QCOMPARE(rpc.call(2, "m", {}, 30), std::nullopt);
        QCOMPARE(rpc.lastError(), std::optional<QString>("kaputt"));
        QCOMPARE(rpc.call(3, "m", {}, 30), std::nullopt);
        QCOMPARE(rpc.call(4, "m", {}, 30), std::nullopt);
        // Error 4 carries no message, and the "kaputt" of call 2 must not linger.
        QCOMPARE(rpc.lastError(), std::nullopt);
    }

    void writesOneCompactLinePerMessage()
    {
        const QString received = TestEnv::home() + "/received";
        const QString server = TestEnv::writeScript("server", "#!/bin/sh\ncat > \"$1\"\n");
        JSONRPCProcess rpc(server, {received}, environment());
        QVERIFY(rpc.start());
        QCOMPARE(rpc.call(7, "hooks/list", {{"cwds", QJsonArray{"/home/a"}}}, 0.2), std::nullopt);
        rpc.notify("initialized");
        QTRY_COMPARE_WITH_TIMEOUT(readFile(received).count('\n'), 2, 10000);
        // QJsonObject keeps its keys sorted, which makes the exact bytes predictable. The
        // notification has no id, and without parameters the params key is left out.
        QCOMPARE(readFile(received),
                 QByteArray("{\"id\":7,\"jsonrpc\":\"2.0\",\"method\":\"hooks/list\",\"params\":{\"cwds\":[\"/home/a\"]}}\n"
                            "{\"jsonrpc\":\"2.0\",\"method\":\"initialized\"}\n"));
    }

    void endedChildAnswersNothingAtOnce_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("ended before the request") << QByteArray("#!/bin/sh\nexit 0\n");
        QTest::newRow("ends while the caller waits") << QByteArray("#!/bin/sh\nread l\nsleep 0.2\nexit 3\n");
    }
    void endedChildAnswersNothingAtOnce()
    {
        QFETCH(QByteArray, body);
        JSONRPCProcess rpc(TestEnv::writeScript("server", body), {}, environment());
        QVERIFY(rpc.start());
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(rpc.call(1, "initialize", {}, 120), std::nullopt);
        QVERIFY(clock.elapsed() < 60000);  // not the two minutes of the limit
    }

    void closedInputNeitherKillsTheAppNorOutlivesStop()
    {
        // The child stops reading before the second request, so writing it meets a broken pipe;
        // a helper it started must end with it.
        const QString pidFile = TestEnv::home() + "/helper.pid";
        // The shell swaps its own input for /dev/null before it answers, and the helper gets the
        // same input, so the pipe has no reader left once call 1 returns. The final wait keeps the
        // shell alive.
        const QString server = TestEnv::writeScript("server",
            "#!/bin/sh\n"
            "sleep 300 < /dev/null &\n"
            "echo $! > \"$1\"\n"
            "exec 0< /dev/null\n"
            "echo '{\"id\":1,\"result\":true}'\n"
            "wait\n");
        JSONRPCProcess rpc(server, {pidFile}, environment());
        QVERIFY(rpc.start());
        QCOMPARE(rpc.call(1, "initialize", {}, 30), std::optional<QJsonValue>(true));
        // An unhandled SIGPIPE would end the whole test program here, so getting past this line is
        // part of the check.
        QCOMPARE(rpc.call(2, "hooks/list", {{"padding", QString(200000, 'x')}}, 0.5), std::nullopt);
        const QString helper = QString::fromUtf8(readFile(pidFile)).trimmed();
        QVERIFY(!helper.isEmpty());
        rpc.stop();
        // Left alone, the helper would sleep for 300 seconds, so an end within 10 comes from stop.
        QTRY_VERIFY_WITH_TIMEOUT(processEnded(helper), 10000);
    }

    void missingExecutableDoesNotStart()
    {
        JSONRPCProcess rpc(TestEnv::home() + "/no-such-codex", {"app-server"}, environment());
        QVERIFY(!rpc.start());
        QCOMPARE(rpc.call(1, "initialize", {}, 1), std::nullopt);
    }
};

NUBRIK_TEST(JsonRpcProcessTests);
#include "JsonRpcProcessTests.moc"
