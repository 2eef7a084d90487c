/*
 * Each processEvents call is one pass of the loop: deliver posted events, wait in poll for a
 * wake-up, a socket or the next timer, then activate ready sockets and fire due timers. The
 * notifier and timer tables have no lock and belong to the loop's thread; other threads reach it
 * through the atomic flags and the eventfd. Slots may change both tables while a pass walks them,
 * so it works on a snapshot and looks each entry up again before use.
 */
#include "PollEventDispatcher.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimerEvent>
#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace {
short pollEvents(QSocketNotifier::Type type)
{
    switch (type) {
    case QSocketNotifier::Read: return POLLIN;
    case QSocketNotifier::Write: return POLLOUT;
    case QSocketNotifier::Exception: return POLLPRI;
    }
    return 0;
}

// Conditions that end a wait on a descriptor wake its readers and writers too, so they see
// the error or the end of the stream themselves.
bool isReady(short revents, QSocketNotifier::Type type)
{
    // poll reports these three conditions whether or not they were asked for.
    return (revents & (pollEvents(type) | POLLERR | POLLHUP | POLLNVAL)) != 0;
}
}

// Non-blocking, so that a read with no wake-up stored returns at once instead of hanging the loop;
// close-on-exec keeps the descriptor out of programs started from here.
PollEventDispatcher::PollEventDispatcher(QObject* parent)
    : QAbstractEventDispatcher(parent), wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (wakeFd < 0)
        qFatal("PollEventDispatcher: eventfd failed");
}

PollEventDispatcher::~PollEventDispatcher()
{
    ::close(wakeFd);
}

bool PollEventDispatcher::processEvents(QEventLoop::ProcessEventsFlags flags)
{
    interrupted = false;
    emit awake();
    // Clear the wake-up first: an event posted from now on wakes the wait below again.
    drainWakeUps();
    QCoreApplication::sendPostedEvents();
    const bool withSockets = !(flags & QEventLoop::ExcludeSocketNotifiers);
    // Evaluated after the posted events, since one of them may have interrupted the loop. An
    // interrupt that comes later still ends the wait through the eventfd.
    const bool mayWait = (flags & QEventLoop::WaitForMoreEvents) && !interrupted;
    // A zero timeout still looks at the sockets once; -1 waits without limit.
    const int timeoutMs = mayWait ? msUntilNextTimer() : 0;
    if (mayWait)
        emit aboutToBlock();
    bool handled = waitAndActivate(timeoutMs, withSockets);
    // After an interrupt, due timers stay for the next pass. fireDueTimers stands first in the
    // expression so that a handled socket does not skip it.
    if (!interrupted)
        handled = fireDueTimers() || handled;
    return handled;
}

void PollEventDispatcher::drainWakeUps()
{
    if (!wakeUpPending.load())
        return;
    // One read takes the whole counter back to zero, however many writes it holds.
    eventfd_t count = 0;
    ::eventfd_read(wakeFd, &count);
    // Cleared only after the read: a wake-up that came between them finds its event handled
    // by the sendPostedEvents that follows.
    wakeUpPending = false;
}

int PollEventDispatcher::msUntilNextTimer() const
{
    if (timers.isEmpty())
        return -1;
    const auto now = Clock::now();
    // A timer whose slot is running is left out, or a nested loop inside that slot would spin on
    // it without being able to fire it.
    auto next = Clock::time_point::max();
    for (const Timer& timer : timers)
        if (!timer.firing)
            next = std::min(next, timer.due);
    if (next == Clock::time_point::max())
        return -1;
    // An overdue timer must give 0: poll takes a negative timeout as endless.
    if (next <= now)
        return 0;
    // Rounded up, so that a wait never ends just before its timer is due.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
    // A wait beyond INT_MAX milliseconds ends early, finds nothing due and is begun again by a
    // later pass.
    return int(std::min<qint64>(ms, INT_MAX));
}

