#include "HeapTrim.h"

#include <QThreadPool>
#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
void trim()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
}

void HeapTrim::soon()
{
    static QTimer* timer = [] {
        auto* made = new QTimer;
        made->setSingleShot(true);
        made->setInterval(kDelayMs);
        // Walking every arena is work, not waiting: the pool for computing takes it.
        QObject::connect(made, &QTimer::timeout, [] { QThreadPool::globalInstance()->start(trim); });
        return made;
    }();
    timer->start();
}
