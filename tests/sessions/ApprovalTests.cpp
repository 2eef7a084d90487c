/*
 * Hands permission requests to a Store and keeps their reply callbacks, so a test sees whether a
 * hook is still waiting and what it was told. A decision, the timeout, the end of the session,
 * quitting or a dropped connection closes a request: allow and deny reply with JSON, handing it
 * back to the terminal replies with an empty string. After each of these the tests compare the
 * replies with the list of open approvals and, where the store still exists, mostly with the
 * session's state and last event too.
 */
#include "StoreTestKit.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/AppEvents.h"
#include "sessions/HookServer.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

namespace {
// Compared as text and not as JSON, so the order of the keys and the absence of blanks count as
// well.
const QByteArray kAllow = R"({"hookSpecificOutput":{"hookEventName":"PermissionRequest","decision":{"behavior":"allow"}}})";

// One permission request whose hook call stays open: its replies arrive here.
struct OpenRequest {
    // Shared with the callback, which the store may hold longer than this object lives. An empty
    // list means the hook still waits; a list with one empty string means the request was handed
    // back.
    std::shared_ptr<QStringList> replies = std::make_shared<QStringList>();

    // Session, event name and folder are inserted last and replace fields of the same name.
    OpenRequest(StoreKit& kit, const QString& session, QJsonObject fields = {})
    {
        fields.insert(QStringLiteral("session_id"), session);
        fields.insert(QStringLiteral("hook_event_name"), QStringLiteral("PermissionRequest"));
        fields.insert(QStringLiteral("cwd"), QStringLiteral("/home/u/shop"));
        kit.store->handle(fields, [list = replies](const QString& body) { list->append(body); });
    }
};

// The command in tool_input is what later appears as the approval's summary and in the event's
// detail.
QJsonObject bash(const char* command)
{
    return {{"tool_name", "Bash"}, {"tool_input", QJsonObject{{"command", command}}}};
}
}

// Permission requests held open until the user, the timeout or the session's end answers.
class ApprovalTests : public QObject {
    Q_OBJECT

private slots:
    void init() { TestEnv::freshHome(); }

    void requestWaitsAndTellsTheUser()
    {
        StoreKit kit;
        // Set up before the request, because the signal is sent while the store handles it.
        QSignalSpy attention(&AppEvents::shared(), &AppEvents::attention);
        OpenRequest request(kit, QStringLiteral("s1"), bash("rm -rf build"));
        QVERIFY(request.replies->isEmpty());
        QCOMPARE(kit.store->approvals().size(), 1);
        const PendingApproval& approval = kit.store->approvals().first();
        QCOMPARE(approval.sessionID, QStringLiteral("s1"));
        QCOMPARE(approval.toolName, QStringLiteral("Bash"));
        QCOMPARE(approval.summary, QStringLiteral("rm -rf build"));
        QCOMPARE(approval.input, bash("rm -rf build").value("tool_input").toObject());
        AgentSession* session = kit.session(QStringLiteral("s1"));
        QCOMPARE(session->state, SessionState::waiting);
        QCOMPARE(session->events.last().kind, QStringLiteral("PermissionRequest"));
        QCOMPARE(session->events.last().title, QStringLiteral("Freigabe nötig: Bash"));
        QCOMPARE(session->events.last().detail, QStringLiteral("rm -rf build"));
        // The title begins with the last part of the session's folder, /home/u/shop; the body
        // joins tool and command.
        QCOMPARE(kit.notices, (QList<Notice>{{"shop: Freigabe nötig", "Bash – rm -rf build", DesktopNotifier::Sound::critical}}));
        QCOMPARE(attention.size(), 1);
    }

    void requestWithoutToolIsNamedTool()
    {
        StoreKit kit;
        OpenRequest request(kit, QStringLiteral("s1"));
        QCOMPARE(kit.store->approvals().first().toolName, QStringLiteral("Tool"));
        QCOMPARE(kit.session(QStringLiteral("s1"))->events.last().title, QStringLiteral("Freigabe nötig: Tool"));
        QVERIFY(kit.notices.first().body.startsWith(QStringLiteral("Tool – ")));
    }

