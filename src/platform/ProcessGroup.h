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
// Terminates the group of a started child, kills whatever still lingers after `graceMs`
// (an interactive shell, a helper holding a pipe) and reaps the child. Blocks meanwhile.
void stop(QProcess& process, int graceMs);
// Waits up to `timeoutMs` (-1: no limit) for a started child to end; stops its group when it
// has not, after the limit or at once when waits are abandoned. True when it ended by itself.
bool finishWithin(QProcess& process, int timeoutMs, int graceMs);
// QProcess::waitForReadyRead, but false at once when waits are abandoned.
bool waitForReadyRead(QProcess& process, int timeoutMs);
// While abandoned, the waits above give up: the application is quitting and must not sit out
// a helper's time limit on a worker thread.
void abandonWaits(bool abandon);
}
