/*
 * Checks that GitStatusCache merges many refreshes of one folder into few reads while different
 * folders are read side by side. The cache gets a read function that blocks on a semaphore, so the
 * test can pile up refreshes, open the gate and then count reads and published results.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/WaitPool.h"
#include "projects/GitStatusCache.h"

#include <QMutex>
#include <QSemaphore>
#include <QTest>

namespace {
Project inFolder(const QString& folder)
{
    Project project;
    // The cache's results are looked up by project id, so each project needs its own.
    project.id = QUuid::createUuid();
    project.path = folder;
    return project;
}
}

// Reads of one folder never overlap: however many refreshes arrive while one runs, one more
// read follows it, and its result is the one published.
class GitStatusCacheTests : public QObject {
    Q_OBJECT

    QMutex lock;
    // Both counters are kept per folder and changed under the lock, since reads of two folders run
    // at the same time.
    QHash<QString, int> started;
    QHash<QString, int> running;
    // The highest number of simultaneous reads within a single folder, not across folders.
    int mostAtOnce = 0;
    QSemaphore gate;

    std::optional<GitInfo> heldRead(const QString& folder)
    {
        int round = 0;
        {
            const QMutexLocker locked(&lock);
            round = ++started[folder];
            mostAtOnce = std::max(mostAtOnce, ++running[folder]);
        }
        // The wait must happen without the lock. Otherwise a held read would block startedIn and
        // the other folder's read.
        gate.acquire();
        const QMutexLocker locked(&lock);
        --running[folder];
        GitInfo info;
        // The round serves as branch name, so the cached result shows which read it came from.
        info.branch = QString::number(round);
        return info;
    }

    int startedIn(const QString& folder)
    {
        const QMutexLocker locked(&lock);
        return started.value(folder);
    }

private slots:
    void init() { TestEnv::freshHome(); }

    void oneReadInFlightPerFolder()
    {
        int published = 0;
        GitStatusCache cache([&published] { ++published; },
                             [this](const QString& folder) { return heldRead(folder); });
        const Project first = inFolder(TestEnv::home() + "/eins");
        const Project second = inFolder(TestEnv::home() + "/zwei");
        for (int stop = 0; stop < 40; ++stop)
            for (const Project& project : {first, second})
                cache.refresh(project);
        // Both folders are read at once, each once.
        QTRY_VERIFY_WITH_TIMEOUT(startedIn(first.path) == 1 && startedIn(second.path) == 1, 10000);

        // Far more permits than the four expected reads, so a surplus read would show up in the
        // counts instead of hanging.
        gate.release(1000);
        // Two folders with two reads each, and every read publishes once.
        QTRY_COMPARE_WITH_TIMEOUT(published, 4, 10000);
        // Waiting for the pool and the pending events gives a surplus read time to be counted.
        // After that, the counters can be read without the lock.
        QVERIFY(WaitPool::outside().waitForDone(10000));
        QCoreApplication::processEvents();
        QCOMPARE(started.value(first.path), 2);
        QCOMPARE(started.value(second.path), 2);
        QCOMPARE(mostAtOnce, 1);
        QCOMPARE(cache.all().value(first.id).branch, "2");
        QCOMPARE(cache.all().value(second.id).branch, "2");
    }
};

NUBRIK_TEST(GitStatusCacheTests);
#include "GitStatusCacheTests.moc"
