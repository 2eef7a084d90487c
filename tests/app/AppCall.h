/*
 * Sends one POST with a JSON body over a plain socket and collects the raw answer through socket
 * signals, so the caller's event loop has to run for it to arrive. The answer counts as complete
 * once the other side closes the connection.
 */
#pragma once
#include "TestEnv.h"
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

// One request to the running app whose answer may come much later.
class Call {
public:
    Call(quint16 port, const QByteArray& path, const QByteArray& body, const QString& token)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { answer += socket.readAll(); });
        QObject::connect(&socket, &QTcpSocket::disconnected, [this] {
            // Takes what is still buffered before the answer is marked complete.
            answer += socket.readAll();
            done = true;
        });
        sent.start();
        socket.connectToHost(QHostAddress::LocalHost, port);
        // Written before the connection stands; the socket keeps the bytes and sends them once it
        // is connected.
        socket.write("POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Nubrik-Token: " + token.toUtf8()
                     + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
                     + "\r\n\r\n" + body);
    }

    bool finished() const { return done; }
    const QByteArray& response() const { return answer; }
    // The 4 steps over the blank line that ends the headers.
    QString body() const { return QString::fromUtf8(answer.mid(answer.indexOf("\r\n\r\n") + 4)); }
    // Whole seconds, cut off: 1999 ms give 1.
    qint64 secondsSinceSent() const { return sent.elapsed() / 1000; }

private:
    QTcpSocket socket;
    QByteArray answer;
    bool done = false;
    QElapsedTimer sent;
};
