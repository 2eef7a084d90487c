/*
 * Cuts the socket's byte stream into lines: read() gathers bytes in pending until a newline
 * completes one. Both close() and a disconnect by the other end lead to end(), where the open flag
 * lets closed() go out once.
 */
#include "PreviewChannel.h"

#include <QLocalSocket>
#include <unistd.h>

PreviewChannel::PreviewChannel(int fd, QObject* parent) : QObject(parent), socket(new QLocalSocket(this))
{
    if (!socket->setSocketDescriptor(fd)) {
        ::close(fd);
        // No closed() here, since nobody can be connected during construction; the creator asks
        // isOpen().
        open = false;
        return;
    }
    connect(socket, &QLocalSocket::readyRead, this, &PreviewChannel::read);
    connect(socket, &QLocalSocket::disconnected, this, &PreviewChannel::end);
}

PreviewChannel::~PreviewChannel()
{
    // Nobody listens any more: the socket goes quietly.
    socket->disconnect(this);
}

bool PreviewChannel::isOpen() const
{
    return open;
}

void PreviewChannel::send(const QByteArray& line)
{
    if (!open)
        return;
    socket->write(line + '\n');
}

void PreviewChannel::close()
{
    if (!open)
        return;
    // This may run end() at once through the disconnected signal; the direct call then finds open
    // false and returns.
    socket->disconnectFromServer();
    end();
}

void PreviewChannel::read()
{
    pending += socket->readAll();
    qsizetype start = 0;
    for (qsizetype stop = pending.indexOf('\n'); stop >= 0; stop = pending.indexOf('\n', start)) {
        if (stop - start > kLineLimit)
            return close();
        const QByteArray line = pending.mid(start, stop - start);
        start = stop + 1;
        // A receiver may close the channel.
        emit received(line);
        // end() has emptied pending by then, so start no longer fits it.
        if (!open)
            return;
    }
    pending.remove(0, start);
    if (pending.size() > kLineLimit)
        close();
}

void PreviewChannel::end()
{
    if (!open)
        return;
    open = false;
    pending.clear();
    emit closed();
}