    void allowAnswersOnceWithTheExactBody()
    {
        StoreKit kit;
        OpenRequest request(kit, QStringLiteral("s1"), bash("ls"));
        // A copy, since the decision takes the approval out of the list and a reference would then
        // point at nothing. It is also needed for the late decisions below.
        const PendingApproval approval = kit.store->approvals().first();
        approval.respond(ApprovalDecision::allow());
        QCOMPARE(*request.replies, QStringList{QString::fromUtf8(kAllow)});
        // Counted in bytes of UTF-8, so a single added blank would be noticed.
        QCOMPARE(request.replies->first().toUtf8().size(), 92);
        AgentSession* session = kit.session(QStringLiteral("s1"));
        QCOMPARE(session->state, SessionState::working);
        QCOMPARE(session->events.last().kind, QStringLiteral("Approval"));
        QCOMPARE(session->events.last().title, QStringLiteral("Erlaubt: Bash"));
        QCOMPARE(session->events.last().detail, QStringLiteral("ls"));
        QVERIFY(kit.store->approvals().isEmpty());

        // Late decisions must leave no trace: no second reply to a hook that has already been
        // answered, no new event, no change of state.
        const qsizetype logged = session->events.size();
        approval.respond(ApprovalDecision::deny(QStringLiteral("zu spät")));
        approval.respond(ApprovalDecision::askInTerminal());
        QCOMPARE(request.replies->size(), 1);
        QCOMPARE(session->events.size(), logged);
        QCOMPARE(session->state, SessionState::working);
    }

    void denyCarriesTheMessage_data()
    {
        QTest::addColumn<QString>("message");
        QTest::newRow("reason") << QStringLiteral("Nein");
        // An empty reason is still sent: the expected body has the key "message" with an empty
        // string.
        QTest::newRow("empty") << QString();
        // Quotes and a line break have to be escaped, or the body would not be valid JSON.
        QTest::newRow("quotes and slashes") << QStringLiteral("Nicht \"/etc\" anfassen\nbitte");
    }

    void denyCarriesTheMessage()
    {
        QFETCH(QString, message);
        StoreKit kit;
        OpenRequest request(kit, QStringLiteral("s1"), bash("ls"));
        kit.store->approvals().first().respond(ApprovalDecision::deny(message));
        QCOMPARE(request.replies->size(), 1);
        const QByteArray body = request.replies->first().toUtf8();
        // A blank may come from the message but not from the formatting: with "Nein" there must be
        // none at all.
        QVERIFY2(!body.contains(' ') || message.contains(' '), body.constData()); // compact
        // Holds for the message with a line break too, since JSON writes it as a backslash and an
        // n.
        QVERIFY(!body.contains('\n'));
        const QJsonObject decision{{"behavior", "deny"}, {"message", message}};
        const QJsonObject expected{{"hookSpecificOutput", QJsonObject{{"hookEventName", "PermissionRequest"}, {"decision", decision}}}};
        // Compared as parsed objects, so the order of the keys does not matter here.
        QCOMPARE(QJsonDocument::fromJson(body).object(), expected);
        const AgentSession* session = kit.session(QStringLiteral("s1"));
        QCOMPARE(session->events.last().title, QStringLiteral("Abgelehnt: Bash"));
        // A refusal logs its reason, while allowing and handing back log the command.
        QCOMPARE(session->events.last().detail, message);
        QCOMPARE(session->state, SessionState::working);
    }

    void handBackLeavesTheSessionWaitingUntilTheToolRuns()
    {
        StoreKit kit;
        OpenRequest request(kit, QStringLiteral("s1"), bash("ls"));
        kit.store->approvals().first().respond(ApprovalDecision::askInTerminal());
        // One reply that is empty, which is not the same as no reply: the hook is released without
        // a decision.
        QCOMPARE(*request.replies, QStringList{QString()});
        AgentSession* session = kit.session(QStringLiteral("s1"));
        QCOMPARE(session->events.last().title, QStringLiteral("An Terminal übergeben: Bash"));
        QCOMPARE(session->events.last().detail, QStringLiteral("ls"));
        // The question is now open in the terminal, so the session still waits for the user.
        QCOMPARE(session->state, SessionState::waiting);
        QVERIFY(kit.store->approvals().isEmpty());
        // The tool has run, so the question was answered there, and the session goes back to
        // working.
        kit.event(QStringLiteral("s1"), QStringLiteral("PostToolUse"));
        QCOMPARE(session->state, SessionState::working);
    }

