#include "WaitQueue.h"
#include "WaitPool.h"

void WaitQueue::run(std::function<void()> job)
{
    std::lock_guard guard(lock);
    jobs.push_back(std::move(job));
    if (draining)
        return;
    draining = true;
    WaitPool::shared().start([this] { drain(); });
}

// One pool thread at a time takes the jobs in order until none is left.
void WaitQueue::drain()
{
    std::unique_lock guard(lock);
    while (!jobs.empty()) {
        const std::function<void()> job = std::move(jobs.front());
        jobs.pop_front();
        guard.unlock();
        job();
        guard.lock();
    }
    draining = false;
}
