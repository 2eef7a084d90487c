/*
 * Queues four jobs, blocks the first inside the queue and checks that none behind it starts early.
 * Two semaphores steer the first job, a third reports an overtaking one, and a mutex guards the
 * counters that the jobs and the test share. Once the first job is let go, the answers arrive
 * through the event loop of the test's thread, where their order is compared, as is the order in
 * which the jobs ran.
 */
#include "TestRegistry.h"
#include "core/WaitQueue.h"

#include <QMutex>
#include <QTest>
#include <QThread>
#include <chrono>
#include <memory>
#include <semaphore>

// The jobs of one queue run one at a time and in order, even when the first one waits, and
// each answer reaches the thread of its context.
class WaitQueueTests : public QObject {
    Q_OBJECT
private slots:
    void jobsRunOneAtATimeInOrder()
    {
        WaitQueue queue;
        QMutex lock;
        QStringList ran;
        int running = 0;
        int mostAtOnce = 0;
        std::binary_semaphore started{0};
        std::binary_semaphore release{0};
        std::counting_semaphore<8> later{0};
        const auto job = [&](const QString& name) {
            return [&, name] {
                {
                    QMutexLocker guard(&lock);
                    mostAtOnce = std::max(mostAtOnce, ++running);
                }
                if (name == "erster") {
                    started.release();
                    release.acquire();
                } else {
                    later.release();
                }
                QMutexLocker guard(&lock);
                ran.append(name);
                --running;
                return name;
            };
        };
        auto answers = std::make_shared<QStringList>();
        const auto answer = [this, answers](const QString& name) {
            QVERIFY(QThread::currentThread() == thread());
            answers->append(name);
        };
        queue.run(this, job("erster"), answer);
        started.acquire();
        for (const char* name : {"zweiter", "dritter", "vierter"})
            queue.run(this, job(name), answer);
        // Nothing behind the waiting job may start meanwhile.
        const bool overtaken = later.try_acquire_for(std::chrono::milliseconds(200));
        // Let go before overtaken is judged: a failed check returns from the test, and the first
        // job would then stay blocked in acquire().
        release.release();

        const QStringList order{"erster", "zweiter", "dritter", "vierter"};
        QTRY_COMPARE(*answers, order);
        QVERIFY(!overtaken);
        QMutexLocker guard(&lock);
        QCOMPARE(ran, order);
        QCOMPARE(mostAtOnce, 1);
    }
};

NUBRIK_TEST(WaitQueueTests);
#include "WaitQueueTests.moc"
