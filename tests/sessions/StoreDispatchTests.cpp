/*
 * Sends hook events through a store and checks the sessions that come out: their state, log,
 * order, limits and desktop notices. StoreKit stands around the store and records what reaches the
 * project side and the notifier, so a test can compare calls as well as values. An event is filed
 * under its session id, creating the session if needed, and may then change the state, add a log
 * entry, notify or hand a message to the project side. Some effects are visible as soon as the
 * call returns, while limits read from Codex logs arrive later and are polled for.
 */
#include "StoreTestKit.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/Defaults.h"
#include "agents/CodexInstaller.h"

#include <QDir>
#include <QFile>

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

// Lets QTest carry the enum in a data column; addColumn and QFETCH need a registered type.
Q_DECLARE_METATYPE(SessionState)

namespace {
// Stands for "nothing" in the text columns. An empty string could not do that, because it is
// itself a possible title or detail.
const QString kNone = QStringLiteral("<none>");

// Text that does not parse turns into an empty object without any warning, so a typo in a literal
// shows up as missing fields.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

// A Codex session log whose last line reports the five-hour window at `percent`.
QString writeCodexLog(const QString& name, double percent)
{
    // Logs lie in year, month and day folders below the sessions path. The folder has to exist
    // before the file is opened, as QFile does not create it.
    const QString folder = CodexInstaller::sessionsPath() + QStringLiteral("/2026/03/01");
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    file.open(QIODevice::WriteOnly);
    file.write(R"({"type":"event_msg","payload":{"type":"token_count","rate_limits":{"primary":{"used_percent":)"
               + QByteArray::number(percent) + R"(,"window_minutes":300}}}})" "\n");
    return file.fileName();
}
}

// Hook events turned into sessions, their states and logs.
class StoreDispatchTests : public QObject {
    Q_OBJECT

private slots:
    void init() { TestEnv::freshHome(); }

