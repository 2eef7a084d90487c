#include "LoopbackPeer.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {
// Columns of /proc/net/tcp: "sl local_address rem_address st … uid timeout inode".
constexpr qsizetype kLocalColumn = 1;
constexpr qsizetype kRemoteColumn = 2;
constexpr qsizetype kInodeColumn = 9;

// An address as /proc/net/tcp writes it: the 32-bit number as stored, then the port.
QByteArray listed(const sockaddr_in& address)
{
    return QByteArray::number(address.sin_addr.s_addr, 16).toUpper().rightJustified(8, '0') + ':'
           + QByteArray::number(ntohs(address.sin_port), 16).toUpper().rightJustified(4, '0');
}

bool endpoints(int fd, sockaddr_in& local, sockaddr_in& remote)
{
    socklen_t size = sizeof local;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0 || local.sin_family != AF_INET)
        return false;
    size = sizeof remote;
    return ::getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &size) == 0;
}
}

bool LoopbackPeer::held(int fd)
{
    sockaddr_in local{};
    sockaddr_in remote{};
    if (!endpoints(fd, local, remote))
        return false;
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return true;
    // Each end is listed with its own address first; a socket no process holds has inode 0.
    const QByteArray theirs = listed(remote);
    const QByteArray ours = listed(local);
    bool oursListed = false;
    bool theirsHeld = false;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> columns = line.simplified().split(' ');
        if (columns.size() <= kInodeColumn)
            continue;
        if (columns[kLocalColumn] == theirs && columns[kRemoteColumn] == ours)
            theirsHeld = columns[kInodeColumn] != "0";
        else if (columns[kLocalColumn] == ours && columns[kRemoteColumn] == theirs)
            oursListed = true;
    }
    // A table that does not show this end either cannot tell.
    return theirsHeld || !oursListed;
}
