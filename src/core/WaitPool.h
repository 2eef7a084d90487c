#pragma once
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <utility>

// The threads for work that mostly waits: child processes, search-path probes, walks over
// many files, the network. Qt's global pool has only as many threads as cores (two in CI)
// and is left to work that computes; waiting work here cannot starve it, nor it this.
class WaitPool {
public:
    static constexpr int kMaxThreads = 32;
    static constexpr int kMaxOutsideThreads = 8;

    // The app's own waiting work; quitting waits for it.
    static QThreadPool& shared();
    // Reads of what others hold and may stall (a project's repository), kept apart so they can
    // never take the threads the app's own work needs. Quitting does not wait for them: what
    // they have not answered by then is dropped.
    static QThreadPool& outside();

    // Runs `work` on the pool and hands its result to `done` on the thread of `context`,
    // unless the context is gone by then.
    template <typename Work, typename Done>
    static void run(QObject* context, Work work, Done done)
    {
        shared().start(answering(context, std::move(work), std::move(done)));
    }

    // `run` on the outside pool.
    template <typename Work, typename Done>
    static void runOutside(QObject* context, Work work, Done done)
    {
        outside().start(answering(context, std::move(work), std::move(done)));
    }

    // A job that runs `work` and hands its result to `done` as `run` does.
    template <typename Work, typename Done>
    static auto answering(QObject* context, Work work, Done done)
    {
        return [context = QPointer<QObject>(context), work = std::move(work), done = std::move(done)]() mutable {
            auto result = work();
            if (QObject* receiver = context.data())
                QMetaObject::invokeMethod(
                    receiver, [done = std::move(done), result = std::move(result)] { done(result); },
                    Qt::QueuedConnection);
        };
    }
};
