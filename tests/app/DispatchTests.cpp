/*
 * Drives one app process for the whole class over its HTTP port and watches its notifications
 * through a fake service on a private bus. The slots build on each other and must keep their
 * order: two permission requests are opened and left hanging, show up in the status line and as
 * notifications, then one is answered by the end of its session and the other by the timeout. The
 * last slot terminates the process, so nothing that needs the app can follow it.
 */
#include "RunningApp.h"
#include "FakeNotificationService.h"
#include "PrivateBus.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/AppHome.h"
#include "core/Defaults.h"
#include "sessions/Store.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QTest>
#include <csignal>
#include <memory>

namespace {
// The answer to a permission request that nobody decided: success with no body. Session end,
// timeout and quit are all held against it byte for byte, header order included.
const QByteArray kEmptyAnswer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// Both values are spliced into the JSON unescaped, so they must not hold quotes or backslashes.
// The last part of the folder turns up in the notification: "/tmp/alpha" gives "alpha: Freigabe
// nötig".
QByteArray permissionRequest(const char* session, const char* folder)
{
    return QByteArray(R"({"hook_event_name":"PermissionRequest","session_id":")") + session + R"(","cwd":")" + folder
        + R"(","tool_name":"Bash","tool_input":{"command":"ls"}})";
}

// The fractions are there on purpose of the check: 42.7 has to appear as 42% in the line, so
// percentages are cut off and not rounded up to 43.
const QByteArray kReport = R"({"session_id":"s1","cwd":"/tmp/p","model":{"display_name":"Opus 4"},)"
                           R"("context_window":{"used_percentage":55.2},)"
                           R"("rate_limits":{"five_hour":{"used_percentage":42.7},"seven_day":{"used_percentage":10}}})";
}

// Hook events, status reports and permission requests against the running nubrik,
// with an approval timeout of 15 s.
class DispatchTests : public QObject {
    Q_OBJECT

    RunningApp app;
    QString token;
    std::unique_ptr<PrivateBus> bus;
    FakeNotificationService notifications;
    std::unique_ptr<Call> alpha; // permission requests that stay open across tests
    std::unique_ptr<Call> beta;

