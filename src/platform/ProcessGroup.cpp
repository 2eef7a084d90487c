#include "ProcessGroup.h"

#include <QProcess>
#include <csignal>
#include <unistd.h>

void ProcessGroup::leadOwnGroup(QProcess& process)
{
    // Runs in the child between fork and exec: only async-signal-safe calls here.
    process.setChildProcessModifier([] { ::setsid(); });
}

bool ProcessGroup::signal(qint64 leader, int signalNumber)
{
    if (leader <= 1)
        return false;
    return ::kill(-pid_t(leader), signalNumber) == 0;
}
