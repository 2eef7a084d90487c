/*
 * Runs the Karvex store against a fake command-line tool and checks its calls, results and error
 * texts. The tests steer the fake through environment variables, which must be set before the call
 * that starts it. The tool's calls and the opened addresses end up in two log files in the test
 * home, which linesOf() reads back. Runs are asynchronous: a test starts one, waits in the event
 * loop until the store or a log shows the outcome, and then checks the counts. init() resets home
 * and variables, so settings from one test do not reach the next.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/Karvex.h"
#include "core/NubrikError.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace {
// An upper bound, not a delay: the QTRY macros return as soon as their condition holds, so the
// full time passes only when a test fails.
constexpr int kWaitMs = 15000;

QStringList linesOf(const QString& path)
{
    QFile file(path);
    // A log that does not exist yet reads as no lines, which is the right answer as long as
    // nothing has been run or opened.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

QByteArray fixtureBytes(const QString& name)
{
    QFile file(TestEnv::fixture("karvex/" + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}

// The review store against the fake tool in tests/fixtures/bin: what it runs, what it keeps,
// the German texts of its failures, and the one replay viewer.
class KarvexTests : public QObject {
    Q_OBJECT

    QString toolLog() const { return TestEnv::home() + "/karvex.log"; }
    QString openLog() const { return TestEnv::home() + "/open.log"; }
    QStringList toolCalls() const { return linesOf(toolLog()); }
    // The anchor is needed because "review abc" also contains "view " and would be counted as a
    // viewer start.
    int viewerStarts() const { return int(toolCalls().filter(QRegularExpression("^view ")).size()); }

    // A store of its own that runs the fake tool.
    std::unique_ptr<Karvex> fakeStore()
    {
        auto karvex = std::make_unique<Karvex>();
        // setPath() also saves the path, so a store made later in the same test would find this
        // one.
        karvex->setPath(TestEnv::fixture("bin/karvex"));
        return karvex;
    }

    static void answerWith(const QString& fixture, int status = 0, const QByteArray& standardError = {})
    {
        // Without a fixture name the variable is set to empty. Building the path anyway would give
        // the fixture folder itself.
        qputenv("KARVEX_FAKE_REVIEW", fixture.isEmpty() ? QByteArray() : TestEnv::fixture("karvex/" + fixture).toUtf8());
        qputenv("KARVEX_FAKE_STATUS", QByteArray::number(status));
        qputenv("KARVEX_FAKE_STDERR", standardError);
    }

private slots:
    void init()
    {
        TestEnv::freshHome();
        TestEnv::useFakeTools();
        qputenv("KARVEX_FAKE_LOG", toolLog().toUtf8());
        qputenv("NUBRIK_OPEN_LOG", openLog().toUtf8());
        // Only single tests set these three, and the environment belongs to the whole process, so
        // a leftover sleep or address would change the tests that follow.
        for (const char* name : {"KARVEX_FAKE_SLEEP", "KARVEX_FAKE_ADDRESS", "KARVEX_FAKE_ENV_LOG"})
            qunsetenv(name);
        answerWith("clean.json");
    }

    void decodesTheToolsAnswer()
    {
        const AgentReview clean = AgentReview::fromJson(fixtureBytes("clean.json"));
        QCOMPARE(clean.verdict, "clean");
        QCOMPARE(clean.totals.costUsd, 1.234);
        QCOMPARE(clean.verification.lastVerb, "build");
        QVERIFY(clean.flags.isEmpty());

        const AgentReview risky = AgentReview::fromJson(fixtureBytes("risky.json"));
        QCOMPARE(risky.flags.size(), 3);
        QCOMPARE(risky.flags[0].files->size(), 8);
        // A flag without a file list stays distinct from one with an empty list.
        QCOMPARE(risky.flags[2].files, std::nullopt);
        QCOMPARE(risky.totals, AgentReview::Totals{});
        // Equal flags must have equal hashes, so the hash may depend only on values that a copy
        // shares.
        QCOMPARE(qHash(risky.flags[0]), qHash(AgentReview::Flag(risky.flags[0])));
    }

    void rejectsAnswersThatAreNoReview_data()
    {
        QTest::addColumn<QByteArray>("json");
        // A complete and valid part, so that the rows using it fail only because of the key they
        // are named after.
        const QByteArray verification = R"("verification": {"runs": 1, "failed": 0, "editsAfterLast": 0, "edits": 0})";
        QTest::newRow("no flags") << fixtureBytes("no-flags-key.json");
        QTest::newRow("no blindEdits") << R"({"verdict": "clean", "totals": {}, )" + verification + R"(, "flags": []})";
        // A number written as text is not converted; the answer is rejected.
        QTest::newRow("runs as text")
            << QByteArray(R"({"verdict": "clean", "totals": {}, "verification": {"runs": "1", "failed": 0,)"
                          R"( "editsAfterLast": 0, "edits": 0}, "blindEdits": [], "flags": []})");
        QTest::newRow("flag without severity")
            << R"({"verdict": "clean", "totals": {}, )" + verification
                   + R"(, "blindEdits": [], "flags": [{"code": "x", "message": "y"}]})";
        QTest::newRow("not JSON") << QByteArray("Traceback (most recent call last)");
    }

    void rejectsAnswersThatAreNoReview()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(NubrikError, AgentReview::fromJson(json));
    }

    void summarisesTheChecks_data()
    {
        QTest::addColumn<qint64>("runs");
        QTest::addColumn<std::optional<bool>>("lastPassed");
        QTest::addColumn<std::optional<QString>>("lastVerb");
        QTest::addColumn<qint64>("edits");
        QTest::addColumn<QString>("line");
        QTest::newRow("passed") << qint64(3) << std::optional(true) << std::optional<QString>("build") << qint64(5)
                                << "3 Checks, letzter bestanden (build) · 5 Änderungen";
        // A missing result counts as failed, not as passed, and a missing verb is shown as a
        // question mark.
        QTest::newRow("unknown last run") << qint64(2) << std::optional<bool>() << std::optional<QString>()
                                          << qint64(4) << "2 Checks, letzter FEHLGESCHLAGEN (?) · 4 Änderungen";
        // With zero runs the stored result and verb must not show, even though both are set here.
        QTest::newRow("no runs ignores the last run")
            << qint64(0) << std::optional(true) << std::optional<QString>("test") << qint64(0)
            << "Keine Tests/Checks gelaufen · 0 Änderungen";
    }

    void summarisesTheChecks()
    {
        QFETCH(qint64, runs);
        QFETCH(std::optional<bool>, lastPassed);
        QFETCH(std::optional<QString>, lastVerb);
        QFETCH(qint64, edits);
        AgentReview review;
        // Filled by position. The 99 appears in no expected line, so mixing it up with the edit
        // count beside it would be noticed.
        review.verification = {runs, 0, lastPassed, lastVerb, 99, edits};
        QTEST(review.checkLine(), "line");
    }

    void reviewsOnceAndKeepsTheResult()
    {
        qputenv("KARVEX_FAKE_ENV_LOG", (TestEnv::home() + "/env.log").toUtf8());
        auto karvex = fakeStore();
        karvex->review("abc", false);
        // Checked before the event loop runs: the id is marked as loading inside the call itself,
        // and that is how the second request below can be turned away.
        QVERIFY(karvex->loading().contains("abc"));
        karvex->review("abc", false); // running: no second run
        QTRY_VERIFY_WITH_TIMEOUT(karvex->storedReview("abc").has_value(), kWaitMs);
        QVERIFY(karvex->loading().isEmpty());
        QCOMPARE(karvex->storedReview("abc")->verification.edits, 5);
        karvex->review("abc", false); // reviewed: none either
        // Three requests, but one line in the log. The first was running when the second came, and
        // its result answered the third.
        QCOMPARE(toolCalls(), QStringList{"review abc --json"});

        const QStringList env = linesOf(TestEnv::home() + "/env.log");
        // The fixed folders come first and the inherited PATH follows. value(0) gives an empty
        // string when the log is missing, so the check fails with a message instead of reading
        // past the end.
        QVERIFY2(env.value(0).startsWith("PATH=/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin:" + TestEnv::fixture("bin")),
                 qPrintable(env.value(0)));
        QCOMPARE(env.value(1), "KARVEX_NO_NETWORK=1");
    }

    void failedReviewsLeaveAGermanText_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("standardError");
        QTest::addColumn<QString>("message");
        const QByteArray longError = QByteArray(500, 'x');
        // Exit status 0 alone is no success: the answer must also decode. With no error text from
        // the tool, the message falls back to the status code.
        QTest::newRow("no flags, status 0") << "no-flags-key.json" << 0 << QByteArray() << "Prüfung fehlgeschlagen (Code 0)";
        // In these rows the error text holds a backslash and an n, not a real line break. Text
        // made up only of blanks and breaks counts as no text, so the code is named again.
        QTest::newRow("status 3") << "" << 3 << QByteArray(" \\n") << "Prüfung fehlgeschlagen (Code 3)";
        // A good answer does not outweigh a failing status. The leading breaks are dropped first
        // and the rest is cut, so 500 characters become 200.
        QTest::newRow("long error") << "clean.json" << 1 << "\\n\\n" + longError << QString(200, 'x');
        QTest::newRow("undecodable with error") << "no-flags-key.json" << 0 << QByteArray("session not found\\n")
                                                << "session not found";
    }

    void failedReviewsLeaveAGermanText()
    {
        QFETCH(QString, fixture);
        QFETCH(int, status);
        QFETCH(QByteArray, standardError);
        answerWith(fixture, status, standardError);
        auto karvex = fakeStore();
        karvex->review("abc", false);
        QTRY_VERIFY_WITH_TIMEOUT(karvex->errors().contains("abc"), kWaitMs);
        QTEST(karvex->errors().value("abc"), "message");
        QVERIFY(karvex->loading().isEmpty());
        // A failed first run leaves only the error, with no half-filled review beside it.
        QVERIFY(karvex->reviews().isEmpty());
    }

    void refusesAMissingToolAndOddIds()
    {
        auto karvex = std::make_unique<Karvex>();
        // With no tool found, this default is used. It does not exist in the fresh home, so both
        // calls below fail at once, with no wait needed.
        QCOMPARE(karvex->path(), TestEnv::home() + "/Developer/karvex/python/.venv/bin/karvex");
        karvex->review("abc", false);
        karvex->replay("def");
        QCOMPARE(karvex->errors().value("abc"), "karvex nicht gefunden (Einstellungen)");
        QCOMPARE(karvex->errors().value("def"), "karvex nicht gefunden (Einstellungen)");
        QVERIFY(karvex->loading().isEmpty());

        // Now the tool exists, so the id is the only thing left that can be refused.
        karvex->setPath(TestEnv::fixture("bin/karvex"));
        // The first id would be read as an option by the tool; the others contain a blank or a
        // path, or are empty.
        for (const QString& id : {QString("--help"), QString("a b"), QString("../x"), QString()}) {
            karvex->review(id, true);
            QCOMPARE(karvex->errors().value(id), Karvex::kInvalidSession);
        }
        QVERIFY(karvex->loading().isEmpty());
        // The empty log shows that the refusal comes before a process is started.
        QVERIFY(toolCalls().isEmpty());
    }

    void retriesAfterAFailureAndKeepsTheOldReviewOnAForcedOne()
    {
        auto karvex = fakeStore();
        answerWith("", 2, "boom");
        karvex->review("abc", false);
        QTRY_COMPARE_WITH_TIMEOUT(karvex->errors().value("abc"), "boom", kWaitMs);

        answerWith("clean.json");
        karvex->review("abc", false); // after a failure a plain request runs again
        // Starting a new run clears the old error at once, not only when the run succeeds.
        QVERIFY(!karvex->errors().contains("abc"));
        QTRY_VERIFY_WITH_TIMEOUT(karvex->storedReview("abc").has_value(), kWaitMs);
        // A copy, so the comparisons below do not depend on what the store does with its own.
        const AgentReview old = *karvex->storedReview("abc");

        answerWith("", 1, "kaputt");
        karvex->review("abc", true);
        QVERIFY(karvex->loading().contains("abc"));
        // A forced run does not clear the stored review while it is working, and after its failure
        // the old review stands beside the new error.
        QCOMPARE(karvex->storedReview("abc"), old);
        QTRY_COMPARE_WITH_TIMEOUT(karvex->errors().value("abc"), "kaputt", kWaitMs);
        QCOMPARE(karvex->storedReview("abc"), old);
        // The first failure, the success and the forced failure: each request really ran the tool.
        QCOMPARE(toolCalls().size(), 3);
    }

    void aToolThatHangsIsStopped()
    {
        qputenv("KARVEX_FAKE_SLEEP", "60");
        // A short limit against a much longer sleep, so the stop is what ends the call.
        const Karvex::ExecResult result = Karvex::exec(TestEnv::fixture("bin/karvex"), {"review", "abc", "--json"}, 300);
        QVERIFY(result.timedOut);
        QCOMPARE(result.status, -1);
        // The text names the fixed 120 s, not the limit passed to exec().
        QCOMPARE(Karvex::failureMessage(result),
                 "karvex hat nach 120 s nicht geantwortet – Neu prüfen versucht es noch einmal");

        // A program that cannot be started also gives -1 without throwing, but here the error text
        // says why.
        const Karvex::ExecResult missing = Karvex::exec(TestEnv::home() + "/nowhere", {});
        QCOMPARE(missing.status, -1);
        QVERIFY(!missing.standardError.isEmpty());
    }

    void findsTheToolAndSavesItsPath()
    {
        const QString local = TestEnv::home() + "/.local/bin/karvex";
        QDir().mkpath(TestEnv::home() + "/.local/bin");
        // QFile::copy() takes the permissions along, so the copy is still executable.
        QVERIFY(QFile::copy(TestEnv::fixture("bin/karvex"), local));
        QCOMPARE(Karvex::defaultPath(), local);
        QCOMPARE(Karvex().path(), local);

        Karvex karvex;
        QSignalSpy changed(&karvex, &Karvex::changed);
        karvex.setPath("/somewhere/karvex");
        karvex.setPath("/somewhere/karvex");
        // The signal is sent for each call, even when the path is the same as before.
        QCOMPARE(changed.size(), 2);
        QCOMPARE(Defaults::shared().stringValue(Karvex::kPathKey), "/somewhere/karvex");
        // A new store reads the saved path first, although the tool in .local/bin would still be
        // found.
        QCOMPARE(Karvex().path(), "/somewhere/karvex");
    }

    void searchPathHasNoEmptyEntry()
    {
        const QByteArray saved = qgetenv("PATH");
        // Joining an empty PATH to the fixed folders would leave a trailing colon, and an empty
        // entry means the current folder. The old value is restored before the check, because a
        // failed check leaves the function.
        qputenv("PATH", "");
        const QString path = Karvex::env().value("PATH");
        qputenv("PATH", saved);
        QCOMPARE(path, "/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin");
    }

    void replayAddressNamesTheSession()
    {
        QCOMPARE(Karvex::replayURL(QUrl("http://127.0.0.1:7400/"), "abc").toString(),
                 "http://127.0.0.1:7400/?session=local:claude-code:abc");
        // A query already in the address is replaced, not extended: x=1 is gone.
        QCOMPARE(Karvex::replayURL(QUrl("http://127.0.0.1:7400/?x=1"), "a_b-C").toString(),
                 "http://127.0.0.1:7400/?session=local:claude-code:a_b-C");
    }

    void replayReusesTheRunningViewer()
    {
        qputenv("KARVEX_FAKE_ADDRESS", "http://127.0.0.1:7400/");
        auto karvex = fakeStore();
        karvex->replay("abc");
        karvex->replay("def"); // while the viewer starts: waits for the same one
        QTRY_COMPARE_WITH_TIMEOUT(linesOf(openLog()).size(), 2, kWaitMs);
        const QStringList opened = linesOf(openLog());
        // Compared as a set because the two sessions may be opened in either order.
        QCOMPARE(QSet<QString>(opened.begin(), opened.end()),
                 (QSet<QString>{"http://127.0.0.1:7400/?session=local:claude-code:abc",
                                "http://127.0.0.1:7400/?session=local:claude-code:def"}));
        karvex->replay("abc");
        QTRY_COMPARE_WITH_TIMEOUT(linesOf(openLog()).size(), 3, kWaitMs);
        QCOMPARE(viewerStarts(), 1);
        // Each of the three replays runs a review of its session, while the viewer was started
        // only once.
        QCOMPARE(toolCalls().filter("review").size(), 3);
        QVERIFY(karvex->errors().isEmpty());
        QVERIFY(karvex->reviews().isEmpty()); // the replay's review run stores nothing

        // A viewer that has ended is replaced by a new one.
        QPointer<QProcess> first = karvex->viewer();
        QVERIFY(first);
        first->kill();
        QTRY_VERIFY_WITH_TIMEOUT(first->state() == QProcess::NotRunning, kWaitMs);
        karvex->replay("abc");
        QTRY_COMPARE_WITH_TIMEOUT(linesOf(openLog()).size(), 4, kWaitMs);
        QCOMPARE(viewerStarts(), 2);
        QVERIFY(karvex->viewer() != first);

        QPointer<QProcess> second = karvex->viewer();
        // The store forgets the viewer and its address within the call, while the process itself
        // may take longer to end.
        karvex->stopViewer();
        QCOMPARE(karvex->viewer(), nullptr);
        QCOMPARE(karvex->viewerURL(), std::nullopt);
        QTRY_VERIFY_WITH_TIMEOUT(!second, kWaitMs); // terminated, then gone
    }

    void aViewerWithoutAddressIsAnError()
    {
        qputenv("KARVEX_FAKE_ADDRESS", "none");
        auto karvex = fakeStore();
        karvex->replay("abc");
        QTRY_COMPARE_WITH_TIMEOUT(karvex->errors().value("abc"), "karvex-Viewer startet nicht", kWaitMs);
        // Without an address no page may be opened, and the loading mark has to go, or the session
        // would look busy for good.
        QVERIFY(linesOf(openLog()).isEmpty());
        QVERIFY(karvex->loading().isEmpty());
    }
};

NUBRIK_TEST(KarvexTests);
#include "KarvexTests.moc"