    // The hook gives up waiting (its curl ends): the card goes at once, not at the timeout.
    void aHookThatGivesUpTakesItsCardAlong()
    {
        StoreKit kit;
        HookServer server(0, [] { return QStringLiteral("token"); });
        // The handler holds a reference to kit. The server is declared after it and is therefore
        // destroyed first.
        server.setOnHook([&kit](const QJsonObject& request, const HookServer::Reply& reply) { kit.store->handle(request, reply); });
        server.start();
        const QByteArray body = R"({"session_id":"s1","hook_event_name":"PermissionRequest","cwd":"/home/u/shop",)"
                                R"("tool_name":"Bash","tool_input":{"command":"ls"}})";
        QTcpSocket hook;
        hook.connectToHost(QHostAddress::LocalHost, server.listeningPort());
        QVERIFY(hook.waitForConnected(5000));
        // The request is written by hand so that the test owns the connection and can cut it.
        // Content-Length has to match the body, or the server would wait for more or read too
        // little.
        hook.write("POST /hook HTTP/1.1\r\nX-Nubrik-Token: token\r\nContent-Length: " + QByteArray::number(body.size())
                   + "\r\n\r\n" + body);
        // Waiting here also runs the event loop, in which the server reads the request; nothing
        // may be cut before it has arrived.
        QTRY_COMPARE_WITH_TIMEOUT(kit.store->approvals().size(), 1, 10000);

        // Closes the connection at once, as an ended hook process would. The store treats that
        // like a hand back and not like a refusal.
        hook.abort();
        QTRY_VERIFY_WITH_TIMEOUT(kit.store->approvals().isEmpty(), 10000);
        const AgentSession* session = kit.session(QStringLiteral("s1"));
        QCOMPARE(session->events.last().title, QStringLiteral("An Terminal übergeben: Bash"));
        QCOMPARE(session->state, SessionState::waiting);
    }

    // The same event that ends the waiting after a hand back has no such effect while a request is
    // open, because that request still needs an answer.
    void toolUseDoesNotLiftAPendingRequest()
    {
        StoreKit kit;
        OpenRequest request(kit, QStringLiteral("s1"), bash("ls"));
        kit.event(QStringLiteral("s1"), QStringLiteral("PostToolUse"));
        QCOMPARE(kit.session(QStringLiteral("s1"))->state, SessionState::waiting);
    }

    void twoRequestsOfOneSessionAreAnsweredApart()
    {
        StoreKit kit;
        OpenRequest first(kit, QStringLiteral("s1"), bash("ls"));
        OpenRequest second(kit, QStringLiteral("s1"), bash("pwd"));
        QCOMPARE(kit.store->approvals().size(), 2);
        // Approvals are listed in the order they came, so index 1 is "pwd". Answering the later
        // one first shows that replies go to the right hook.
        kit.store->approvals().at(1).respond(ApprovalDecision::allow());
        QCOMPARE(*second.replies, QStringList{QString::fromUtf8(kAllow)});
        QVERIFY(first.replies->isEmpty());
        // The other request still waits, and so does the session.
        QCOMPARE(kit.session(QStringLiteral("s1"))->state, SessionState::waiting);
        // "ls" is the one left and now comes first; with its answer nothing is open and the
        // session works again.
        QCOMPARE(kit.store->approvals().first().summary, QStringLiteral("ls"));
        kit.store->approvals().first().respond(ApprovalDecision::deny(QStringLiteral("Nein")));
        QCOMPARE(first.replies->size(), 1);
        QCOMPARE(kit.session(QStringLiteral("s1"))->state, SessionState::working);
    }