bool PollEventDispatcher::waitAndActivate(int timeoutMs, bool withSockets)
{
    // The wake-up descriptor takes slot 0, so watched[i] belongs to fds[i + 1]. It is only watched
    // here; the next pass drains it.
    std::vector<pollfd> fds{{wakeFd, POLLIN, 0}};
    std::vector<QSocketNotifier*> watched;
    if (withSockets) {
        for (auto it = notifiers.cbegin(); it != notifiers.cend(); ++it) {
            fds.push_back({it.value(), pollEvents(it.key()->type()), 0});
            watched.push_back(it.key());
        }
    }
    int ready;
    do
        ready = ::poll(fds.data(), nfds_t(fds.size()), timeoutMs);
    while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return false;
    bool handled = false;
    for (size_t i = 0; i < watched.size(); ++i) {
        // The pointer may dangle by now, so the table lookup, which only compares it, must come
        // before notifier->type(). Comparing the descriptor also catches a new notifier at the
        // same address with another socket.
        QSocketNotifier* notifier = watched[i];
        // An earlier notifier's slot may have removed this one.
        if (notifiers.value(notifier, -1) != fds[i + 1].fd || !isReady(fds[i + 1].revents, notifier->type()))
            continue;
        QEvent event(QEvent::SockAct);
        QCoreApplication::sendEvent(notifier, &event);
        handled = true;
    }
    return handled;
}

bool PollEventDispatcher::fireDueTimers()
{
    // One time for the whole pass: a timer with interval 0 fires once and then lets sockets and
    // posted events have their turn.
    const auto now = Clock::now();
    // Ids rather than iterators, because slots may add or remove timers and so invalidate
    // iterators.
    QList<int> due;
    for (auto it = timers.cbegin(); it != timers.cend(); ++it)
        if (!it->firing && it->due <= now)
            due.append(it.key());
    for (const int id : std::as_const(due)) {
        auto it = timers.find(id);
        if (it == timers.end())
            continue; // stopped by an earlier timer's slot
        // Counting from the old due time avoids drift, and ticks missed meanwhile collapse into
        // one. With interval 100 and due 1000, firing at 1030 gives 1100; firing at 1350 gives
        // 1350, not 1100.
        it->due = std::max(it->due + std::chrono::milliseconds(it->interval), now);
        // Keeps a nested event loop in the slot from firing the same timer again.
        it->firing = true;
        QObject* object = it->object;
        QTimerEvent event(id);
        QCoreApplication::sendEvent(object, &event);
        // The slot may have stopped the timer or moved the table's entries, so the old iterator is
        // no longer usable.
        it = timers.find(id);
        if (it != timers.end())
            it->firing = false;
    }
    return !due.isEmpty();
}

void PollEventDispatcher::registerSocketNotifier(QSocketNotifier* notifier)
{
    notifiers.insert(notifier, int(notifier->socket()));
}

void PollEventDispatcher::unregisterSocketNotifier(QSocketNotifier* notifier)
{
    notifiers.remove(notifier);
}

void PollEventDispatcher::registerTimer(int timerId, qint64 interval, Qt::TimerType timerType, QObject* object)
{
    timers.insert(timerId, Timer{object, interval, timerType, Clock::now() + std::chrono::milliseconds(interval), false});
}

bool PollEventDispatcher::unregisterTimer(int timerId)
{
    return timers.remove(timerId);
}

bool PollEventDispatcher::unregisterTimers(QObject* object)
{
    return timers.removeIf([object](const auto& entry) { return entry.value().object == object; }) > 0;
}

QList<QAbstractEventDispatcher::TimerInfo> PollEventDispatcher::registeredTimers(QObject* object) const
{
    QList<TimerInfo> out;
    for (auto it = timers.cbegin(); it != timers.cend(); ++it)
        if (it->object == object)
            out.append(TimerInfo(it.key(), int(it->interval), it->type));
    return out;
}

int PollEventDispatcher::remainingTime(int timerId)
{
    // An unknown id gives -1, an overdue timer 0.
    const auto it = timers.constFind(timerId);
    if (it == timers.cend())
        return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(it->due - Clock::now()).count();
    return int(std::max<qint64>(left, 0));
}

void PollEventDispatcher::wakeUp()
{
    // One write until the loop has seen it: posts in a burst cost one system call.
    if (!wakeUpPending.exchange(true))
        ::eventfd_write(wakeFd, 1);
}

void PollEventDispatcher::interrupt()
{
    // Set before the wake-up, so that the loop finds the flag once it wakes.
    interrupted = true;
    wakeUp();
}
