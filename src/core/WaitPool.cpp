#include "WaitPool.h"

QThreadPool& WaitPool::shared()
{
    static QThreadPool* pool = [] {
        auto* threads = new QThreadPool;
        threads->setObjectName(QStringLiteral("nubrik.wait"));
        threads->setMaxThreadCount(kMaxThreads);
        return threads;
    }();
    return *pool;
}
