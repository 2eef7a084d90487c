#pragma once
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>

// Defined beside the site address; only tests may move it.
void setMakerSiteAddressForTests(const QString& address);

// The maker's site on a free loopback port: answers each path with its set status and body
// (404 for others) and records what was asked. Points the site address at itself while it lives.
class SiteServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
    };
    struct Request {
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names lower-cased
    };

    SiteServer()
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] { accept(); });
        setMakerSiteAddressForTests(address());
    }
    ~SiteServer() { setMakerSiteAddressForTests(QStringLiteral(NUBRIK_SITE_URL)); }

    QString address() const { return QStringLiteral("http://127.0.0.1:") + QString::number(server.serverPort()); }
    int count(const QByteArray& path) const
    {
        int n = 0;
        for (const Request& request : requests)
            n += request.path == path;
        return n;
    }

    QMap<QByteArray, Answer> answers;
    QList<Request> requests;

private:
    void accept()
    {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            auto* buffer = new QByteArray;
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                if (buffer->contains("\r\n\r\n"))
                    answer(socket, *buffer);
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
                delete buffer;
                socket->deleteLater();
            });
        }
    }

    void answer(QTcpSocket* socket, const QByteArray& head)
    {
        Request request;
        const QList<QByteArray> lines = head.left(head.indexOf("\r\n\r\n")).split('\n');
        request.path = lines.value(0).trimmed().split(' ').value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).toLower(), lines[i].mid(colon + 1).trimmed());
        }
        requests.append(request);
        const Answer reply = answers.value(request.path, Answer{404, "nicht da"});
        socket->write("HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\nContent-Type: application/json\r\nContent-Length: "
                      + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body);
        socket->disconnectFromHost();
    }

    QTcpServer server;
};
