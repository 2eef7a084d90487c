#include "ProcessLiveness.h"
#include "ProcessTable.h"


std::optional<quint64> ProcessLiveness::startTicks(qint64 pid)
{
    // The fields after the name start with field 3, so the start time (field 22) is the 20th.
    const auto process = ProcessTable::stat(pid);
    if (!process || process->fields.size() < 20)
        return std::nullopt;
    bool ok = false;
    const quint64 ticks = process->fields.at(19).toULongLong(&ok);
    return ok ? std::optional(ticks) : std::nullopt;
}

bool ProcessLiveness::isAlive(qint64 pid, quint64 ticks)
{
    return startTicks(pid) == ticks;
}
