/*
 * Sends raw HTTP requests to a real HookServer and compares the exact bytes that come back. The
 * setup starts a fresh server for each test and data row; its handler records the request and then
 * replies at once, replies twice, or stores the reply for the test to use later. Tests that need
 * just the answer send their chunks and read until the server closes, while those that act on an
 * open connection keep their own socket and poll with the QTRY macros. The reply mode and the
 * token are members read when a request arrives, so a test sets them before it sends.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/NubrikError.h"
#include "sessions/HookServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <sys/socket.h>

namespace {
// Its 32 characters matter: the row with a wrong token of the same length sends 32 times "x".
const QString kToken = QStringLiteral("0123456789abcdef0123456789abcdef");

// Tests compare whole responses, so header order and spelling count. The length is in bytes, not
// characters: "grüß" is 4 characters but 6 bytes in UTF-8.
QByteArray http(int status, const QByteArray& reason, const QByteArray& body = {})
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// Extra headers go in between the token and the length, so each one passed in has to end with its
// own "\r\n".
QByteArray post(const QByteArray& path, const QByteArray& body, const QByteArray& headers = {})
{
    return "POST " + path + " HTTP/1.1\r\nX-Nubrik-Token: " + kToken.toUtf8() + "\r\n" + headers
        + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}
}

// Drives the real server over loopback sockets.
class HookServerTests : public QObject {
    Q_OBJECT
    enum class Answer { atOnce, twice, hold };

    std::unique_ptr<HookServer> server;
    // The server gets the token through a callback, which is why clearing this member takes effect
    // on a server that is already running.
    QString token;
    Answer answer = Answer::atOnce;
    QList<QJsonObject> received;
    // In hold mode the handler appends to both lists in one call, so held[i] answers the request
    // in received[i].
    QList<HookServer::Reply> held;

    void startServer(std::chrono::milliseconds idleTimeout = HookServer::kIdleTimeout)
    {
        // Port 0 lets the system pick a free one. This also permits a second call within a test,
        // where the new server is built before the assignment destroys the old one.
        server = std::make_unique<HookServer>(0, [this] { return token; });
        server->setIdleTimeout(idleTimeout);
        server->setOnHook([this](const QJsonObject& request, const HookServer::Reply& reply) {
            received.append(request);
            // Returning here leaves the request unanswered, and its connection waits until the
            // test calls the stored reply.
            if (answer == Answer::hold)
                return held.append(reply);
            reply(QStringLiteral("grüß"));
            if (answer == Answer::twice)
                reply(QStringLiteral("zweimal"));
        });
        server->start();
    }

    // Data rows are built before the setup starts the server for them, so they cannot know the
    // port and carry "<port>" instead.
    QByteArray withPort(QByteArray raw) const
    {
        return raw.replace("<port>", QByteArray::number(server->listeningPort()));
    }

    // Writes the chunks (pausing between them), then reads until the server closes.
    // Connects to the server and writes `request`; false without a connection.
    bool connectAndSend(QTcpSocket& socket, const QByteArray& request = {})
    {
        socket.connectToHost(QHostAddress::LocalHost, server->listeningPort());
        if (!socket.waitForConnected(5000))
            return false;
        // The socket may only queue these bytes; they go out once the event loop runs or the
        // caller flushes. An empty request just opens the connection.
        socket.write(request);
        return true;
    }

    // Reading until the close gives the complete response because the server closes after it. A
    // failed connection returns text that matches no expected response.
    QByteArray exchange(const QList<QByteArray>& chunks, bool finishSending = false)
    {
        QTcpSocket socket;
        if (!connectAndSend(socket))
            return "no connection";
        // The spy has to exist before the first write, since the server may answer and close
        // during the pauses between chunks.
        QSignalSpy closed(&socket, &QTcpSocket::disconnected);
        for (qsizetype i = 0; i < chunks.size(); ++i) {
            // The pause gives the server time to read the previous chunk on its own; sent back to
            // back, the chunks could arrive as one.
            if (i > 0)
                QTest::qWait(30);
            socket.write(chunks[i]);
            socket.flush();
        }
        // This closes just the sending direction, so the reply can still be read.
        if (finishSending)
            ::shutdown(int(socket.socketDescriptor()), SHUT_WR);
        // If the server has already closed, the signal is in the past and waiting for another
        // would use up the full ten seconds.
        if (socket.state() != QAbstractSocket::UnconnectedState)
            closed.wait(10000);
        return socket.readAll();
    }
    QByteArray exchange(const QByteArray& raw) { return exchange(QList<QByteArray>{raw}); }

private slots:
    void init()
    {
        token = kToken;
        answer = Answer::atOnce;
        received.clear();
        held.clear();
        startServer();
    }
    // Resetting again is harmless for the test that has already destroyed the server itself.
    void cleanup() { server.reset(); }

    // A ping is answered at its head: a body it announces is never waited for.
    void pingAnswersExactly_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("plain") << QByteArray("GET /ping HTTP/1.1\r\nHost: 127.0.0.1:<port>\r\n\r\n");
        QTest::newRow("announcing a body") << QByteArray("GET /ping HTTP/1.1\r\nContent-Length: 100\r\n\r\nx");
    }
    void pingAnswersExactly()
    {
        QFETCH(QByteArray, request);
        QCOMPARE(exchange(withPort(request)),
                 QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 11\r\n"
                            "Connection: close\r\n\r\n{\"ok\":true}"));
        // A ping carries no token and is answered without involving the handler.
        QVERIFY(received.isEmpty());
    }

    void admission_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("response");
        const QByteArray ok = http(200, "OK", "grüß");
        const QByteArray unauthorized = http(401, "Unauthorized");
        const QByteArray forbidden = http(403, "Forbidden");
        const QByteArray notFound = http(404, "Not Found");
        const QByteArray error = http(400, "Error");
        // This body is exactly 19 bytes long, the number written by hand in the Content-Length
        // headers below.
        const QByteArray body = R"({"session_id":"s1"})";
        auto withToken = [&](const QByteArray& value) {
            return "POST /hook HTTP/1.1\r\nX-Nubrik-Token: " + value + "\r\nContent-Length: 19\r\n\r\n" + body;
        };

        QTest::newRow("hook with token") << post("/hook", body) << ok;
        QTest::newRow("status with query") << post("/status?x=1", body) << ok;
        QTest::newRow("api subpath") << post("/api/run", body) << ok;
        // Handler paths match by their beginning, so "/hooked" passes as well as "/hook".
        QTest::newRow("hook prefix") << post("/hooked", body) << ok;
        // Names match in any case, and the tab before the token and the space after it are
        // stripped before comparing.
        QTest::newRow("header names in any case") << QByteArray("POST /hook HTTP/1.1\r\nx-NUBRIK-token:\t" + kToken.toUtf8()
                                                                + " \r\ncontent-LENGTH: 19\r\n\r\n" + body)
                                                  << ok;
        QTest::newRow("line without colon ignored") << post("/hook", body, "kein doppelpunkt\r\n") << ok;
        // A Host header has to name this machine, and a port given with it has to be the one the
        // server listens on.
        QTest::newRow("host 127.0.0.1 with port") << post("/hook", body, "Host: 127.0.0.1:<port>\r\n") << ok;
        QTest::newRow("host localhost") << post("/hook", body, "Host: localhost\r\n") << ok;
        QTest::newRow("host LOCALHOST with port") << post("/hook", body, "Host: LOCALHOST:<port>\r\n") << ok;

        QTest::newRow("no token") << QByteArray("POST /hook HTTP/1.1\r\nContent-Length: 19\r\n\r\n" + body) << unauthorized;
        QTest::newRow("empty token") << withToken("") << unauthorized;
        QTest::newRow("wrong token same length") << withToken(QByteArray(32, 'x')) << unauthorized;
        QTest::newRow("wrong token shorter") << withToken(kToken.toUtf8().chopped(1)) << unauthorized;
        QTest::newRow("wrong token longer") << withToken(kToken.toUtf8() + "0") << unauthorized;
        // This request also lacks a length, yet the answer is 401 and not 400, so the token is
        // checked before the length.
        QTest::newRow("token needed on status") << QByteArray("POST /status HTTP/1.1\r\n\r\n") << unauthorized;

        // Browsers add Origin to cross-site requests, so its presence refuses the request, even on
        // a ping, and even as "null" beside a valid token.
        QTest::newRow("origin on ping") << QByteArray("GET /ping HTTP/1.1\r\nOrigin: http://evil.example\r\n\r\n") << forbidden;
        QTest::newRow("origin with token") << post("/hook", body, "Origin: null\r\n") << forbidden;
        QTest::newRow("foreign host") << post("/hook", body, "Host: evil.example:<port>\r\n") << forbidden;
        QTest::newRow("localhost other port") << post("/hook", body, "Host: localhost:1\r\n") << forbidden;
        // The path is unknown too, but 403 wins, because the host is checked before the route.
        QTest::newRow("host beats 404") << QByteArray("GET /x HTTP/1.1\r\nHost: 10.0.0.1\r\n\r\n") << forbidden;

        QTest::newRow("POST ping") << post("/ping", body) << notFound;
        QTest::newRow("GET hook") << QByteArray("GET /hook HTTP/1.1\r\nX-Nubrik-Token: " + kToken.toUtf8() + "\r\n\r\n") << notFound;
        // Methods are case-sensitive, so a valid token does not help here.
        QTest::newRow("lower-case method") << QByteArray("post /hook HTTP/1.1\r\nX-Nubrik-Token: " + kToken.toUtf8()
                                                         + "\r\nContent-Length: 19\r\n\r\n" + body)
                                           << notFound;
        QTest::newRow("get ping lower-case") << QByteArray("get /ping HTTP/1.1\r\n\r\n") << notFound;
        // Unlike the handler paths, the ping path has to match exactly, and a query makes it
        // unknown.
        QTest::newRow("ping with query") << QByteArray("GET /ping?x HTTP/1.1\r\n\r\n") << notFound;

        // An array is valid JSON, but the handler takes an object, so it fails like plain text.
        QTest::newRow("array body") << post("/hook", "[1,2]") << error;
        QTest::newRow("plain text body") << post("/hook", "hallo") << error;
        QTest::newRow("no content length") << QByteArray("POST /hook HTTP/1.1\r\nX-Nubrik-Token: " + kToken.toUtf8() + "\r\n\r\n" + body) << error;
        QTest::newRow("negative content length") << QByteArray("POST /hook HTTP/1.1\r\nX-Nubrik-Token: " + kToken.toUtf8()
                                                               + "\r\nContent-Length: -5\r\n\r\n" + body)
                                                 << error;
        // Twenty nines exceed what 64 bits can hold, so the number must be rejected and not wrap
        // around to some smaller length.
        QTest::newRow("content length overflows") << QByteArray("POST /hook HTTP/1.1\r\nX-Nubrik-Token: " + kToken.toUtf8()
                                                                + "\r\nContent-Length: 99999999999999999999\r\n\r\n" + body)
                                                  << error;
        // 8388609 is one more than 8 MiB. Just 19 body bytes follow, so the refusal has to come
        // from the announced length and not from what arrives.
        QTest::newRow("content length beyond limit") << QByteArray("POST /hook HTTP/1.1\r\nX-Nubrik-Token: " + kToken.toUtf8()
                                                                   + "\r\nContent-Length: 8388609\r\n\r\n" + body)
                                                     << error;
        // "+19" is read as 19, and the bytes after the nineteenth are ignored, so the JSON still
        // parses.
        QTest::newRow("plus sign and extra bytes") << QByteArray("POST /hook HTTP/1.1\r\nX-Nubrik-Token: " + kToken.toUtf8()
                                                                 + "\r\nContent-Length: +19\r\n\r\n" + body + "trailing")
                                                   << ok;
    }
    void admission()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, response);
        QCOMPARE(exchange(withPort(request)), response);
        // A refused request must not reach the handler, and an accepted one reaches it exactly
        // once.
        QCOMPARE(received.size(), response.contains(" 200 OK") ? 1 : 0);
    }

    void emptyTokenRefusesEveryPost_data()
    {
        QTest::addColumn<QByteArray>("request");
        // An empty header equals the cleared token, so a plain comparison would admit it; an empty
        // token has to mean that nobody gets in.
        QTest::newRow("empty header") << QByteArray("POST /hook HTTP/1.1\r\nX-Nubrik-Token: \r\nContent-Length: 2\r\n\r\n{}");
        QTest::newRow("no header") << QByteArray("POST /api HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}");
    }
    void emptyTokenRefusesEveryPost()
    {
        QFETCH(QByteArray, request);
        token.clear();
        QCOMPARE(exchange(request), http(401, "Unauthorized"));
        QVERIFY(received.isEmpty());
    }

    void serverKeys_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expected"); // the keys of the handed-over object that start with "_"
        // The terminal name gains its "/dev/" prefix, and the path keeps its query.
        QTest::newRow("all present") << QByteArray("/hook?a=1") << QByteArray("X-Nubrik-Tty: ttys003\r\nX-Nubrik-Agent: codex\r\nX-Nubrik-Task: 3fa2\r\n")
                                     << QByteArray("{}")
                                     << QByteArray(R"({"_agent":"codex","_path":"/hook?a=1","_task":"3fa2","_tty":"/dev/ttys003"})");
        QTest::newRow("linux terminal") << QByteArray("/hook") << QByteArray("x-nubrik-tty: pts/12\r\nx-nubrik-agent: claude\r\n") << QByteArray("{}")
                                        << QByteArray(R"({"_agent":"claude","_path":"/hook","_tty":"/dev/pts/12"})");
        // None of the three headers is acceptable: a terminal name outside the pattern, a
        // capitalised agent and an empty task. The body's own values then stay, except "_path",
        // which the server overwrites with the real one.
        QTest::newRow("rejected values keep the body's") << QByteArray("/status")
                                                         << QByteArray("X-Nubrik-Tty: console\r\nX-Nubrik-Agent: Codex\r\nX-Nubrik-Task: \r\n")
                                                         << QByteArray(R"({"_tty":"t","_agent":"a","_task":"k","_path":"/fake"})")
                                                         << QByteArray(R"({"_agent":"a","_path":"/status","_task":"k","_tty":"t"})");
        // The value becomes a device path, so one that climbs out of "/dev" is dropped and no
        // "_tty" key appears.
        QTest::newRow("tty outside its pattern") << QByteArray("/hook") << QByteArray("X-Nubrik-Tty: tty/../../etc\r\n") << QByteArray("{}")
                                                 << QByteArray(R"({"_path":"/hook"})");
        QTest::newRow("bare tty") << QByteArray("/hook") << QByteArray("X-Nubrik-Tty: tty\r\n") << QByteArray("{}")
                                  << QByteArray(R"({"_path":"/hook"})");
        QTest::newRow("pts without number") << QByteArray("/hook") << QByteArray("X-Nubrik-Tty: pts/x\r\n") << QByteArray("{}")
                                            << QByteArray(R"({"_path":"/hook"})");
    }
    void serverKeys()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, headers);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        QCOMPARE(exchange(post(path, body, headers)), http(200, "OK", "grüß"));
        QCOMPARE(received.size(), 1);
        // Keeping just the underscore keys compares what the server adds or lets through, and a
        // missing or surplus key fails the test.
        QJsonObject serverKeys;
        for (auto it = received[0].begin(); it != received[0].end(); ++it)
            if (it.key().startsWith(u'_'))
                serverKeys.insert(it.key(), it.value());
        QCOMPARE(serverKeys, QJsonDocument::fromJson(expected).object());
    }

    void bodyKeysReachTheHandler()
    {
        QCOMPARE(exchange(post("/hook", R"({"session_id":"s1","n":[1,{"x":true}]})")), http(200, "OK", "grüß"));
        QCOMPARE(received.size(), 1);
        QCOMPARE(received[0].value("session_id").toString(), QStringLiteral("s1"));
        QCOMPARE(received[0].value("n").toArray().at(1).toObject().value("x").toBool(), true);
    }

    void splitRequestIsAnsweredOnce_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        const QByteArray raw = post("/hook", R"({"session_id":"s1"})");
        // The four bytes are the end of the last header line and the blank line, so this is the
        // offset of the first body byte.
        const qsizetype bodyStart = raw.indexOf("\r\n\r\n") + 4;
        QTest::newRow("inside the request line") << QList<QByteArray>{raw.left(3), raw.mid(3)};
        // Going back two bytes cuts the "\r\n\r\n" in half, so the reader has to find it across
        // two reads.
        QTest::newRow("inside the blank line") << QList<QByteArray>{raw.left(bodyStart - 2), raw.mid(bodyStart - 2)};
        QTest::newRow("between header and body") << QList<QByteArray>{raw.left(bodyStart), raw.mid(bodyStart)};
        // The 19 body bytes arrive as 5, 4 and 10.
        QTest::newRow("inside the body") << QList<QByteArray>{raw.left(bodyStart + 5), raw.mid(bodyStart + 5, 4), raw.mid(bodyStart + 9)};
    }
    void splitRequestIsAnsweredOnce()
    {
        QFETCH(QList<QByteArray>, chunks);
        QCOMPARE(exchange(chunks), http(200, "OK", "grüß"));
        QCOMPARE(received.size(), 1);
    }

    void completeRequestThenFinishedSendingIsAnswered()
    {
        // A client that has finished sending can still read, so the end of its stream must not
        // count as a departure.
        QCOMPARE(exchange({post("/hook", "{}")}, true), http(200, "OK", "grüß"));
    }

    void finishedSendingWhileWaiting()
    {
        answer = Answer::hold;
        QTcpSocket socket;
        QVERIFY(connectAndSend(socket, post("/hook", "{}")));
        // The shutdown below acts on the descriptor, beneath Qt's buffer; bytes not flushed by
        // then would be lost.
        socket.flush();
        ::shutdown(int(socket.socketDescriptor()), SHUT_WR);
        QTRY_COMPARE(held.size(), 1);
        // This leaves time for the server to see the end of the stream, and to drop the connection
        // if it took that for a departure.
        QTest::qWait(300);
        held[0](QStringLiteral("spät"));
        QTRY_COMPARE(socket.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(socket.readAll(), http(200, "OK", "spät"));
    }

    // A client that closes while its request waits is told to the reply, also one that had
    // finished sending before: that one is only found gone by looking at it again.
    void clientGoneWhileWaitingIsToldToTheReply_data()
    {
        QTest::addColumn<bool>("finishSendingFirst");
        QTest::newRow("closed") << false;
        QTest::newRow("finished sending, then closed") << true;
    }
    void clientGoneWhileWaitingIsToldToTheReply()
    {
        QFETCH(bool, finishSendingFirst);
        answer = Answer::hold;
        QTcpSocket socket;
        QVERIFY(connectAndSend(socket, post("/hook", "{}")));
        socket.flush();
        if (finishSendingFirst)
            ::shutdown(int(socket.socketDescriptor()), SHUT_WR);
        QTRY_COMPARE(held.size(), 1);
        bool gone = false;
        held[0].whenGone([&gone] { gone = true; });
        // abort closes the socket at once, without waiting for pending data.
        socket.abort();
        // The wait is long because a client that had finished sending causes no new end of stream
        // when it closes, and is noticed on a later look.
        QTRY_VERIFY_WITH_TIMEOUT(gone, 10000);
        // Checked without retrying: the connection has to be off the books by the time the
        // callback has run.
        QCOMPARE(server->openConnections(), std::size_t(0));
        held[0](QStringLiteral("zu spät")); // goes nowhere
    }

    void incompleteRequestsGetNoReply_data()
    {
        QTest::addColumn<QByteArray>("request");
        // Two body bytes are announced and one arrives before the stream ends.
        QTest::newRow("body short") << post("/hook", "{}").chopped(1);
        QTest::newRow("no blank line") << QByteArray("GET /ping HTTP/1.1\r\n");
        QTest::newRow("one word") << QByteArray("GET\r\n\r\n");
        // The byte 0xff cannot occur in UTF-8.
        QTest::newRow("not UTF-8") << QByteArray("GET /ping\xff HTTP/1.1\r\n\r\n");
    }
    void incompleteRequestsGetNoReply()
    {
        QFETCH(QByteArray, request);
        // Finishing the sending tells the server that the rest will not come. The expected answer
        // is an empty stream, not a 400.
        QCOMPARE(exchange({request}, true), QByteArray());
        QVERIFY(received.isEmpty());
    }

    void oversizedRequestIsDropped()
    {
        // The filler contains no line end, so the head never completes and the size limit has to
        // end the connection.
        QCOMPARE(exchange(QByteArray("GET /ping ") + QByteArray(HookServer::kMaxBuffer + 1, 'x')), QByteArray());
    }

    void silentIncompleteRequestIsDroppedButWaitingOneIsKept()
    {
        // Replaces the server from the setup with one that drops idle clients after 200 ms.
        startServer(std::chrono::milliseconds(200));
        answer = Answer::hold;
        QTcpSocket silent;
        QVERIFY(connectAndSend(silent, "POST /hook HTTP/1.1\r\n"));
        QTcpSocket waiting;
        QVERIFY(connectAndSend(waiting, post("/hook", "{}")));
        QTRY_COMPARE(received.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(silent.state(), QAbstractSocket::UnconnectedState, 10000);
        // Three times the idle timeout: if a request waiting for its reply counted as idle, it
        // would be gone by now.
        QTest::qWait(600);
        QCOMPARE(waiting.state(), QAbstractSocket::ConnectedState);
        held[0](QStringLiteral("spät"));
        QTRY_COMPARE(waiting.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(waiting.readAll(), http(200, "OK", "spät"));
        QCOMPARE(silent.readAll(), QByteArray());
    }

    // Replies given in any order reach their own clients, whichever thread read them.
    void manyClientsAtOnceEachGetTheirOwnReply()
    {
        answer = Answer::hold;
        constexpr int kClients = 48;
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        for (int i = 0; i < kClients; ++i) {
            sockets.push_back(std::make_unique<QTcpSocket>());
            // The client's index travels as the session id and comes back as the reply, so a
            // mix-up shows as a wrong number.
            QVERIFY(connectAndSend(*sockets.back(), post("/hook", "{\"session_id\":\"" + QByteArray::number(i) + "\"}")));
        }
        QTRY_COMPARE(held.size(), kClients);
        // Replies go out in reverse order of arrival, and each text is taken from the request
        // stored at the same index.
        for (qsizetype i = held.size() - 1; i >= 0; --i)
            held[i](received[i].value("session_id").toString());
        for (int i = 0; i < kClients; ++i) {
            QTRY_COMPARE(sockets[i]->state(), QAbstractSocket::UnconnectedState);
            QCOMPARE(sockets[i]->readAll(), http(200, "OK", QByteArray::number(i)));
        }
    }

    // A request read whole from one piece is the same as one gathered byte by byte.
    void readerGivesTheSameRequestInAnyPieces_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<bool>("admitted");
        // Covers awkward but accepted heads: a repeated header, a line without a colon, an empty
        // value and surrounding blanks.
        QTest::newRow("post") << post("/hook?x=1", R"({"a":1})", "X-A:\t a b \r\nX-a: again\r\nnoColon\r\nX-B:\r\n") << true;
        QTest::newRow("get without body") << QByteArray("GET  /ping   HTTP/1.1\r\nHost: localhost\r\n\r\n") << true;
        QTest::newRow("refused head") << post("/hook", R"({"a":1})") << false;
        // The whole read sees "extra" while the bytewise one stops before it, yet both have to
        // give the same request.
        QTest::newRow("body longer than announced") << post("/hook", "{}") + "extra" << true;
        QTest::newRow("one word") << QByteArray("GET\r\n\r\n") << true;
        QTest::newRow("not UTF-8") << QByteArray("GET /\xff HTTP/1.1\r\n\r\n") << true;
        QTest::newRow("head too long") << "GET / HTTP/1.1\r\nX: " + QByteArray(HookServer::kMaxHead, 'x') + "\r\n\r\n" << true;
    }
    void readerGivesTheSameRequestInAnyPieces()
    {
        QFETCH(QByteArray, raw);
        QFETCH(bool, admitted);
        const auto admit = [admitted](const HookServer::Request&) { return admitted; };
        HookServer::Reader whole(admit);
        const auto fromWhole = whole.append(raw);
        HookServer::Reader pieces(admit);
        std::optional<HookServer::Request> fromPieces;
        for (qsizetype i = 0; i < raw.size() && !fromPieces; ++i)
            fromPieces = pieces.append(QByteArrayView(raw).sliced(i, 1));
        QCOMPARE(fromWhole, fromPieces);
        // A missing request can mean failed or merely unfinished, so the state is compared as
        // well.
        QCOMPARE(whole.failed(), pieces.failed());
        QCOMPARE(whole.admitted(), pieces.admitted());
    }

    void secondReplyIsNotSent()
    {
        answer = Answer::twice;
        // A second reply would show up as extra bytes after the first, which the exact comparison
        // catches.
        QCOMPARE(exchange(post("/hook", "{}")), http(200, "OK", "grüß"));
    }

    void repliesHandedOverBeforeShutdownArrive()
    {
        answer = Answer::hold;
        QTcpSocket socket;
        QVERIFY(connectAndSend(socket, post("/hook", "{}")));
        QTRY_COMPARE(held.size(), 1);
        held[0](QStringLiteral("übergeben"));
        // Destroyed right after the reply was handed over, the server still has to deliver it
        // before its connections go away.
        server.reset();
        QTRY_COMPARE(socket.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(socket.readAll(), http(200, "OK", "übergeben"));
        held[0](QStringLiteral("nach dem Ende")); // the server is gone: nothing happens
    }

    void replyAfterClientLeftIsHarmless()
    {
        answer = Answer::hold;
        {
            QTcpSocket socket;
            QVERIFY(connectAndSend(socket, post("/hook", "{}")));
            QTRY_COMPARE(held.size(), 1);
        }
        // Gives the server time to notice that the socket, closed at the end of the block, is
        // gone.
        QTest::qWait(100);
        held[0](QStringLiteral("zu spät"));
        answer = Answer::atOnce;
        // A fresh exchange shows that the late reply did not disturb the server.
        QCOMPARE(exchange(post("/hook", "{}")), http(200, "OK", "grüß"));
    }

    void busyPortFailsWithReason()
    {
        // Built outside the try block, since the failure is expected from start and not from the
        // constructor.
        HookServer second(server->listeningPort(), [] { return kToken; });
        try {
            second.start();
            QFAIL("second server started on a busy port");
        } catch (const NubrikError& error) {
            QVERIFY(!error.message.isEmpty());
        }
    }

    void portFromEnvironment_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("port");
        QTest::newRow("number") << QByteArray("48100") << 48100;
        QTest::newRow("letters") << QByteArray("abc") << 47824;
        // 70000 is above 65535, the highest TCP port, so the default applies, as it does for text
        // that is no number.
        QTest::newRow("too large") << QByteArray("70000") << 47824;
        QTest::newRow("negative") << QByteArray("-1") << 47824;
        QTest::newRow("empty") << QByteArray("") << 47824;
    }
    void portFromEnvironment()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, port);
        qputenv("NUBRIK2_PORT", value);
        QCOMPARE(int(HookServer::port()), port);
        qunsetenv("NUBRIK2_PORT");
        // With the variable absent the default applies too, the same as with an empty one.
        QCOMPARE(int(HookServer::port()), 47824);
    }
};

NUBRIK_TEST(HookServerTests);
#include "HookServerTests.moc"
