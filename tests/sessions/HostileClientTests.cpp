#include "TestEnv.h"
#include "TestRegistry.h"
#include "sessions/HookServer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
const QString kToken = QStringLiteral("0123456789abcdef0123456789abcdef");
const QByteArray kPingAnswer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 11\r\n"
                               "Connection: close\r\n\r\n{\"ok\":true}";
// Far above what an answer takes even on a loaded machine, far below the idle timeout.
constexpr int kAnswerLimitMs = 5000;
}

// Clients that misbehave on purpose must neither hold up the others nor make the server
// keep more than its limits allow.
class HostileClientTests : public QObject {
    Q_OBJECT
    std::unique_ptr<HookServer> server;

    // Sends a ping and gives the answer and how long it took.
    std::pair<QByteArray, qint64> ping()
    {
        QElapsedTimer clock;
        clock.start();
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server->listeningPort());
        if (!socket.waitForConnected(kAnswerLimitMs))
            return {"no connection", clock.elapsed()};
        QSignalSpy closed(&socket, &QTcpSocket::disconnected);
        socket.write("GET /ping HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        if (socket.state() != QAbstractSocket::UnconnectedState)
            closed.wait(kAnswerLimitMs * 2);
        return {socket.readAll(), clock.elapsed()};
    }

    // Pings while `busy` holds; every answer must be right and come within the limit.
    void pingWhile(const std::function<bool()>& busy, int atLeast)
    {
        qint64 slowest = 0;
        int answered = 0;
        while (answered < atLeast || busy()) {
            const auto [answer, ms] = ping();
            QCOMPARE(answer, kPingAnswer);
            slowest = std::max(slowest, ms);
            ++answered;
            QTest::qWait(50);
        }
        qInfo("%d Anfragen beantwortet, die langsamste in %lld ms", answered, slowest);
        QVERIFY2(slowest < kAnswerLimitMs, qPrintable(QString::number(slowest)));
    }

private slots:
    void init()
    {
        server = std::make_unique<HookServer>(0, [] { return kToken; });
        server->start();
    }
    void cleanup() { server.reset(); }

    void twoHundredTricklingClientsDoNotHoldUpOthers()
    {
        const QByteArray endless = "POST /hook HTTP/1.1\r\nX-Nubrik-Token: " + kToken.toUtf8() + "\r\nX-Pad: "
            + QByteArray(64, 'a');
        std::vector<std::unique_ptr<QTcpSocket>> trickling;
        for (int i = 0; i < 200; ++i) {
            trickling.push_back(std::make_unique<QTcpSocket>());
            trickling.back()->connectToHost(QHostAddress::LocalHost, server->listeningPort());
            QVERIFY(trickling.back()->waitForConnected(kAnswerLimitMs));
        }
        int sent = 0;
        QTimer everySecond;
        connect(&everySecond, &QTimer::timeout, this, [&] {
            for (const auto& socket : trickling)
                socket->write(endless.mid(sent % endless.size(), 1));
            ++sent;
        });
        everySecond.start(1000);
        QElapsedTimer clock;
        clock.start();
        pingWhile([&] { return clock.elapsed() < 3500; }, 5);
        QVERIFY(sent >= 3);
        for (const auto& socket : trickling)
            QCOMPARE(socket->state(), QAbstractSocket::ConnectedState);
    }

