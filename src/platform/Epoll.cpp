/*
 * Wraps an epoll set and an eventfd that sits in the same set, so a ring from another thread ends
 * a wait like any ready descriptor. The owner registers descriptors with tags, loops over wait(),
 * and calls clearWake() on seeing kWakeTag; until then the eventfd stays readable and later waits
 * return at once.
 */
#include "Epoll.h"

#include <algorithm>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <tuple>
#include <vector>

namespace {
quint32 epollEvents(quint32 events)
{
    return (events & Epoll::readable ? EPOLLIN : 0u) | (events & Epoll::writable ? EPOLLOUT : 0u)
        | (events & Epoll::exclusive ? EPOLLEXCLUSIVE : 0u) | (events & Epoll::hangUp ? EPOLLRDHUP : 0u);
}

void control(int epoll, int operation, int fd, quint32 events, quint64 tag)
{
    epoll_event event{};
    event.events = epollEvents(events);
    event.data.u64 = tag;
    ::epoll_ctl(epoll, operation, fd, &event);
}
}

Epoll::Epoll() : fd(::epoll_create1(EPOLL_CLOEXEC)), wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (fd < 0 || wakeFd < 0)
        qFatal("Epoll: epoll or eventfd failed");
    add(wakeFd, readable, kWakeTag);
}

Epoll::~Epoll()
{
    ::close(wakeFd);
    ::close(fd);
}

void Epoll::add(int watched, quint32 events, quint64 tag)
{
    control(fd, EPOLL_CTL_ADD, watched, events, tag);
}

void Epoll::change(int watched, quint32 before, quint32 after, quint64 tag)
{
    if (before == after)
        return;
    // Going from none to readable adds, readable to writable modifies, and writable to none
    // deletes.
    control(fd, !after ? EPOLL_CTL_DEL : before ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, watched, after, tag);
}

void Epoll::remove(int watched)
{
    ::epoll_ctl(fd, EPOLL_CTL_DEL, watched, nullptr);
}

std::span<const quint64> Epoll::wait(int timeoutMs)
{
    // Sized like the result array, so one call reports at most 64 tags; descriptors left over are
    // still ready at the next wait.
    epoll_event events[std::tuple_size_v<decltype(ready)>];
    // An error or an interrupting signal gives -1, which becomes an empty result, just like a
    // timeout.
    const int count = std::max(::epoll_wait(fd, events, int(std::size(events)), timeoutMs), 0);
    for (int i = 0; i < count; ++i)
        ready[size_t(i)] = events[i].data.u64;
    return std::span(ready.data(), size_t(count));
}

void Epoll::wake() const
{
    ::eventfd_write(wakeFd, 1);
}

void Epoll::clearWake() const
{
    // One read resets the counter, so several wakes collapse into one; the descriptor is
    // non-blocking, so reading without a pending wake returns at once.
    eventfd_t count = 0;
    ::eventfd_read(wakeFd, &count);
}

void Epoll::waitWritable(std::span<const int> fds, int timeoutMs)
{
    std::vector<pollfd> writers;
    writers.reserve(fds.size());
    for (const int fd : fds)
        writers.push_back({fd, POLLOUT, 0});
    ::poll(writers.data(), writers.size(), timeoutMs);
}
