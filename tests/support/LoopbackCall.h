/*
 * Sends a hand-written HTTP request as soon as it is constructed and gathers the raw reply while
 * the event loop runs. The reply counts as complete when the socket is unconnected again, not when
 * some length is reached, so the server has to close the connection.
 */
#pragma once
#include "TestEnv.h"
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTest>

// One POST over loopback to a server of the app's; its answer arrives, maybe much later, when the
// server closes the connection.
class Call {
public:
    Call(quint16 port, const QByteArray& path, const QByteArray& body, const QString& token)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
        sent.start();
        socket.connectToHost(QHostAddress::LocalHost, port);
        // Written before the connection stands: the socket buffers it and sends it once connected.
        socket.write("POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Nubrik-Token: " + token.toUtf8()
                     + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
                     + "\r\n\r\n" + body);
    }
    Call(quint16 port, const QByteArray& path, const QJsonObject& body, const QString& token)
        : Call(port, path, QJsonDocument(body).toJson(QJsonDocument::Compact), token)
    {
    }

    // Also true after a refused connection, where the response stays empty.
    bool finished() const { return socket.state() == QAbstractSocket::UnconnectedState; }
    bool waitForAnswer(int milliseconds = 10000)
    {
        return QTest::qWaitFor([this] { return finished(); }, milliseconds);
    }
    // Everything the server sent so far, headers included.
    const QByteArray& response()
    {
        // Picks up bytes that have arrived but not yet been announced by `readyRead`.
        received += socket.readAll();
        return received;
    }
    QString body() { return QString::fromUtf8(response().mid(response().indexOf("\r\n\r\n") + 4)); }
    // A body that is not a JSON object gives an empty object.
    QJsonObject answer() { return QJsonDocument::fromJson(body().toUtf8()).object(); }
    // Whole seconds, rounded down: 1999 ms gives 1.
    qint64 secondsSinceSent() const { return sent.elapsed() / 1000; }

private:
    QTcpSocket socket;
    QByteArray received;
    QElapsedTimer sent;
};
