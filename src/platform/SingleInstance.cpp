/*
 * Lets the processes of one user meet at a local socket. claim() holds a lock file while it first
 * tries handOver() and calls listen() only if no connection came about. The client side blocks on
 * its socket, while the listening side works from signals in serve() and so needs a running event
 * loop. Each connection carries one request and one answer, both built by framed() and taken apart
 * by takeFrame(). Until a handler is set, requests are answered with an empty frame.
 */
#include "SingleInstance.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

namespace {
constexpr int kWaitMs = 3000;

// The payload "[]" becomes the bytes 00 00 00 02 5B 5D.
QByteArray framed(const QByteArray& payload)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(payload.size()), out.data());
    return out + payload;
}

// A complete frame at the start of `buffer`, taken out of it; nothing while it is partial.
// A frame over the size limit empties `buffer` and sets `tooLarge`.
std::optional<QByteArray> takeFrame(QByteArray& buffer, bool& tooLarge)
{
    if (buffer.size() < 4)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    // Checked before the length is used, so a huge value neither makes the reader collect that
    // much nor wraps 4 + length around. A payload of exactly kMaxMessage bytes still passes.
    if (length > quint32(SingleInstance::kMaxMessage)) {
        tooLarge = true;
        buffer.clear();
        return std::nullopt;
    }
    // With a length of 10, 13 buffered bytes are still partial and 14 make a frame. Bytes after
    // the frame stay in the buffer.
    if (buffer.size() < qsizetype(4 + length))
        return std::nullopt;
    const QByteArray payload = buffer.mid(4, length);
    buffer.remove(0, 4 + length);
    return payload;
}

// The time limit holds for each wait for more bytes, not for the whole frame.
std::optional<QByteArray> readFrameBlocking(QLocalSocket& socket)
{
    QByteArray buffer;
    bool tooLarge = false;
    while (true) {
        if (auto frame = takeFrame(buffer, tooLarge))
            return frame;
        if (tooLarge || !socket.waitForReadyRead(kWaitMs))
            return std::nullopt;
        buffer += socket.readAll();
    }
}

// Invalid JSON or anything but an array gives an empty list, and an element that is not a string
// becomes an empty text.
QStringList argumentsFrom(const QByteArray& payload)
{
    QStringList out;
    for (const auto& value : QJsonDocument::fromJson(payload).array())
        out.append(value.toString());
    return out;
}
}

SingleInstance::SingleInstance(QObject* parent)
    : SingleInstance(appChannel(), parent)
{
}

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent), name(std::move(name))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPath(const QString& name)
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QLatin1Char('/') + name
           + QStringLiteral(".sock");
}

SingleInstance::Role SingleInstance::claim(const QStringList& arguments, QString* error)
{
    // The lock makes "is one listening? else listen" one step for two processes starting together.
    QLockFile lock(socketPath(name) + QStringLiteral(".lock"));
    // 30 s, because the holder may itself spend several waits of 3 s in handOver(). The lock is
    // released when claim() returns.
    if (!lock.tryLock(10 * kWaitMs)) {
        if (error)
            *error = QStringLiteral("Die Sperrdatei %1 ist belegt. Bitte NUBRIK neu starten.").arg(lock.fileName());
        return Role::failed;
    }
    // Tests for a value, not for content: an empty answer still makes this process the secondary
    // one.
    if (auto reply = handOver(arguments, name)) {
        lastAnswer = *reply;
        return Role::secondary;
    }
    return listen(error) ? Role::primary : Role::failed;
}

std::optional<QByteArray> SingleInstance::handOver(const QStringList& arguments, const QString& name)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath(name));
    if (!socket.waitForConnected(kWaitMs))
        return std::nullopt;
    socket.write(framed(QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact)));
    socket.waitForBytesWritten(kWaitMs);
    // A running instance that took the connection counts, even when its answer is lost.
    return readFrameBlocking(socket).value_or(QByteArray());
}

bool SingleInstance::listen(QString* error)
{
    const QString path = socketPath(name);
    QDir().mkpath(QFileInfo(path).path());
    // Relies on claim() having failed to connect while it holds the lock; removing the file of a
    // live listener would make it unreachable.
    QLocalServer::removeServer(path); // a socket file left behind by a crashed instance
    server = new QLocalServer(this);
    // Has to come before listen(), which creates the socket with these access rights.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        if (error)
            *error = QStringLiteral("NUBRIK kann %1 nicht öffnen: %2").arg(path, server->errorString());
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so all are taken.
        while (QLocalSocket* socket = server->nextPendingConnection())
            serve(socket);
    });
    return true;
}

void SingleInstance::serve(QLocalSocket* socket)
{
    // A request may arrive in pieces, so the buffer outlives single readyRead calls; the connected
    // lambda shares its ownership.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Limits the whole exchange, counted from here. With the socket as context, the timer does
    // nothing once the socket is deleted.
    QTimer::singleShot(kWaitMs, socket, [socket] { socket->abort(); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
        *buffer += socket->readAll();
        bool tooLarge = false;
        const auto frame = takeFrame(*buffer, tooLarge);
        if (tooLarge) {
            socket->abort();
            return;
        }
        if (!frame)
            return;
        const QStringList arguments = argumentsFrom(*frame);
        socket->write(framed(handler ? handler(arguments) : QByteArray()));
        // Closes only after the pending answer is written, where abort() would discard it; the
        // disconnected signal then deletes the socket.
        socket->disconnectFromServer();
    });
}
