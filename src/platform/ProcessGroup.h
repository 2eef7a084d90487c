#pragma once
#include <QtGlobal>

class QProcess;

// Child processes that lead their own session and process group, so that a stop or a time
// limit reaches every helper they started, and no interactive shell grabs the terminal.
namespace ProcessGroup {
// Call before start(): the child becomes the leader of a new session and process group.
void leadOwnGroup(QProcess& process);
// Sends the signal to every process of the group led by `leader`; false when none is left.
bool signal(qint64 leader, int signalNumber);
}
