/*
 * Checks the Epoll wrapper against real pipes, a socket pair and a second thread. Descriptors are
 * added with a tag, and wait() returns the tags that are ready, so the tests look for a tag rather
 * than a descriptor. Most waits have a timeout of 0, because the state they ask about has already
 * been set up; the wake test allows ten seconds for the other thread.
 */
#include "TestRegistry.h"
#include "platform/Epoll.h"

#include <QTest>
#include <algorithm>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
constexpr quint64 kTag = 7;

bool reports(std::span<const quint64> ready, quint64 tag)
{
    return std::find(ready.begin(), ready.end(), tag) != ready.end();
}
}

class EpollTests : public QObject {
    Q_OBJECT
private slots:
    void reportsWhatIsWatched_data()
    {
        QTest::addColumn<bool>("writeEnd");
        QTest::addColumn<quint32>("first");
        QTest::addColumn<quint32>("then");
        QTest::addColumn<bool>("dataWaiting");
        QTest::addColumn<bool>("reported");
        QTest::newRow("readable with data") << false << quint32(Epoll::readable) << quint32(Epoll::readable) << true << true;
        QTest::newRow("readable without data") << false << quint32(Epoll::readable) << quint32(Epoll::readable) << false << false;
        QTest::newRow("writable with room") << true << quint32(Epoll::writable) << quint32(Epoll::writable) << false << true;
        QTest::newRow("changed from readable to writable") << true << quint32(Epoll::readable) << quint32(Epoll::writable) << false << true;
        // The byte is written after interest was changed to none, so it must go unreported
        // although it stays in the pipe.
        QTest::newRow("taken off while data waits") << false << quint32(Epoll::readable) << quint32(Epoll::none) << true << false;
    }
    void reportsWhatIsWatched()
    {
        QFETCH(bool, writeEnd);
        QFETCH(quint32, first);
        QFETCH(quint32, then);
        QFETCH(bool, dataWaiting);
        QFETCH(bool, reported);
        int ends[2];
        QVERIFY(::pipe(ends) == 0);
        Epoll epoll;
        // A pipe's end 0 is for reading and end 1 for writing. An empty pipe has room, so its
        // write end is ready at once.
        const int watched = ends[writeEnd ? 1 : 0];
        epoll.add(watched, first, kTag);
        // In the rows where both values are equal this call changes nothing, and the watch must
        // survive it.
        epoll.change(watched, first, then, kTag);
        if (dataWaiting)
            QVERIFY(::write(ends[1], "x", 1) == 1);
        QCOMPARE(reports(epoll.wait(0), kTag), reported);
        ::close(ends[0]);
        ::close(ends[1]);
    }

    // Only the end of the peer's sending is told, not its data.
    void hangUpIsToldWithoutData()
    {
        int ends[2];
        QVERIFY(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0);
        Epoll epoll;
        epoll.add(ends[0], Epoll::hangUp, kTag);
        QVERIFY(::write(ends[1], "x", 1) == 1);
        QVERIFY(!reports(epoll.wait(0), kTag));
        // Closes only the sending direction. The unread byte is still waiting, so the report that
        // follows comes from the hang-up and not from new data.
        QVERIFY(::shutdown(ends[1], SHUT_WR) == 0);
        QVERIFY(reports(epoll.wait(0), kTag));
        ::close(ends[0]);
        ::close(ends[1]);
    }

    void anotherThreadWakesTheWaitOnce()
    {
        Epoll epoll;
        // The thread may call wake() before or after wait() begins. Both orders must work, so an
        // early wake has to be remembered.
        std::thread waker([&epoll] { epoll.wake(); });
        const auto ready = epoll.wait(10000);
        waker.join();
        QVERIFY(reports(ready, Epoll::kWakeTag));
        // The wake stays pending until it is cleared here; without this the next wait would report
        // it again.
        epoll.clearWake();
        QVERIFY(epoll.wait(0).empty());
    }
};

NUBRIK_TEST(EpollTests);
#include "EpollTests.moc"
