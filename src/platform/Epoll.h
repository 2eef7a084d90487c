#pragma once
#include <QtGlobal>

#include <array>
#include <span>

// A Linux epoll set for one thread to wait in, with a wake-up descriptor any thread may
// ring. Each watched descriptor carries a tag that waiting hands back when it is ready.
class Epoll {
public:
    enum Event : quint32 {
        none = 0,
        readable = 1,
        writable = 2,
        // With readable: a new event wakes only one of the sets watching the descriptor.
        exclusive = 4,
        // The peer finished sending or closed (a failed or reset connection is always told).
        hangUp = 8
    };
    // Handed back by wait when another thread called wake.
    static constexpr quint64 kWakeTag = ~quint64(0);

    Epoll();
    ~Epoll();
    Epoll(const Epoll&) = delete;
    Epoll& operator=(const Epoll&) = delete;

    // Watches the descriptor for these events (a mask of Event) under this tag.
    void add(int fd, quint32 events, quint64 tag);
    // Changes what is watched from `before` to `after`; none takes the descriptor off.
    void change(int fd, quint32 before, quint32 after, quint64 tag);
    void remove(int fd);

    // Waits up to `timeoutMs` (negative: without end) and returns the tags that are ready,
    // valid until the next wait.
    std::span<const quint64> wait(int timeoutMs);
    // Makes the waiting thread return with kWakeTag; safe from any thread.
    void wake() const;
    // Takes the wake-ups seen, so that the next wait blocks again.
    void clearWake() const;

    // Waits up to `timeoutMs` until one of these descriptors can be written to.
    static void waitWritable(std::span<const int> fds, int timeoutMs);

private:
    const int fd;
    const int wakeFd;
    std::array<quint64, 64> ready{};
};