    // A request keeps the timeout that was set when it arrived. If the later 0.1 applied to both,
    // the patient one would be handed back as well.
    void timeoutHandsBackOnlyWithTheTimeoutOfItsArrival()
    {
        StoreKit kit;
        kit.store->setApprovalTimeout(3600);
        OpenRequest patient(kit, QStringLiteral("s1"), bash("ls"));
        kit.store->setApprovalTimeout(0.1);
        OpenRequest hasty(kit, QStringLiteral("s2"), bash("pwd"));
        QTRY_COMPARE_WITH_TIMEOUT(*hasty.replies, QStringList{QString()}, 10000);
        QCOMPARE(kit.session(QStringLiteral("s2"))->events.last().title, QStringLiteral("An Terminal übergeben: Bash"));
        // Running out of time is a hand back, so the session stays waiting and does not count as
        // refused.
        QCOMPARE(kit.session(QStringLiteral("s2"))->state, SessionState::waiting);
        QCOMPARE(kit.store->approvals().size(), 1);
        QVERIFY(patient.replies->isEmpty());
    }

    void timeoutAfterADecisionDoesNothing()
    {
        StoreKit kit;
        // Short enough to run out during the wait below, after the decision has been made.
        kit.store->setApprovalTimeout(0.05);
        OpenRequest request(kit, QStringLiteral("s1"), bash("ls"));
        kit.store->approvals().first().respond(ApprovalDecision::allow());
        const qsizetype logged = kit.session(QStringLiteral("s1"))->events.size();
        QTest::qWait(300);
        // Still one reply and the same number of events: the timeout found the request already
        // answered.
        QCOMPARE(request.replies->size(), 1);
        QCOMPARE(kit.session(QStringLiteral("s1"))->events.size(), logged);
        QCOMPARE(kit.session(QStringLiteral("s1"))->state, SessionState::working);
    }

    void sessionEndHandsBackItsRequests()
    {
        StoreKit kit;
        OpenRequest mine(kit, QStringLiteral("s1"), bash("ls"));
        OpenRequest alsoMine(kit, QStringLiteral("s1"), bash("pwd"));
        OpenRequest other(kit, QStringLiteral("s2"), bash("id"));
        // The event gets its own empty reply, apart from those of the two requests it closes.
        QCOMPARE(kit.event(QStringLiteral("s1"), QStringLiteral("SessionEnd")), QStringList{QString()});
        QCOMPARE(*mine.replies, QStringList{QString()});
        QCOMPARE(*alsoMine.replies, QStringList{QString()});
        // The end of one session leaves the requests of others open.
        QVERIFY(other.replies->isEmpty());
        QCOMPARE(kit.store->approvals().size(), 1);
        QCOMPARE(kit.store->approvals().first().sessionID, QStringLiteral("s2"));
        // Handing back would leave the session waiting, but its end takes precedence.
        QCOMPARE(kit.session(QStringLiteral("s1"))->state, SessionState::ended);
    }

    void quitHandsBackEveryRequest()
    {
        StoreKit kit;
        OpenRequest first(kit, QStringLiteral("s1"), bash("ls"));
        OpenRequest second(kit, QStringLiteral("s2"), bash("pwd"));
        // Answers across sessions, so no hook is left waiting for a program that is about to quit.
        kit.store->handBackAll();
        QCOMPARE(*first.replies, QStringList{QString()});
        QCOMPARE(*second.replies, QStringList{QString()});
        QVERIFY(kit.store->approvals().isEmpty());
    }

    void decisionAfterTheStoreIsGoneStillAnswers()
    {
        StoreKit kit;
        OpenRequest request(kit, QStringLiteral("s1"), bash("ls"));
        // Copied before the store goes, because the list it came from goes with it.
        const PendingApproval approval = kit.store->approvals().first();
        // Destroying the store sends no reply of its own: the one entry found at the end is the
        // decision.
        kit.store.reset();
        // The approval reaches its hook without the store, so a decision made late is not lost.
        approval.respond(ApprovalDecision::allow());
        QCOMPARE(*request.replies, QStringList{QString::fromUtf8(kAllow)});
    }
};

NUBRIK_TEST(ApprovalTests);
#include "ApprovalTests.moc"
