#include "TestEnv.h"
#include "TestRegistry.h"
#include "sessions/HookServer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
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

    // A header of more than 8 MB with no end: the server drops the client once its buffer
    // passes the limit and answers everyone else meanwhile.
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
        QVERIFY(accepted > HookServer::kMaxBuffer / 2);
    }
};

NUBRIK_TEST(HostileClientTests);
#include "HostileClientTests.moc"
