#pragma once
#include <QtGlobal>
#include <optional>

// Tells whether a process seen earlier still runs, even across a restart of Nubrik: a
// process id alone may have been reused, so its start time under /proc is compared too.
namespace ProcessLiveness {
// The start time of the process in clock ticks since boot; nothing when it does not exist.
std::optional<quint64> startTicks(qint64 pid);
// True when a process with that id exists and started at that very time.
bool isAlive(qint64 pid, quint64 startTicks);
}
