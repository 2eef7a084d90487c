/*
 * Checks the shared harness piece by piece: CheckTally's output and exit status, and the request,
 * wait and hook helpers of SelfTest. The tally writes into a byte array, requests go to a closed
 * port or to a small server in the same thread, and the hook test works on the process-wide Store.
 * That Store and the proxy variable outlive a single test, so the tests that touch them also clear
 * them.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "diagnostics/CheckTally.h"
#include "diagnostics/SelfTest.h"
#include "sessions/Store.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <memory>

// The harness the self test and the test modes share: lines, summary, requests and waits.
class SelfTestHarnessTests : public QObject {
    Q_OBJECT

private slots:
    void summaryAndStatusFollowTheChecks_data()
    {
        QTest::addColumn<QList<bool>>("results");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<int>("status");
        // Rows may differ only in the second result: the expected output below has three checks
        // and takes the first and third as passed.
        QTest::newRow("all pass") << QList<bool>{true, true, true} << "Alles grün: 3 Prüfungen." << 0;
        QTest::newRow("one fails") << QList<bool>{true, false, true} << "1 von 3 Prüfungen fehlgeschlagen." << 1;
    }

    void summaryAndStatusFollowTheChecks()
    {
        QFETCH(QList<bool>, results);
        QFETCH(QString, summary);
        QFETCH(int, status);
        QByteArray out;
        // The tally hands its lines to this function instead of standard output. It holds a
        // reference to out, which therefore is declared first and outlives it.
        CheckTally tally([&out](const QByteArray& line) { out += line; });
        tally.title(QStringLiteral("Abschnitt"));
        for (qsizetype i = 0; i < results.size(); ++i)
            tally.check(results[i], QStringLiteral("Prüfung %1").arg(i + 1));
        QCOMPARE(tally.summary(), summary);
        QCOMPARE(tally.exitStatus(), status);
        const QByteArray second = results[1] ? "  \u2713 Prüfung 2\n" : "  \u2717 Prüfung 2\n";
        QCOMPARE(out, QByteArray("Abschnitt\n  \u2713 Prüfung 1\n") + second + "  \u2713 Prüfung 3\n");
    }

    void requestToAClosedPortGivesNoAnswer()
    {
        QElapsedTimer clock;
        clock.start();
        // Without any response the status is -1 and the text empty, so a caller can tell this from
        // every real HTTP status.
        const SelfTest::Reply reply = SelfTest::request(TestEnv::freePort(), "GET", "/ping", {}, {});
        QCOMPARE(reply.status, -1);
        QCOMPARE(reply.text, QString());
        QVERIFY2(clock.elapsed() < 30000, "the request must give up on its own");
    }

    // Headers arrive exactly as given, "Host" too, and a proxy variable is not followed.
    void requestSendsHeadersAsGivenWithoutProxy()
    {
        // Were the variable followed, the request would go to port 9 and never reach the server
        // below.
        qputenv("http_proxy", "http://127.0.0.1:9");
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        // Shared by the nested handlers and the test, which reads it after the request is over.
        auto head = std::make_shared<QByteArray>();
        // The server lives in the thread that makes the blocking request, so this handler runs
        // only because request() keeps the event loop going while it waits.
        connect(&server, &QTcpServer::newConnection, this, [&server, head] {
            QTcpSocket* socket = server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket, head] {
                *head += socket->readAll();
                // The request may arrive in pieces; the answer is held back until the blank line
                // and the two-byte body are there.
                if (head->contains("\r\n\r\n{}")) {
                    // Content-Length counts bytes: "grün" has four letters but five bytes in
                    // UTF-8.
                    socket->write("HTTP/1.1 201 Created\r\nContent-Length: 5\r\nConnection: close\r\n\r\ngrün");
                    socket->disconnectFromHost();
                }
            });
        });
        const SelfTest::Reply reply = SelfTest::request(server.serverPort(), "POST", "/hook",
                                                        {{"Host", "fremd.example:81"}, {"X-Nubrik-Task", "a1"}}, "{}");
        // Removed before the comparisons, since a failed one leaves the function and would keep
        // the proxy set for later tests.
        qunsetenv("http_proxy");
        QCOMPARE(reply.status, 201);
        QCOMPARE(reply.text, QStringLiteral("grün"));
        // Header names are case-insensitive, so their spelling is levelled. The count of one shows
        // that the given Host replaces the automatic one instead of joining it.
        const QByteArray lower = head->toLower();
        QCOMPARE(lower.count("\r\nhost:"), 1);
        QVERIFY2(lower.contains("\r\nhost: fremd.example:81\r\n"), head->constData());
        QVERIFY(lower.contains("\r\nx-nubrik-task: a1\r\n"));
    }

    void spinReturnsAtOnceWhenTheConditionHolds()
    {
        bool ran = false;
        // A timer of 0 fires as soon as events are processed, which makes it a probe for whether
        // spin() entered the event loop.
        QTimer::singleShot(0, this, [&ran] { ran = true; });
        SelfTest::spin(10, [] { return true; });
        QVERIFY(!ran); // the event loop never ran
        // A condition that never holds makes spin() process events until its limit is up, so the
        // pending timer fires.
        SelfTest::spin(0.05, [] { return false; });
        QVERIFY(ran);
    }

    // A permission request is answered only when decided, after the hook call returned.
    void hookGivesNothingForAPermissionRequest()
    {
        const QString id = QStringLiteral("harness-1");
        const std::optional<QString> reply = SelfTest::hook({{"hook_event_name", "PermissionRequest"}, {"session_id", id},
                                                              {"cwd", "/tmp"}, {"tool_name", "Bash"},
                                                              {"tool_input", QJsonObject{{"command", "ls"}}}});
        QCOMPARE(reply, std::nullopt);
        Store& store = Store::shared();
        // Expects exactly one request in the shared Store, so earlier tests must not leave any
        // behind; it also guards the first() below.
        QCOMPARE(store.approvals().size(), 1);
        const auto respond = store.approvals().first().respond; // answering removes the request
        respond(ApprovalDecision::allow()); // the reply lands after the hook call returned
        QVERIFY(store.approvals().isEmpty());
        // Answering clears the request but the session is removed separately, so that the Store is
        // left without it.
        store.removeSession(id);
        QVERIFY(!store.sessions().contains(id));
    }
};

NUBRIK_TEST(SelfTestHarnessTests);
#include "SelfTestHarnessTests.moc"
