#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <functional>

class QTcpSocket;

// A small HTTP server on a free loopback port for tests: records every request and answers
// each as `respond` says (by default from `answers`, per path, 404 for others), then closes
// the connection. An answer can also stall after half its body, be cut off there, or wait for
// `releaseHeld`, so a test can make answers arrive in another order than their requests.
class LoopbackServer {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names lower-cased
        QByteArray body;
    };
    enum class Delivery {
        whole,
        stall, // head and half the body, then nothing while the connection stays open
        cut,   // head and half the body, then the connection closes
        held,  // nothing until `releaseHeld`, then whole
    };
    struct Answer {
        Answer(int status = 200, QByteArray body = {}, QList<QPair<QByteArray, QByteArray>> headers = {},
               Delivery delivery = Delivery::whole, QByteArray contentType = "application/json")
            : status(status), body(std::move(body)), headers(std::move(headers)), delivery(delivery),
              contentType(std::move(contentType))
        {
        }
        int status;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers; // besides type, length and close
        Delivery delivery;
        QByteArray contentType;
    };
    using Respond = std::function<Answer(const Request&)>;

    LoopbackServer();
    explicit LoopbackServer(Respond respond);
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    quint16 port() const { return server.serverPort(); }
    QString address() const { return QStringLiteral("http://127.0.0.1:") + QString::number(port()); }
    // How many requests asked for `path`.
    int count(const QByteArray& path) const;
    // Sends the held answers, oldest first.
    void releaseHeld();

    QList<Request> requests;
    QMap<QByteArray, Answer> answers;

private:
    void accept();
    // Answers once the head and the announced body are in; false while they are not.
    bool answerWhenComplete(QTcpSocket* socket, const QByteArray& data);
    static void send(QTcpSocket* socket, const Answer& answer);

    Respond respond;
    QTcpServer server;
    QList<QPair<QPointer<QTcpSocket>, Answer>> held;
};