    // Waits at most 10 s and hands the call back either way. The wait keeps processing events, so
    // sockets and the fake service in this process stay responsive meanwhile.
    std::unique_ptr<Call> post(const QByteArray& path, const QByteArray& body) const
    {
        auto call = std::make_unique<Call>(app.port, path, body, token);
        // An unfinished call shows in the caller's check of its response.
        (void)QTest::qWaitFor([&] { return call->finished(); }, 10000);
        return call;
    }

private slots:
    void initTestCase()
    {
        // Has to be stored before the app starts. The bounds of 14 s further down are this value
        // less one second of tolerance.
        Defaults::shared().set(Store::kApprovalTimeout, 15);
        bus = std::make_unique<PrivateBus>();
        QProcessEnvironment environment;
        // Without a bus address the app starts with no override in its environment, and the
        // notification slot skips itself.
        if (!bus->address().isEmpty()) {
            QVERIFY(notifications.registerOn(bus->connect(QStringLiteral("notifications"))));
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus->address());
        }
        QVERIFY(app.start(environment));
        token = AppHome::token();
    }

    void statusReportAnswersItsLine()
    {
        const auto call = post("/status", kReport);
        QVERIFY(call->response().startsWith("HTTP/1.1 200 OK\r\n"));
        QCOMPARE(call->body(), QStringLiteral("Opus 4 · Kontext 55% · 5h 42% · Woche 10%"));
    }

    void waitingRequestsOfOtherSessionsJoinTheLine()
    {
        // Neither request is waited for: the app holds them open, and later slots look at these
        // same two calls.
        alpha = std::make_unique<Call>(app.port, "/hook", permissionRequest("a", "/tmp/alpha"), token);
        beta = std::make_unique<Call>(app.port, "/hook", permissionRequest("b", "/tmp/beta"), token);
        // Each try posts a fresh report, because the two requests reach the app at their own pace.
        // The report belongs to session s1, so a and b both count as others.
        QTRY_COMPARE_WITH_TIMEOUT(post("/status", kReport)->body(),
                                  QStringLiteral("Opus 4 · Kontext 55% · 5h 42% · Woche 10% · ⚑ 2 warten"), 10000);
        QVERIFY(!alpha->finished() && !beta->finished());
    }

    void requestsNotifyWithTheUrgentSound()
    {
        if (bus->address().isEmpty())
            QSKIP("dbus-daemon fehlt: keine Prüfung über D-Bus");
        QTRY_COMPARE_WITH_TIMEOUT(notifications.notices.size(), 2, 10000);
        QStringList summaries;
        for (const auto& notice : notifications.notices) {
            summaries << notice.summary;
            QCOMPARE(notice.body, QStringLiteral("Bash – ls"));
            // Urgency 2 is "critical" in the desktop notification specification.
            QCOMPARE(notice.hints.value(QStringLiteral("urgency")).toInt(), 2);
        }
        // The two requests may arrive in either order, so the summaries are sorted before
        // comparing.
        summaries.sort();
        QCOMPARE(summaries, (QStringList{QStringLiteral("alpha: Freigabe nötig"), QStringLiteral("beta: Freigabe nötig")}));
    }

    void sessionEndAnswersItsWaitingRequest()
    {
        // Names session a only; beta belongs to session b and must stay open.
        const auto end = post("/hook", R"({"hook_event_name":"SessionEnd","session_id":"a","reason":"exit"})");
        QCOMPARE(end->response(), kEmptyAnswer);
        QTRY_VERIFY_WITH_TIMEOUT(alpha->finished(), 5000);
        QCOMPARE(alpha->response(), kEmptyAnswer);
        QVERIFY2(alpha->secondsSinceSent() < 14, "answered by the session's end, not by the timeout");
        QVERIFY(!beta->finished());
    }

    void unansweredRequestGoesBackAfterTheTimeout()
    {
        QTRY_VERIFY_WITH_TIMEOUT(beta->finished(), 60000);
        QCOMPARE(beta->response(), kEmptyAnswer);
        QVERIFY2(beta->secondsSinceSent() >= 14, qPrintable(QString::number(beta->secondsSinceSent())));
        // The count falls from 2 to 1, not to 0: the end of session a took its entry away, while
        // the timeout answered b's call but left b counted as waiting.
        QCOMPARE(post("/status", kReport)->body(), QStringLiteral("Opus 4 · Kontext 55% · 5h 42% · Woche 10% · ⚑ 1 warten"));
    }

    void actionsAnswerWithTheirJson()
    {
        const auto call = post("/api", R"({"action":"gibtsnicht","cwd":"/tmp/p"})");
        QCOMPARE(QJsonDocument::fromJson(call->body().toUtf8()).object(),
                 QJsonObject({{QStringLiteral("error"), QStringLiteral("Unbekannte Aktion")}}));
    }

    // Runs last: it ends the app.
    void quitHandsWaitingRequestsBackBeforeTheProcessEnds()
    {
        // Session b is still counted here, so the slot waits for the line to change instead of
        // expecting a fixed number.
        const QString before = post("/status", kReport)->body();
        Call waiting(app.port, "/hook", permissionRequest("c", "/tmp/gamma"), token);
        QTRY_VERIFY_WITH_TIMEOUT(post("/status", kReport)->body() != before, 10000);
        ::kill(pid_t(app.process.processId()), SIGTERM);
        // The open call must get its complete empty answer although the process is already
        // shutting down; a dropped connection would fail the next comparison.
        QTRY_VERIFY_WITH_TIMEOUT(waiting.finished(), 10000);
        QCOMPARE(waiting.response(), kEmptyAnswer);
        QTRY_COMPARE_WITH_TIMEOUT(app.process.state(), QProcess::NotRunning, 10000);
        QVERIFY2(app.process.exitCode() == 0, app.process.readAllStandardError().right(6000).constData());
    }
};

NUBRIK_TEST(DispatchTests);
#include "DispatchTests.moc"
