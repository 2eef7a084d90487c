#include "WaitPool.h"

#include <QCoreApplication>

namespace {
QThreadPool* makePool(const QString& name, int threads)
{
    auto* pool = new QThreadPool;
    pool->setObjectName(name);
    pool->setMaxThreadCount(threads);
    return pool;
}
}

QThreadPool& WaitPool::shared()
{
    static QThreadPool* pool = [] {
        QThreadPool* threads = makePool(QStringLiteral("nubrik.wait"), kMaxThreads);
        // Like Qt's global pool, work still running ends before the application object goes;
        // at quit, ProcessGroup's abandoned waits make that quick.
        qAddPostRoutine([] { WaitPool::shared().waitForDone(); });
        return threads;
    }();
    return *pool;
}

QThreadPool& WaitPool::outside()
{
    // Never deleted, since deleting a pool waits for its threads: a read still running at quit
    // ends with the process. What has not started by then never does.
    static QThreadPool* pool = [] {
        QThreadPool* threads = makePool(QStringLiteral("nubrik.outside"), kMaxOutsideThreads);
        qAddPostRoutine([] { WaitPool::outside().clear(); });
        return threads;
    }();
    return *pool;
}