    void tricklingClientIsDroppedAtTheDeadline()
    {
        server = std::make_unique<HookServer>(0, [] { return kToken; });
        server->setRequestDeadline(std::chrono::milliseconds(1500));
        server->start();
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server->listeningPort());
        QVERIFY(socket.waitForConnected(kAnswerLimitMs));
        QTimer often;
        connect(&often, &QTimer::timeout, this, [&] { socket.write("a"); });
        often.start(200);
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, 15000);
        QCOMPARE(socket.readAll(), QByteArray());
    }

    // A header with no end: the server drops the client once it passes the head's limit and
    // answers everyone else meanwhile.
    void endlessHeaderIsCutOffWhileOthersAreAnswered()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(server->listeningPort());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QCOMPARE(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

        constexpr qint64 kGiveUp = 64 * 1024 * 1024;
        std::atomic<qint64> accepted = 0;
        std::atomic_bool flooding = true;
        std::thread flood([&] {
            const QByteArray piece(64 * 1024, 'x');
            ::send(fd, "GET /ping HTTP/1.1\r\nX-Pad: ", 27, MSG_NOSIGNAL);
            while (accepted < kGiveUp) {
                const ssize_t n = ::send(fd, piece.constData(), size_t(piece.size()), MSG_NOSIGNAL);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                accepted += n;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            flooding = false;
        });
        pingWhile([&] { return bool(flooding); }, 3);
        flood.join();
        ::close(fd);
        QVERIFY2(accepted < kGiveUp, "the server kept reading past its limit");
        QVERIFY(accepted > HookServer::kMaxHead);
    }

    // Path and token are judged once the head is in: a client without the token gets its
    // answer at once, whatever body it announces, and none of that body is waited for.
    void headIsJudgedBeforeTheBody_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("status");
        const QByteArray big = "Content-Length: " + QByteArray::number(HookServer::kMaxBuffer) + "\r\n";
        const QByteArray token = "X-Nubrik-Token: " + kToken.toUtf8() + "\r\n";
        QTest::newRow("no token") << "POST /hook HTTP/1.1\r\n" + big << QByteArray("401 Unauthorized");
        QTest::newRow("wrong token") << "POST /api HTTP/1.1\r\nX-Nubrik-Token: " + QByteArray(32, '0') + "\r\n" + big
                                     << QByteArray("401 Unauthorized");
        QTest::newRow("origin") << "POST /hook HTTP/1.1\r\nOrigin: http://x.example\r\n" + token + big
                                << QByteArray("403 Forbidden");
        QTest::newRow("unknown path") << "POST /upload HTTP/1.1\r\n" + token + big << QByteArray("404 Not Found");
    }
    void headIsJudgedBeforeTheBody()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, status);
        auto socket = connected(head + "\r\n" + QByteArray(1000, 'x'));
        QTRY_COMPARE_WITH_TIMEOUT(socket->state(), QAbstractSocket::UnconnectedState, kAnswerLimitMs * 2);
        const QByteArray answer = socket->readAll();
        QVERIFY2(answer.startsWith("HTTP/1.1 " + status + "\r\n"), answer.constData());
    }

    // Over the connection cap the oldest client that has not shown the token goes; a
    // permission request waiting for its answer stays.
    void connectionCapDropsTheOldestUnauthenticated()
    {
        std::vector<HookServer::Reply> held;
        restart(4, HookServer::kMaxBuffered, held);
        auto waiting = connected(request("{}"));
        QTRY_COMPARE_WITH_TIMEOUT(held.size(), std::size_t(1), kAnswerLimitMs);
        std::vector<std::unique_ptr<QTcpSocket>> unshown;
        // One at a time: the socket threads accept side by side, and only the order in which
        // the server took them in says which is the oldest.
        for (std::size_t i = 0; i < 3; ++i) {
            unshown.push_back(connected("POST /hook HTTP/1.1\r\n"));
            QTRY_COMPARE_WITH_TIMEOUT(server->openConnections(), i + 2, kAnswerLimitMs);
        }

        auto newcomer = connected("GET /ping HTTP/1.1\r\n\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(newcomer->state(), QAbstractSocket::UnconnectedState, kAnswerLimitMs * 2);
        QCOMPARE(newcomer->readAll(), kPingAnswer);
        QTRY_COMPARE_WITH_TIMEOUT(unshown[0]->state(), QAbstractSocket::UnconnectedState, kAnswerLimitMs);
        QCOMPARE(unshown[1]->state(), QAbstractSocket::ConnectedState);
        QCOMPARE(unshown[2]->state(), QAbstractSocket::ConnectedState);

        held.front()("{\"ok\":1}");
        QTRY_COMPARE_WITH_TIMEOUT(waiting->state(), QAbstractSocket::UnconnectedState, kAnswerLimitMs);
        QVERIFY(waiting->readAll().endsWith("\r\n\r\n{\"ok\":1}"));
    }

    // Clients without the token that hold places with slow pings never count as admitted: a
    // ping that announces a body is answered at its head, ones still sending their head go
    // to make room, and a permission request keeps waiting for the user throughout.
    void slowPingHoldersNeverCutOffAPermissionRequest()
    {
        constexpr std::size_t kCap = 8;
        std::vector<HookServer::Reply> held;
        restart(kCap, HookServer::kMaxBuffered, held);
        std::vector<std::unique_ptr<QTcpSocket>> announcing;
        for (std::size_t i = 0; i < kCap; ++i)
            announcing.push_back(connected("GET /ping HTTP/1.1\r\nContent-Length: 100\r\n\r\nx"));
        for (const auto& socket : announcing) {
            QTRY_COMPARE_WITH_TIMEOUT(socket->state(), QAbstractSocket::UnconnectedState, kAnswerLimitMs * 2);
            QCOMPARE(socket->readAll(), kPingAnswer);
        }

        std::vector<std::unique_ptr<QTcpSocket>> holders;
        const auto hold = [&] { holders.push_back(connected("GET /ping HTTP/1.1\r\nContent-Length: 100\r\n")); };
        const auto dropped = [&] {
            return std::count_if(holders.begin(), holders.end(),
                                 [](const auto& socket) { return socket->state() == QAbstractSocket::UnconnectedState; });
        };
        for (std::size_t i = 0; i < kCap; ++i)
            hold();
        QTRY_COMPARE_WITH_TIMEOUT(server->openConnections(), kCap, kAnswerLimitMs);
        auto waiting = connected(request("{}"));
        QTRY_COMPARE_WITH_TIMEOUT(held.size(), std::size_t(1), kAnswerLimitMs);
        for (std::size_t i = 0; i < kCap; ++i)
            hold();
        // Each newcomer pushed out the oldest holder; the request stays.
        QTRY_COMPARE_WITH_TIMEOUT(dropped(), qsizetype(kCap + 1), kAnswerLimitMs * 2);
        QCOMPARE(server->openConnections(), kCap);
        QCOMPARE(waiting->state(), QAbstractSocket::ConnectedState);
        QCOMPARE(waiting->bytesAvailable(), 0);

        held.front()("{\"ok\":1}");
        QTRY_COMPARE_WITH_TIMEOUT(waiting->state(), QAbstractSocket::UnconnectedState, kAnswerLimitMs);
        QVERIFY(waiting->readAll().endsWith("\r\n\r\n{\"ok\":1}"));
    }

    // When every place is held by a request waiting for its answer, a newcomer over the cap
    // is turned away and the others still get their answers.
    void fullCapOfAnsweredClientsTurnsNewcomersAway()
    {
        std::vector<HookServer::Reply> held;
        restart(2, HookServer::kMaxBuffered, held);
        auto first = connected(request("{}"));
        auto second = connected(request("{\"a\":1}"));
        QTRY_COMPARE_WITH_TIMEOUT(held.size(), std::size_t(2), kAnswerLimitMs);
        const auto [answer, ms] = ping();
        QCOMPARE(answer, QByteArray());
        for (auto& reply : held)
            reply("{\"ok\":1}");
        QTRY_COMPARE_WITH_TIMEOUT(first->state(), QAbstractSocket::UnconnectedState, kAnswerLimitMs);
        QTRY_COMPARE_WITH_TIMEOUT(second->state(), QAbstractSocket::UnconnectedState, kAnswerLimitMs);
        QVERIFY(first->readAll().endsWith("\r\n\r\n{\"ok\":1}"));
        QVERIFY(second->readAll().endsWith("\r\n\r\n{\"ok\":1}"));
    }

    // Over the byte cap the unauthenticated client's buffer goes before the token holder's.
    void byteCapDropsTheUnauthenticatedFirst()
    {
        std::vector<HookServer::Reply> held;
        restart(HookServer::kMaxConnections, 64 * 1024, held);
        auto unshown = connected("POST /hook HTTP/1.1\r\nX-Pad: " + QByteArray(10 * 1024, 'p'));
        const QByteArray body = "{\"pad\":\"" + QByteArray(100 * 1024, 'b') + "\"}";
        const QByteArray whole = request(body);
        auto sending = connected(whole.first(whole.size() - 40 * 1024));
        QTRY_COMPARE_WITH_TIMEOUT(unshown->state(), QAbstractSocket::UnconnectedState, kAnswerLimitMs);
        QCOMPARE(sending->state(), QAbstractSocket::ConnectedState);
        sending->write(whole.last(40 * 1024));
        QTRY_COMPARE_WITH_TIMEOUT(held.size(), std::size_t(1), kAnswerLimitMs);
    }

private:
    // A POST to /hook with the token and `body`.
    static QByteArray request(const QByteArray& body)
    {
        return "POST /hook HTTP/1.1\r\nX-Nubrik-Token: " + kToken.toUtf8() + "\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }

    // A client that has sent `bytes` and stays connected.
    std::unique_ptr<QTcpSocket> connected(const QByteArray& bytes)
    {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, server->listeningPort());
        if (socket->waitForConnected(kAnswerLimitMs)) {
            socket->write(bytes);
            socket->waitForBytesWritten(kAnswerLimitMs);
        }
        return socket;
    }

    // A server with these caps whose handler keeps every reply in `held`.
    void restart(std::size_t connections, qsizetype bytes, std::vector<HookServer::Reply>& held)
    {
        server = std::make_unique<HookServer>(0, [] { return kToken; });
        server->setCaps(connections, bytes);
        server->setOnHook([&held](const QJsonObject&, const HookServer::Reply& reply) { held.push_back(reply); });
        server->start();
    }
};

NUBRIK_TEST(HostileClientTests);
#include "HostileClientTests.moc"