    void eachEventSetsStateAndLog_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QJsonObject>("fields");
        QTest::addColumn<SessionState>("before");
        QTest::addColumn<SessionState>("after");
        QTest::addColumn<QString>("title");  // kNone: no log entry
        QTest::addColumn<QString>("detail"); // kNone: entry without detail
        using S = SessionState;
        // The state before matters: a start leaves a working session working but brings an ended
        // one back as idle.
        QTest::newRow("start keeps working") << "SessionStart" << json(R"({"source":"startup"})") << S::working << S::working << "Sitzung gestartet" << "startup";
        QTest::newRow("start revives ended") << "SessionStart" << json(R"({"source":"resume"})") << S::ended << S::idle << "Sitzung gestartet" << "resume";
        QTest::newRow("prompt") << "UserPromptSubmit" << json(R"({"prompt":"Baue es"})") << S::idle << S::working << "Prompt" << "Baue es";
        QTest::newRow("tool") << "PreToolUse" << json(R"({"tool_name":"Bash","tool_input":{"command":"ls"}})") << S::waiting << S::working << "Bash" << "ls";
        QTest::newRow("tool without name") << "PreToolUse" << QJsonObject() << S::idle << S::working << "Tool" << kNone;
        // A finished tool only lifts waiting, since the question must have been answered for the
        // tool to run. An idle session stays idle, and neither case is logged.
        QTest::newRow("tool done lifts waiting") << "PostToolUse" << QJsonObject() << S::waiting << S::working << kNone << kNone;
        QTest::newRow("tool done leaves idle") << "PostToolUse" << QJsonObject() << S::idle << S::idle << kNone << kNone;
        QTest::newRow("tool failed") << "PostToolUseFailure" << json(R"({"tool_name":"Read"})") << S::waiting << S::working << "Read fehlgeschlagen" << kNone;
        QTest::newRow("tool failed, no name") << "PostToolUseFailure" << QJsonObject() << S::idle << S::idle << "Tool fehlgeschlagen" << kNone;
        QTest::newRow("asks permission") << "Notification" << json(R"({"notification_type":"permission_prompt","message":"Darf ich?"})") << S::working << S::waiting << "Hinweis" << "Darf ich?";
        QTest::newRow("asks a question") << "Notification" << json(R"({"notification_type":"elicitation_dialog"})") << S::working << S::waiting << "Hinweis" << kNone;
        QTest::newRow("needs input") << "Notification" << json(R"({"notification_type":"agent_needs_input"})") << S::working << S::waiting << "Hinweis" << kNone;
        QTest::newRow("idle prompt") << "Notification" << json(R"({"notification_type":"idle_prompt","message":"Bereit"})") << S::working << S::idle << "Hinweis" << "Bereit";
        // A notice of another type is logged but does not touch the state.
        QTest::newRow("other notice") << "Notification" << json(R"({"notification_type":"auth_success","message":"ok"})") << S::working << S::working << "Hinweis" << "ok";
        QTest::newRow("stop") << "Stop" << json(R"({"last_assistant_message":"Erledigt."})") << S::working << S::idle << "Fertig" << "Erledigt.";
        QTest::newRow("stop failure") << "StopFailure" << json(R"({"error":"rate_limit"})") << S::working << S::idle << "Fehler" << "rate_limit";
        QTest::newRow("compacting") << "PreCompact" << json(R"({"trigger":"auto"})") << S::working << S::working << "Kontext wird komprimiert" << "auto";
        QTest::newRow("compacted") << "PostCompact" << json(R"({"trigger":"manual"})") << S::idle << S::idle << "Kontext komprimiert" << "manual";
        QTest::newRow("subagent start") << "SubagentStart" << json(R"({"agent_type":"Explore"})") << S::working << S::working << "Subagent gestartet" << "Explore";
        QTest::newRow("subagent stop") << "SubagentStop" << json(R"({"agent_type":"Plan"})") << S::working << S::working << "Subagent fertig" << "Plan";
        QTest::newRow("end") << "SessionEnd" << json(R"({"reason":"logout"})") << S::working << S::ended << "Sitzung beendet" << "logout";
        // An unknown event is logged under its own name. Its message is not taken as detail,
        // because the store does not know which field to use.
        QTest::newRow("unknown event") << "Elsewhere" << json(R"({"message":"x"})") << S::waiting << S::waiting << "Elsewhere" << kNone;
        // The number 5 is not text, so the entry has no detail; it is not turned into "5".
        QTest::newRow("detail of another type") << "SessionStart" << json(R"({"source":5})") << S::idle << S::idle << "Sitzung gestartet" << kNone;
    }

    void eachEventSetsStateAndLog()
    {
        QFETCH(QString, name);
        QFETCH(QJsonObject, fields);
        QFETCH(SessionState, before);
        QFETCH(SessionState, after);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        StoreKit kit;
        // Creates the session with an event that has no effect on the state, so that the state can
        // be set by hand and the log counted before the event under test.
        kit.event(QStringLiteral("s1"), QStringLiteral("Unbekannt"));
        AgentSession* session = kit.session(QStringLiteral("s1"));
        session->state = before;
        const qsizetype logged = session->events.size();

        QCOMPARE(kit.event(QStringLiteral("s1"), name, fields), QStringList{QString()});
        QCOMPARE(session->state, after);
        if (title == kNone) {
            QCOMPARE(session->events.size(), logged);
            return;
        }
        QCOMPARE(session->events.size(), logged + 1);
        const SessionEvent& entry = session->events.last();
        QCOMPARE(entry.kind, name);
        QCOMPARE(entry.title, title);
        // Compared as an optional, so an absent detail and an empty one are told apart.
        QCOMPARE(entry.detail, detail == kNone ? std::nullopt : std::optional(detail));
    }

    void firstEventMakesAnIdleSession()
    {
        StoreKit kit;
        QSignalSpy changed(kit.store.get(), &Store::changed);
        kit.event(QStringLiteral("neu"), QStringLiteral("Notification"),
                  json(R"({"notification_type":"idle_prompt","cwd":"/srv/app"})"));
        const AgentSession* session = kit.session(QStringLiteral("neu"));
        QVERIFY(session);
        QCOMPARE(session->state, SessionState::idle);
        QCOMPARE(session->cwd, QStringLiteral("/srv/app"));
        QCOMPARE(session->agent, Agent::claude);
        // Counted without running the event loop, so the signal for a new session must come
        // directly from the call and not from a delayed, combined one.
        QCOMPARE(changed.size(), 1); // the new session, at once

        // Sent raw and without a folder, in which case the session falls back to the home folder.
        QJsonObject homeless{{"session_id", "ohne"}, {"hook_event_name", "Stop"}};
        kit.send(homeless);
        QCOMPARE(kit.session(QStringLiteral("ohne"))->cwd, TestEnv::home());
    }

    void withoutSessionIdNothingChanges()
    {
        StoreKit kit;
        QSignalSpy changed(kit.store.get(), &Store::changed);
        // An id of the wrong type counts as no id. The caller still gets its one empty answer, so
        // it is not left waiting.
        QCOMPARE(kit.send(json(R"({"hook_event_name":"SessionStart","session_id":7,"_path":"/hook"})")),
                 QStringList{QString()});
        QCOMPARE(kit.send(json(R"({"hook_event_name":"Stop"})")), QStringList{QString()});
        QVERIFY(kit.store->sessions().isEmpty());
        QVERIFY(kit.projects->calls.isEmpty());
        // wait() returns false if no signal came in the given time, which also rules out one that
        // is merely delayed.
        QVERIFY(!changed.wait(400)); // not even a coalesced signal
    }

    void eventWithoutNameIsLoggedAsQuestionMark()
    {
        StoreKit kit;
        // A missing event name does not discard the event: the session is created and the entry
        // gets "?" as both kind and title.
        kit.send(json(R"({"session_id":"s1","cwd":"/tmp/a"})"));
        QCOMPARE(kit.session(QStringLiteral("s1"))->events.last().title, QStringLiteral("?"));
        QCOMPARE(kit.session(QStringLiteral("s1"))->events.last().kind, QStringLiteral("?"));
    }

    void commonFieldsAreRemembered()
    {
        StoreKit kit;
        kit.event(QStringLiteral("s1"), QStringLiteral("SessionStart"),
                  json(R"({"transcript_path":"/home/u/.claude/p/s1.jsonl","_tty":"/dev/pts/3","permission_mode":"plan","_task":"AB12"})"));
        const AgentSession* session = kit.session(QStringLiteral("s1"));
        QCOMPARE(session->transcriptPath, QStringLiteral("/home/u/.claude/p/s1.jsonl"));
        QCOMPARE(session->tty, QStringLiteral("/dev/pts/3"));
        QCOMPARE(session->permissionMode, QStringLiteral("plan"));
        // The link to the task is made before the session is reported as seen. The order is
        // checked through the positions in the call list.
        QCOMPARE(kit.projects->calls.first(), (QStringList{"link", "AB12", "s1"}));
        QCOMPARE(kit.projects->calls.at(1), (QStringList{"sessionSeen", "s1", "/tmp/projekt", "claude"}));

        // Later events without these keys, or with other types, keep them.
        kit.event(QStringLiteral("s1"), QStringLiteral("PreToolUse"), json(R"({"_tty":4,"permission_mode":null})"));
        QCOMPARE(session->tty, QStringLiteral("/dev/pts/3"));
        QCOMPARE(session->permissionMode, QStringLiteral("plan"));
        // Still the two calls from the start: this event has no task to link, and the session is
        // not reported as seen again.
        QCOMPARE(kit.projects->calls.size(), 2);
    }

    void agentHeaderDecidesTheAgentAndCodexModel()
    {
        StoreKit kit;
        const QJsonObject codexStart = json(R"({"_agent":"codex","model":"gpt-5.3-codex"})");
        kit.event(QStringLiteral("c1"), QStringLiteral("SessionStart"), codexStart);
        QCOMPARE(kit.session(QStringLiteral("c1"))->agent, Agent::codex);
        QCOMPARE(kit.store->model().value(QStringLiteral("c1")), QStringLiteral("gpt-5.3-codex"));

        QSignalSpy changed(kit.store.get(), &Store::changed);
        // Repeating the stored model, or sending an empty one, must not raise a signal at once.
        // Other updates may still be combined and sent later, which is why the count is read
        // directly.
        kit.event(QStringLiteral("c1"), QStringLiteral("PreCompact"), codexStart); // same model: no assignment
        kit.event(QStringLiteral("c1"), QStringLiteral("PreCompact"), json(R"({"_agent":"codex","model":""})"));
        QCOMPARE(changed.size(), 0);

        // The agent is decided anew by each event, and one without the agent field means Claude
        // Code. Its model field is then ignored, so the Codex model stays stored.
        kit.event(QStringLiteral("c1"), QStringLiteral("PreCompact"), json(R"({"model":"other"})"));
        QCOMPARE(kit.session(QStringLiteral("c1"))->agent, Agent::claude);
        QCOMPARE(kit.store->model().value(QStringLiteral("c1")), QStringLiteral("gpt-5.3-codex"));
    }

    void codexToolUseShowsTheCommand()
    {
        StoreKit kit;
        kit.event(QStringLiteral("c1"), QStringLiteral("PreToolUse"),
                  json(R"({"_agent":"codex","tool_name":"Bash","tool_input":{"command":"touch datei.txt"}})"));
        const AgentSession* session = kit.session(QStringLiteral("c1"));
        QCOMPARE(session->currentTool, QStringLiteral("Bash: touch datei.txt"));
        QCOMPARE(session->state, SessionState::working);
        QCOMPARE(session->toolCount, 1);
        // Without a tool name the shown tool is cleared instead of keeping the previous one, but
        // the use still counts.
        kit.event(QStringLiteral("c1"), QStringLiteral("PreToolUse"), json(R"({"_agent":"codex"})"));
        QCOMPARE(session->currentTool, std::nullopt);
        QCOMPARE(session->toolCount, 2);
    }

    void codexStartAndStopReadItsLimits()
    {
        StoreKit kit;
        // Two logs with different values show which file was read: 30 can only come from the start
        // event and 55 only from the stop event.
        const QString first = writeCodexLog(QStringLiteral("erste.jsonl"), 30);
        const QString second = writeCodexLog(QStringLiteral("zweite.jsonl"), 55);
        kit.event(QStringLiteral("c1"), QStringLiteral("SessionStart"),
                  QJsonObject{{"_agent", "codex"}, {"transcript_path", first}});
        QTRY_COMPARE_WITH_TIMEOUT(kit.store->codexLimits().fiveHour, 30.0, 10000);
        kit.event(QStringLiteral("c1"), QStringLiteral("Stop"), QJsonObject{{"_agent", "codex"}, {"transcript_path", second}});
        QTRY_COMPARE_WITH_TIMEOUT(kit.store->codexLimits().fiveHour, 55.0, 10000);
        QCOMPARE(kit.store->limits().fiveHour, std::nullopt); // Claude Code's stay apart
    }

    void usageRefreshCoversAWeek()
    {
        StoreKit kit;
        // No session refers to this log, so the refresh has to find it by itself. One call fills
        // both the seven usage entries and the Codex limits.
        writeCodexLog(QStringLiteral("neueste.jsonl"), 12);
        kit.store->refreshUsage();
        QTRY_COMPARE_WITH_TIMEOUT(kit.store->usage().size(), 7, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(kit.store->codexLimits().fiveHour, 12.0, 10000);
    }

    void subagentEventsLeaveTheMainSessionAlone()
    {
        StoreKit kit;
        kit.event(QStringLiteral("s1"), QStringLiteral("UserPromptSubmit"), json(R"({"prompt":"Los"})"));
        AgentSession* session = kit.session(QStringLiteral("s1"));
        // Set by hand to a state that a stop would normally turn into idle, so a wrong change
        // would be noticed.
        session->state = SessionState::waiting;
        const qsizetype logged = session->events.size();

        // An event with an agent id comes from a subagent. Its stop must not end the main
        // session's turn, so state, last message, log and folder stay as they were and no notice
        // goes out.
        kit.event(QStringLiteral("s1"), QStringLiteral("Stop"),
                  json(R"({"agent_id":"a7","last_assistant_message":"Teil fertig","cwd":"/tmp/sub"})"));
        QCOMPARE(session->state, SessionState::waiting);
        QCOMPARE(session->lastMessage, std::nullopt);
        QCOMPARE(session->events.size(), logged);
        QCOMPARE(session->cwd, QStringLiteral("/tmp/projekt"));
        QVERIFY(kit.notices.isEmpty());

        // Here the agent id is present but null. The waiting state stays, whereas the same event
        // without that key turns waiting into working, as in the "tool" row above. The tool itself
        // is counted and shown.
        kit.event(QStringLiteral("s1"), QStringLiteral("PreToolUse"),
                  json(R"({"agent_id":null,"tool_name":"Read","tool_input":{"file_path":"/a/b.txt"}})"));
        QCOMPARE(session->state, SessionState::waiting);
        QCOMPARE(session->toolCount, 1);
        QVERIFY(session->currentTool->startsWith(QStringLiteral("Read: ")));
    }

    void promptIsTrimmedAndClearsTheLastMessage()
    {
        StoreKit kit;
        kit.event(QStringLiteral("s1"), QStringLiteral("Stop"), json(R"({"last_assistant_message":"Alt"})"));
        // The \n is a JSON escape and arrives as a real line break, so trimming has to remove it
        // along with the spaces. A new prompt also drops the previous answer, which no longer
        // belongs to the current turn.
        kit.event(QStringLiteral("s1"), QStringLiteral("UserPromptSubmit"), json(R"({"prompt":"  Neu\n"})"));
        QCOMPARE(kit.session(QStringLiteral("s1"))->lastPrompt, QStringLiteral("Neu"));
        QCOMPARE(kit.session(QStringLiteral("s1"))->lastMessage, std::nullopt);
        // A prompt event without text empties the last prompt instead of keeping "Neu".
        kit.event(QStringLiteral("s1"), QStringLiteral("UserPromptSubmit"));
        QCOMPARE(kit.session(QStringLiteral("s1"))->lastPrompt, QString());
    }

    void stopOfAnUnlinkedSessionNotifies()
    {
        StoreKit kit;
        // The lengths lie just above the limits: the notice shows 120 of the 130 prompt
        // characters, and the log entry keeps 400 of the 450 answer characters. The session's last
        // message is not cut.
        const QString prompt = QString(130, QLatin1Char('x'));
        kit.event(QStringLiteral("s1"), QStringLiteral("UserPromptSubmit"),
                  QJsonObject{{"prompt", prompt}, {"cwd", "/home/u/shop/"}});
        kit.event(QStringLiteral("s1"), QStringLiteral("PreToolUse"), json(R"({"tool_name":"Bash","cwd":"/home/u/shop/"})"));
        const QString answer = QString(450, QLatin1Char('a'));
        kit.event(QStringLiteral("s1"), QStringLiteral("Stop"),
                  QJsonObject{{"last_assistant_message", answer}, {"cwd", "/home/u/shop/"}});
        const AgentSession* session = kit.session(QStringLiteral("s1"));
        QCOMPARE(session->lastMessage, answer);
        QCOMPARE(session->events.last().detail, QString(400, QLatin1Char('a')));
        QCOMPARE(session->currentTool, std::nullopt);
        // The folder name comes from a path that ends in a slash and is still "shop". The project
        // side gets the path unchanged, slash included.
        QCOMPARE(kit.notices, (QList<Notice>{{"shop ist fertig", QString(120, QLatin1Char('x')), DesktopNotifier::Sound::normal}}));
        QCOMPARE(kit.projects->calls.last(), (QStringList{"refreshGit", "/home/u/shop/"}));
    }

    void stopOfALinkedSessionHandsTheTaskIn()
    {
        StoreKit kit;
        // Makes the fake project side treat s1 as linked to a task. The stop then goes there with
        // its message, and no desktop notice is shown.
        kit.projects->linkedSessions << QStringLiteral("s1");
        kit.event(QStringLiteral("s1"), QStringLiteral("Stop"), json(R"({"last_assistant_message":"Fertig gebaut"})"));
        QVERIFY(kit.notices.isEmpty());
        QVERIFY(kit.projects->calls.contains(QStringList{"sessionStopped", "s1", "Fertig gebaut"}));
    }

    void waitingNoticesAndFailuresNotify()
    {
        StoreKit kit;
        kit.event(QStringLiteral("s1"), QStringLiteral("Notification"),
                  json(R"({"notification_type":"permission_prompt","message":"Bash erlauben?"})"));
        // Five events give four notices: an idle prompt is no reason to call the user. A missing
        // message or error leaves the notice text empty, and the root folder, which has no last
        // name, is shown as "/".
        kit.event(QStringLiteral("s1"), QStringLiteral("Notification"), json(R"({"notification_type":"idle_prompt"})"));
        kit.event(QStringLiteral("s1"), QStringLiteral("Notification"), json(R"({"notification_type":"agent_needs_input"})"));
        kit.event(QStringLiteral("s1"), QStringLiteral("StopFailure"), json(R"({"error":"Netz weg"})"));
        kit.event(QStringLiteral("s2"), QStringLiteral("StopFailure"), json(R"({"cwd":"/"})"));
        const auto normal = DesktopNotifier::Sound::normal;
        QCOMPARE(kit.notices, (QList<Notice>{{"projekt wartet", "Bash erlauben?", normal},
                                             {"projekt wartet", "", normal},
                                             {"projekt: Fehler", "Netz weg", normal},
                                             {"/: Fehler", "", normal}}));
    }

    void sessionEndHandsTheTaskIn()
    {
        StoreKit kit;
        kit.event(QStringLiteral("s1"), QStringLiteral("Stop"), json(R"({"last_assistant_message":"Zuletzt"})"));
        // Sets a current tool again after the stop, so that its clearing at the end of the session
        // can be seen.
        kit.event(QStringLiteral("s1"), QStringLiteral("PreToolUse"), json(R"({"tool_name":"Bash"})"));
        kit.event(QStringLiteral("s1"), QStringLiteral("SessionEnd"));
        QVERIFY(kit.projects->calls.contains(QStringList{"sessionStopped", "s1", "Zuletzt"}));
        QCOMPARE(kit.session(QStringLiteral("s1"))->currentTool, std::nullopt);
        // An ended session is kept, but moves from the sorted list to the list of ended ones.
        QCOMPARE(kit.store->endedSessions(), QList<AgentSession*>{kit.session(QStringLiteral("s1"))});
        QVERIFY(kit.store->sortedSessions().isEmpty());
    }

    void sessionsKeepTheirPlacesUntilOneWaits()
    {
        StoreKit kit;
        kit.event(QStringLiteral("alt"), QStringLiteral("SessionStart"));
        // With equal start times the id would decide, and "alt" would come before "neu", the
        // reverse of what is expected below.
        QTest::qWait(20); // a later start time
        kit.event(QStringLiteral("neu"), QStringLiteral("SessionStart"));
        AgentSession* older = kit.session(QStringLiteral("alt"));
        AgentSession* newer = kit.session(QStringLiteral("neu"));
        // The tool events alternate between the two sessions. The order stays newest start first,
        // so rows do not jump about with activity.
        for (int i = 0; i < 3; ++i) {
            kit.event(QString::fromLatin1(i % 2 ? "alt" : "neu"), QStringLiteral("PreToolUse"), json(R"({"tool_name":"Bash"})"));
            QCOMPARE(kit.store->sortedSessions(), (QList<AgentSession*>{newer, older}));
        }
        // A waiting session goes to the front even though it is the older one. Answering its
        // request returns it to its place at once.
        kit.event(QStringLiteral("alt"), QStringLiteral("PermissionRequest"), json(R"({"tool_name":"Bash"})"));
        QCOMPARE(kit.store->sortedSessions(), (QList<AgentSession*>{older, newer}));
        kit.store->approvals().first().respond(ApprovalDecision::allow());
        QCOMPARE(kit.store->sortedSessions(), (QList<AgentSession*>{newer, older}));
    }

    void equalStartTimesSortById()
    {
        AgentSession b(QStringLiteral("b"), QStringLiteral("/"), Agent::claude);
        AgentSession a(QStringLiteral("a"), QStringLiteral("/"), Agent::claude);
        // The two objects are made one after the other and the clock may tick in between; then
        // there is no tie to check and the test is skipped.
        if (a.started != b.started)
            QSKIP("Zwei Sitzungen mit verschiedener Startzeit");
        // Passed in as b, a, so merely keeping the given order would not be enough.
        QCOMPARE(Store::stableOrder({&b, &a}), (QList<AgentSession*>{&a, &b}));
    }

    void countsOfWorkingAndWaiting()
    {
        StoreKit kit;
        kit.event(QStringLiteral("w"), QStringLiteral("UserPromptSubmit"));
        kit.event(QStringLiteral("n"), QStringLiteral("Notification"), json(R"({"notification_type":"permission_prompt"})"));
        kit.event(QStringLiteral("p"), QStringLiteral("PermissionRequest"));
        kit.event(QStringLiteral("p"), QStringLiteral("PermissionRequest"));
        QCOMPARE(kit.store->workingCount(), 1);
        // Requests are counted singly: p has two and counts twice, but not once more for being in
        // the waiting state. n waits without a request and adds one, so 2 + 1 = 3.
        QCOMPARE(kit.store->waitingCount(), 3); // two requests plus one session waiting alone
    }

    void apiRequestsGoToTheProjectSide()
    {
        StoreKit kit;
        // The query after /api must not keep the path from being recognised. The request carries a
        // folder but creates no session.
        const QJsonObject request = json(R"({"_path":"/api?x=1","action":"tasks","cwd":"/tmp/p"})");
        QCOMPARE(kit.send(request), QStringList{QStringLiteral("{\"ok\":true}")});
        QCOMPARE(kit.projects->calls.size(), 1);
        QCOMPARE(kit.projects->calls.first().first(), QStringLiteral("api"));
        QVERIFY(kit.store->sessions().isEmpty());

        Store plain; // the default project side: the project store answers
        QString answer;
        // The answer is read right after handle(), so the callback must run before the call
        // returns. It captures a local variable and would be invalid later.
        plain.handle(request, [&](const QString& body) { answer = body; });
        QCOMPARE(QJsonDocument::fromJson(answer.toUtf8()).object(),
                 json(R"({"error":"Dieser Ordner ist kein NUBRIK-Projekt. Mit `nubrik2 init` anlegen."})"));
    }

    void settingsAreReadOnceAndWrittenOnChange()
    {
        {
            // The inner scope ends the first store before the second is built, so the values
            // cannot pass directly between them. First come the defaults for an empty home: 120,
            // sounds on and no favorites.
            Store store;
            QCOMPARE(store.approvalTimeout(), 120.0);
            QCOMPARE(store.soundsOn(), true);
            QCOMPARE(store.favorites(), QStringList());
            store.setApprovalTimeout(30);
            store.setSoundsOn(false);
            store.setFavorites({QStringLiteral("/home/u/a"), QStringLiteral("/home/u/b")});
        }
        // Drops the values held in memory, so the next store sees what was really written. The
        // list of favorites must also keep its order.
        Defaults::shared().reload();
        Store next;
        QCOMPARE(next.approvalTimeout(), 30.0);
        QCOMPARE(next.soundsOn(), false);
        QCOMPARE(next.favorites(), (QStringList{QStringLiteral("/home/u/a"), QStringLiteral("/home/u/b")}));
    }
};

NUBRIK_TEST(StoreDispatchTests);
#include "StoreDispatchTests.moc"
