/*
 * Checks the small parts a session is made of: the event log with its cap, the change signal that
 * is held back and merged, the reading of a raw state text, the choice of the fuller rate limit
 * and the one-line summary of a tool call. The signal tests run the real event loop and wait in
 * real time, because a signal leaves later than the call that caused it. The table-driven tests
 * get their rows from the slot of the same name ending in _data. Every test builds its own
 * objects, so none depends on another.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/AgentSession.h"
#include "core/Coalescer.h"
#include "records/RateLimits.h"
#include "sessions/SummarizeTool.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QSet>
#include <QTest>

// The class is declared in a .cpp file, so moc's output is included at the very end; without that
// include its meta-object would be undefined when linking.
class SessionModelTests : public QObject {
    Q_OBJECT
private slots:
    void newSessionIsIdleAndEmpty()
    {
        AgentSession session(QStringLiteral("s1"), QStringLiteral("/tmp/p"), Agent::codex);
        QCOMPARE(session.state, SessionState::idle);
        QVERIFY(session.events.isEmpty());
        QCOMPARE(session.toolCount, 0);
        QVERIFY(!session.lastPrompt && !session.currentTool && !session.lastMessage);
        QVERIFY(!session.permissionMode && !session.tty && !session.transcriptPath);
        // Both times have to stem from one reading of the clock, or they could differ by a
        // millisecond now and then.
        QCOMPARE(session.started, session.lastActivity);
    }

    void logKeepsTheNewest500()
    {
        AgentSession session(QStringLiteral("s1"), QStringLiteral("/tmp/p"), Agent::claude);
        // `<=` makes 501 rounds, one more than the log holds: title 0 drops out, 1 comes first and
        // 500 last. Odd rounds carry a detail and even ones none, so event 500 has no detail.
        for (int i = 0; i <= 500; ++i)
            session.log(QStringLiteral("PreToolUse"), QString::number(i), i % 2 ? std::optional(QStringLiteral("d")) : std::nullopt);
        QCOMPARE(session.events.size(), 500);
        QCOMPARE(session.events.first().title, QStringLiteral("1"));
        QCOMPARE(session.events.last().title, QStringLiteral("500"));
        QCOMPARE(session.events.last().detail, std::nullopt);
        QCOMPARE(session.lastActivity, session.events.last().date);
        // A set drops duplicates, so 500 entries prove that no two events share an id.
        QSet<QUuid> ids;
        for (const SessionEvent& event : session.events) {
            QCOMPARE(event.id.version(), QUuid::Random);
            QCOMPARE(event.id.variant(), QUuid::DCE);
            ids.insert(event.id);
        }
        QCOMPARE(ids.size(), 500);
    }

    void loggingSignalsOnceForABurst()
    {
        AgentSession session(QStringLiteral("s1"), QStringLiteral("/tmp/p"), Agent::claude);
        QSignalSpy changed(&session, &AgentSession::changed);
        session.log(QStringLiteral("a"), QStringLiteral("a"));
        session.log(QStringLiteral("b"), QStringLiteral("b"));
        QCOMPARE(changed.size(), 0); // never within the poke itself
        QTRY_COMPARE(changed.size(), 1);
        // Longer than the quarter second between two calls, so a surplus second signal would show
        // up here.
        QTest::qWait(400);
        QCOMPARE(changed.size(), 1);
    }

    void stateFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<SessionState>>("state");
        QTest::newRow("waiting") << "waiting" << std::optional(SessionState::waiting);
        QTest::newRow("ended") << "ended" << std::optional(SessionState::ended);
        QTest::newRow("busy") << "busy" << std::optional<SessionState>();
        // The match is exact: a capital letter makes the text unknown and the result empty, just
        // like a word that names no state.
        QTest::newRow("capital") << "Idle" << std::optional<SessionState>();
    }
    void stateFromText()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<SessionState>, state);
        QCOMPARE(fromRaw<SessionState>(text), state);
    }

    // The first poke leads to a call soon after, from the event loop; pokes within the gap that
    // follows are merged into one call at its end. Ten pokes 10 ms apart last about 100 ms, well
    // inside the 250 ms, so they add one call and not ten.
    void coalescerLeadingThenTrailingEdge()
    {
        QList<qint64> fired;
        QElapsedTimer clock;
        clock.start();
        // Declared after the locals its callback refers to, so it is destroyed before them.
        Coalescer coalescer([&] { fired.append(clock.elapsed()); });
        coalescer.poke();
        QVERIFY(fired.isEmpty());
        QTRY_COMPARE(fired.size(), 1);
        for (int i = 0; i < 10; ++i) {
            QTest::qWait(10);
            coalescer.poke();
        }
        QTRY_COMPARE(fired.size(), 2);
        // The gap runs from call to call, not from the last poke: with the first call at 2 ms the
        // second may come at 252 ms at the earliest.
        QVERIFY2(fired[1] - fired[0] >= 250, qPrintable(QString::number(fired[1] - fired[0])));
        QTest::qWait(500);
        QCOMPARE(fired.size(), 2);
    }

    void coalescerMergesPokesOfOneTurn()
    {
        int fired = 0;
        Coalescer coalescer([&] { ++fired; });
        for (int i = 0; i < 5; ++i)
            coalescer.poke();
        // All five pokes come before the event loop runs again, so one call covers them and
        // nothing is left over for the end of the gap.
        QTRY_COMPARE(fired, 1);
        QTest::qWait(400);
        QCOMPARE(fired, 1);
    }

    void signalDueAfterOwnerIsGoneDoesNothing()
    {
        int fired = 0;
        auto session = std::make_unique<AgentSession>(QStringLiteral("s"), QStringLiteral("/"), Agent::claude);
        connect(session.get(), &AgentSession::changed, this, [&] { ++fired; });
        session->log(QStringLiteral("a"), QStringLiteral("a"));
        // Uses up the call that comes at once, so the next log has to wait for the gap and its
        // signal is still due when the session is destroyed.
        QTRY_COMPARE(fired, 1);
        session->log(QStringLiteral("b"), QStringLiteral("b")); // due 0.25 s after the first
        session.reset();
        QTest::qWait(400);
        QCOMPARE(fired, 1);
    }

    // A row lists the five-hour share and its reset, then the weekly share and its reset. The
    // larger share wins, so 12.5 against 40 gives the week, and a share that is not set drops out
    // of the comparison.
    void tightest_data()
    {
        const QDateTime hoursReset = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
        const QDateTime weekReset = QDateTime::fromSecsSinceEpoch(2000, Qt::UTC);
        QTest::addColumn<RateLimits>("limits");
        QTest::addColumn<std::optional<RateLimits::Window>>("expected");
        QTest::newRow("tie goes to five hours")
            << RateLimits{40, hoursReset, 40, weekReset} << std::optional(RateLimits::Window{"5 Std", 40, hoursReset});
        QTest::newRow("week fuller") << RateLimits{12.5, hoursReset, 40, weekReset}
                                     << std::optional(RateLimits::Window{"Woche", 40, weekReset});
        QTest::newRow("hours fuller") << RateLimits{90, hoursReset, 40, std::nullopt}
                                      << std::optional(RateLimits::Window{"5 Std", 90, hoursReset});
        QTest::newRow("only week") << RateLimits{std::nullopt, std::nullopt, 1, weekReset}
                                   << std::optional(RateLimits::Window{"Woche", 1, weekReset});
        // A missing reset time does not rule a window out; it is passed on as missing.
        QTest::newRow("only hours, no reset") << RateLimits{7, std::nullopt, std::nullopt, std::nullopt}
                                              << std::optional(RateLimits::Window{"5 Std", 7, std::nullopt});
        QTest::newRow("empty") << RateLimits{} << std::optional<RateLimits::Window>();
    }
    void tightest()
    {
        QFETCH(RateLimits, limits);
        QFETCH(std::optional<RateLimits::Window>, expected);
        QCOMPARE(limits.tightest(), expected);
    }

    void toolSummary_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("summary");
        // In the raw string `\n` stays two characters, which the JSON parser turns into line
        // breaks. Only the Update, Add and Delete lines name files, and each path is cut to its
        // last part: src/app.ts gives app.ts and old/ gives old.
        const QByteArray patch = R"({"input":"*** Begin Patch\n*** Update File: src/app.ts\n@@ hunk\n\n*** Add File: docs/new.md\n*** Delete File: old/\n*** End Patch"})";
        QTest::newRow("Bash command") << "Bash" << QByteArray(R"({"command":"npm test"})") << "npm test";
        QTest::newRow("exec_command cmd") << "exec_command" << QByteArray(R"({"cmd":"ls -la"})") << "ls -la";
        QTest::newRow("shell command list") << "shell" << QByteArray(R"({"command":["git","status"]})") << "git status";
        // One entry that is not text spoils the whole list, so the description is used instead of
        // a shortened command.
        QTest::newRow("shell mixed list") << "local_shell" << QByteArray(R"({"command":["git",1],"description":"d"})") << "d";
        QTest::newRow("Bash empty") << "Bash" << QByteArray("{}") << "Shell-Befehl";
        // An empty command still counts as given: the summary is empty, and neither `cmd` nor the
        // general wording steps in.
        QTest::newRow("Bash empty command counts") << "Bash" << QByteArray(R"({"command":"","cmd":"x"})") << "";
        QTest::newRow("command is a number") << "Bash" << QByteArray(R"({"command":5,"description":"Tests"})") << "Tests";
        QTest::newRow("patch names") << "apply_patch" << patch << "app.ts, new.md, old";
        // `command` comes before `input` when both are there, otherwise the summary would not be
        // b.c.
        QTest::newRow("patch under command") << "apply_patch" << QByteArray(R"({"command":"*** Add File: a/b.c","input":"x"})") << "b.c";
        QTest::newRow("patch without file lines") << "apply_patch" << QByteArray(R"({"patch":"just text"})") << "Dateien ändern";
        QTest::newRow("patch without keys") << "apply_patch" << QByteArray("{}") << "Dateien ändern";
        QTest::newRow("Edit file") << "Edit" << QByteArray(R"({"file_path":"/Users/a/site/index.html"})") << "index.html";
        QTest::newRow("Write trailing slash") << "Write" << QByteArray(R"({"file_path":"src/app/"})") << "app";
        QTest::newRow("NotebookEdit without path") << "NotebookEdit" << QByteArray("{}") << "NotebookEdit";
        QTest::newRow("WebFetch") << "WebFetch" << QByteArray("{\"url\":\"https://x.de\"}") << "https://x.de";
        QTest::newRow("WebFetch none") << "WebFetch" << QByteArray("{}") << "Webseite";
        QTest::newRow("WebSearch none") << "WebSearch" << QByteArray("{}") << "Websuche";
        QTest::newRow("Grep") << "Grep" << QByteArray(R"({"pattern":"TODO"})") << "TODO";
        QTest::newRow("Glob none") << "Glob" << QByteArray("{}") << "Glob";
        QTest::newRow("Task") << "Task" << QByteArray(R"({"description":"Tests prüfen"})") << "Tests prüfen";
        QTest::newRow("Agent none") << "Agent" << QByteArray("{}") << "Subagent";
        QTest::newRow("unknown with description") << "mcp__x" << QByteArray(R"({"description":"tut was"})") << "tut was";
        QTest::newRow("unknown none") << "mcp__x" << QByteArray("{}") << "mcp__x";
        // Tool names are case-sensitive, so this is an unknown tool: its command is ignored and,
        // without a description, its own name is the summary.
        QTest::newRow("case-sensitive name") << "bash" << QByteArray(R"({"command":"ls"})") << "bash";
    }
    void toolSummary()
    {
        QFETCH(QString, tool);
        QFETCH(QByteArray, input);
        QFETCH(QString, summary);
        // Input that does not parse would become an empty object here, so a typo in a row looks
        // like a call without any keys.
        QCOMPARE(summarizeTool(tool, QJsonDocument::fromJson(input).object()), summary);
    }
};

NUBRIK_TEST(SessionModelTests);
#include "SessionModelTests.moc"
