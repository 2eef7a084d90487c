/*
 * Accepts loopback connections, collects each one's bytes until a full request is in, records it
 * and asks `respond` for the answer. That answer is either sent at once or queued until
 * `releaseHeld`. Everything runs from socket signals, so the thread's event loop must turn for
 * requests to be served.
 */
#include "LoopbackServer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <memory>

// Looks in `answers` at each request, so a test may fill or change the map after construction.
LoopbackServer::LoopbackServer()
    : LoopbackServer([this](const Request& request) { return answers.value(request.path, Answer{404, "nicht da"}); })
{
}

LoopbackServer::LoopbackServer(Respond respond)
    : respond(std::move(respond))
{
    server.listen(QHostAddress::LocalHost);
    QObject::connect(&server, &QTcpServer::newConnection, [this] { accept(); });
}

int LoopbackServer::count(const QByteArray& path) const
{
    int n = 0;
    for (const Request& request : requests)
        n += request.path == path;
    return n;
}

void LoopbackServer::accept()
{
    // One signal can stand for several waiting connections, hence the loop.
    while (QTcpSocket* socket = server.nextPendingConnection()) {
        // Goes with the connection, also when a stalled one is dropped with the server.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            answerWhenComplete(socket, *buffer);
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

// Parses from the start of the buffer on every call, as a request may come in pieces. With the
// head ending at 50 and a Content-Length of 10, 60 bytes hold only 6 of the body, so it waits for
// 64.
bool LoopbackServer::answerWhenComplete(QTcpSocket* socket, const QByteArray& data)
{
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    Request request;
    const QList<QByteArray> lines = data.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // Without the header this is 0, and the request is complete with its head.
    const qsizetype length = request.headers.value("content-length").toLongLong();
    if (data.size() - end - 4 < length)
        return false;
    request.body = data.mid(end + 4, length);
    // Recorded before `respond` runs, so `count` called from there includes this request.
    requests.append(request);
    const Answer answer = respond(request);
    if (answer.delivery == Delivery::held)
        held.append({socket, answer});
    else
        send(socket, answer);
    return true;
}

void LoopbackServer::releaseHeld()
{
    // The list is emptied before sending. A socket whose client has left is deleted by then, and
    // its pointer reads null.
    for (const auto& [socket, answer] : std::exchange(held, {}))
        if (socket)
            send(socket, {answer.status, answer.body, answer.headers, Delivery::whole, answer.contentType});
}

void LoopbackServer::send(QTcpSocket* socket, const Answer& answer)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + (answer.status == 200 ? " OK" : " Fehler")
                      + "\r\nContent-Type: " + answer.contentType
                      + "\r\nContent-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n";
    for (const auto& [name, value] : answer.headers)
        head += name + ": " + value + "\r\n";
    const bool whole = answer.delivery == Delivery::whole;
    // The head announces the full size even when half is sent: of 9 bytes, 4 go out and the client
    // keeps expecting 5.
    socket->write(head + "\r\n" + (whole ? answer.body : answer.body.left(answer.body.size() / 2)));
    // Closes only after the pending bytes are written.
    if (answer.delivery != Delivery::stall)
        socket->disconnectFromHost();
}
