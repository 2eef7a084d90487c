/*
 * Signals and waits for whole process groups. Blocking waits are cut into slices, between which
 * one process-wide flag is checked, so another thread can end them. leadOwnGroup() has to come
 * before the start, since signal() addresses the group by its leader's id.
 */
#include "ProcessGroup.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <atomic>
#include <csignal>
#include <functional>
#include <unistd.h>

namespace {
std::atomic<bool> waitsAbandoned{false};
// Short enough that quitting is not held up noticeably.
constexpr int kWaitSliceMs = 100;

// Repeats a blocking wait in short slices until it succeeds, the deadline passes or waits are
// abandoned.
bool waitInSlices(int timeoutMs, const std::function<bool(int)>& waitSlice, const std::function<bool()>& done)
{
    const QDeadlineTimer deadline = timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
    while (!waitsAbandoned.load()) {
        const qint64 left = deadline.remainingTime();
        // A deadline without limit reports -1 and gets full slices; 250 ms become 100, 100 and 50.
        const int slice = left < 0 ? kWaitSliceMs : int(qMin<qint64>(left, kWaitSliceMs));
        if (waitSlice(slice) || done())
            return true;
        if (deadline.hasExpired())
            return false;
    }
    return false;
}
}

void ProcessGroup::leadOwnGroup(QProcess& process)
{
    // Runs in the child between fork and exec: only async-signal-safe calls here.
    process.setChildProcessModifier([] { ::setsid(); });
}

bool ProcessGroup::signal(qint64 leader, int signalNumber)
{
    // Negated, 0 would address the caller's own group and 1 every process it may signal.
    if (leader <= 1)
        return false;
    return ::kill(-pid_t(leader), signalNumber) == 0;
}

void ProcessGroup::stop(QProcess& process, int graceMs)
{
    // Read before waiting, because QProcess forgets the id once the child has ended.
    const qint64 leader = process.processId();
    signal(leader, SIGTERM);
    process.waitForFinished(graceMs);
    // Sent even when the leader ended in time, as its helpers may still be running in the group.
    signal(leader, SIGKILL);
    process.waitForFinished(-1);
}

bool ProcessGroup::finishWithin(QProcess& process, int timeoutMs, int graceMs)
{
    const auto ended = [&process] { return process.state() == QProcess::NotRunning; };
    // The second check catches a child that had ended although the wait was abandoned before its
    // first slice.
    if (waitInSlices(timeoutMs, [&process](int slice) { return process.waitForFinished(slice); }, ended) || ended())
        return true;
    stop(process, graceMs);
    return false;
}

bool ProcessGroup::waitForReadyRead(QProcess& process, int timeoutMs)
{
    bool arrived = false;
    // A child that stops running ends the wait too, so the result comes from `arrived` and not
    // from the wait itself.
    waitInSlices(
        timeoutMs, [&](int slice) { return arrived = process.waitForReadyRead(slice); },
        [&process] { return process.state() != QProcess::Running; });
    return arrived;
}

void ProcessGroup::abandonWaits(bool abandon)
{
    waitsAbandoned.store(abandon);
}
