#include "WaitPool.h"

#include <QCoreApplication>

QThreadPool& WaitPool::shared()
{
    static QThreadPool* pool = [] {
        auto* threads = new QThreadPool;
        threads->setObjectName(QStringLiteral("nubrik.wait"));
        threads->setMaxThreadCount(kMaxThreads);
        // Like Qt's global pool, work still running ends before the application object goes;
        // at quit, ProcessGroup's abandoned waits make that quick.
        qAddPostRoutine([] { WaitPool::shared().waitForDone(); });
        return threads;
    }();
    return *pool;
}
