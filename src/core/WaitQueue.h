#pragma once
#include "WaitPool.h"

#include <deque>
#include <functional>
#include <mutex>
#include <utility>

// Work that waits and must keep its order (commands to one outside program): the jobs run on
// the wait pool one at a time, in the order they were queued. Safe to use from any thread.
class WaitQueue {
public:
    // Queues `job` behind every job queued before it.
    void run(std::function<void()> job);

    // Queues `work` and hands its result to `done` on the thread of `context`, unless the
    // context is gone by then.
    template <typename Work, typename Done>
    void run(QObject* context, Work work, Done done)
    {
        run(WaitPool::answering(context, std::move(work), std::move(done)));
    }

private:
    void drain();

    std::mutex lock;
    std::deque<std::function<void()>> jobs;
    bool draining = false;
};
