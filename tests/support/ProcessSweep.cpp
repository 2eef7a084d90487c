#include "ProcessSweep.h"
#include "platform/ProcessTable.h"

#include <QDir>
#include <QHash>
#include <QThread>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {
struct Below {
    qint64 pid = 0;
    qint64 parent = 0;
    // The process's id with its start time: an id taken again later is another process.
    QByteArray key;
};

// Every process below this one, read from /proc.
QList<Below> processesBelow()
{
    QHash<qint64, Below> all;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const qint64 pid = entry.toLongLong();
        const auto stat = pid > 0 ? ProcessTable::stat(pid) : std::nullopt;
        // Field 4 is the parent, field 22 the start time.
        if (stat && stat->fields.size() > 19)
            all.insert(pid, {pid, stat->fields.at(1).toLongLong(), entry.toLatin1() + '@' + stat->fields.at(19)});
    }
    QList<Below> below;
    QList<qint64> parents{::getpid()};
    while (!parents.isEmpty()) {
        const qint64 parent = parents.takeLast();
        for (const Below& process : std::as_const(all))
            if (process.parent == parent) {
                below.append(process);
                parents.append(process.pid);
            }
    }
    return below;
}
}

ProcessSweep::ProcessSweep()
{
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    for (const Below& process : processesBelow())
        before.insert(process.key);
}

ProcessSweep::~ProcessSweep()
{
    // A killed parent hands its children on to this process; they go in the next round.
    for (int round = 0; round < 500; ++round) {
        QList<Below> left = processesBelow();
        left.removeIf([this](const Below& process) { return before.contains(process.key); });
        if (left.isEmpty())
            break;
        for (const Below& process : std::as_const(left))
            ::kill(pid_t(process.pid), SIGKILL);
        for (const Below& process : std::as_const(left))
            if (process.parent == ::getpid())
                ::waitpid(pid_t(process.pid), nullptr, 0);
        QThread::msleep(2);
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}
