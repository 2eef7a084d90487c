#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <functional>

class QTcpSocket;

// A small HTTP server on a free loopback port for tests: records every request and answers
// each as `respond` says, then closes the connection. A held answer waits for `releaseHeld`,
// so a test can make answers arrive in another order than their requests.
class LoopbackServer {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names lower-cased
        QByteArray body;
    };
    struct Answer {
        Answer(int status = 200, QByteArray body = {}, QMap<QByteArray, QByteArray> headers = {})
            : status(status), body(std::move(body)), headers(std::move(headers))
        {
        }
        int status;
        QByteArray body;
        bool held = false;
        QMap<QByteArray, QByteArray> headers; // sent besides the fixed ones
    };
    using Respond = std::function<Answer(const Request&)>;

    explicit LoopbackServer(Respond respond);
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    quint16 port() const { return server.serverPort(); }
    QString address() const { return QStringLiteral("http://127.0.0.1:") + QString::number(port()); }
    // Sends the held answers, oldest first.
    void releaseHeld();

    QList<Request> requests;

private:
    void accept();
    // Answers once the head and the announced body are in; false while they are not.
    bool answerWhenComplete(QTcpSocket* socket, const QByteArray& data);
    static void send(QTcpSocket* socket, const Answer& answer);

    Respond respond;
    QTcpServer server;
    QList<QPair<QPointer<QTcpSocket>, Answer>> held;
};
