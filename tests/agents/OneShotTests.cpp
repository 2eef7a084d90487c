/*
 * Tests asking an agent for one JSON object: cutting the object out of the surrounding text, the
 * arguments and working folder of the call, and the empty result on failure. A fake claude stands
 * in for the agent and is steered through environment variables, which ask and init set before the
 * call. Each test gets a fresh home with its own argument file, whereas the search path is set
 * once for the whole class, so a test that changes it has to put it back.
 */
#include "FakeAgents.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/OneShot.h"

#include <QJsonDocument>
#include <QTest>

class OneShotTests : public QObject {
    Q_OBJECT
    FakeLoginShell shell;
    QString claude;
    QString argsFile;

    std::optional<QJsonObject> ask(const QString& reply, const QString& prompt = "Frage", bool read = false,
                                   const std::optional<QString>& folder = std::nullopt, double timeout = 20)
    {
        qputenv("NUBRIK_FAKE_REPLY", reply.toUtf8());
        return OneShot::json(prompt, folder, read, timeout);
    }

private slots:
    void initTestCase()
    {
        const QString folder = shell.folderWith({"claude"});
        // Kept so that a test which changed the search path can find its way back to this folder.
        claude = folder + "/claude";
        shell.usePath({folder});
    }
    void init()
    {
        // The argument file lies in the new home, so finding it later means that the fake ran
        // during this very test.
        TestEnv::freshHome();
        argsFile = TestEnv::home() + "/args";
        qputenv("NUBRIK_FAKE_ARGS_FILE", argsFile.toUtf8());
        // The time-out row sets this, and left in place it would slow down the tests after it.
        qunsetenv("NUBRIK_FAKE_SLEEP");
    }
    void cleanupTestCase()
    {
        qunsetenv("NUBRIK_FAKE_ARGS_FILE");
        qunsetenv("NUBRIK_FAKE_REPLY");
        qunsetenv("NUBRIK_FAKE_SLEEP");
    }

    void objectCutOut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("object"); // compact JSON, or empty for nothing
        QTest::newRow("text around, nested") << "Gern: {\"a\": {\"b\": 1}} Viel Erfolg" << "{\"a\":{\"b\":1}}";
        QTest::newRow("code fence") << "```json\n{\"x\": [1, 2]}\n```" << "{\"x\":[1,2]}";
        QTest::newRow("brace inside a string") << "Hier: {\"s\": \"a}b\"}" << "{\"s\":\"a}b\"}";
        // The rows fit a cut from the first opening to the last closing brace. Here that span is
        // the whole text, which does not parse, although a valid object comes first.
        QTest::newRow("brace in the text after") << "{\"a\": 1} und dann }" << "";
        QTest::newRow("two objects") << "{\"a\": 1} {\"b\": 2}" << "";
        // From the first to the last brace this reads {"a": 1}, {"b": 2}, which is not one object.
        QTest::newRow("array of objects") << "[{\"a\": 1}, {\"b\": 2}]" << "";
        QTest::newRow("no braces") << "Keine Antwort" << "";
        QTest::newRow("closing before opening") << "} {" << "";
        QTest::newRow("not JSON") << "{a: 1}" << "";
    }
    void objectCutOut()
    {
        QFETCH(QString, text);
        QFETCH(QString, object);
        const auto found = OneShot::object(text);
        // No result becomes a null string, which Qt compares as equal to the empty string of the
        // rows that expect nothing.
        QCOMPARE(found ? QString::fromUtf8(QJsonDocument(*found).toJson(QJsonDocument::Compact)) : QString(), object);
    }

    void answerWithoutReading()
    {
        // The prompt begins with a dash, so it must follow the "--" in the expected arguments, or
        // it could be taken for an option.
        const auto answer = ask("Antwort:\n{\"idee\": \"Landingpage\"}\nEnde\n", "-fang an");
        QVERIFY(answer);
        QCOMPARE(answer->value("idee").toString(), QString("Landingpage"));
        QCOMPARE(recordedArguments(argsFile),
                 (QStringList{"-p", "--setting-sources", "project", "--strict-mcp-config", "--no-session-persistence", "--tools",
                              "", "--", "-fang an"}));
    }

    void answerWithReading()
    {
        const QString folder = TestEnv::home();
        // An empty object still counts as an answer, because the optional then holds a value.
        QVERIFY(ask("{}", "Lies", true, folder));
        QCOMPARE(recordedArguments(argsFile),
                 (QStringList{"-p", "--setting-sources", "project", "--strict-mcp-config", "--no-session-persistence", "--tools",
                              "Read", "--allowedTools", "Read", "--", "Lies"}));
        QCOMPARE(recordedFolder(argsFile), folder);
    }

    // Without a folder the call gets a folder of its own, not the shared temp folder.
    void privateFolderWithoutOne()
    {
        QVERIFY(ask("{}"));
        const QString folder = recordedFolder(argsFile);
        QVERIFY2(folder.startsWith(QDir::tempPath() + "/") && folder != QDir::tempPath(), qPrintable(folder));
        // The fake noted this folder while it ran; once the call has returned, the folder must be
        // gone.
        QVERIFY(!QFileInfo::exists(folder));
    }

    void nothingOnFailure_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QByteArray>("sleep");
        QTest::newRow("no object") << "Keine Ahnung." << "" << QByteArray();
        QTest::newRow("agent error") << "Error: Invalid API key · Please run /login" << "" << QByteArray();
        QTest::newRow("missing folder") << "{}" << "/gibt/es/nicht" << QByteArray();
        // The fake is told to sleep for 30 against a timeout of 1, so the 20000 ms limit in the
        // test holds only if the call gives up early.
        QTest::newRow("time-out") << "{}" << "" << QByteArray("30");
    }
    void nothingOnFailure()
    {
        QFETCH(QString, reply);
        QFETCH(QString, folder);
        QFETCH(QByteArray, sleep);
        if (!sleep.isEmpty())
            qputenv("NUBRIK_FAKE_SLEEP", sleep);
        QElapsedTimer timer;
        timer.start();
        // An empty column means that no folder is passed at all, which is different from passing
        // an empty path.
        QCOMPARE(ask(reply, "Frage", false, folder.isEmpty() ? std::nullopt : std::optional(folder), 1), std::nullopt);
        QVERIFY(timer.elapsed() < 20000);
        // With a missing folder the agent must not even start, so no arguments were recorded.
        if (!folder.isEmpty())
            QVERIFY(!QFileInfo::exists(argsFile));
    }

    void nothingWithoutClaude()
    {
        FakeLoginShell empty;
        empty.usePath({empty.folderWith({})});
        QCOMPARE(ask("{}"), std::nullopt);
        QVERIFY(!QFileInfo::exists(argsFile));
        // initTestCase sets the path only once, so the folder with the fake claude is put back
        // here for whatever test runs next.
        shell.usePath({QFileInfo(claude).path()});
    }
};

NUBRIK_TEST(OneShotTests);
#include "OneShotTests.moc"
