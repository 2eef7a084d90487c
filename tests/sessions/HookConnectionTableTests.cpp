#include "TestRegistry.h"
#include "sessions/HookConnectionTable.h"

#include <QTest>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A connected pair of sockets; the table shuts down `ours` when it drops the entry.
struct Pair {
    int ours = -1;
    int peer = -1;
    Pair()
    {
        int fds[2];
        QVERIFY(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) == 0);
        ours = fds[0];
        peer = fds[1];
    }
    ~Pair()
    {
        ::close(ours);
        ::close(peer);
    }
    // The peer reads the end of the stream once the table has shut ours down.
    bool shutDown() const
    {
        char byte;
        return ::recv(peer, &byte, 1, MSG_DONTWAIT) == 0;
    }
};
}

// The caps on their own, where the order of events is the test's to choose.
class HookConnectionTableTests : public QObject {
    Q_OBJECT
private slots:
    // A client that showed the token stays while its body is still coming, even when the
    // newcomer is then turned away.
    void tokenHoldersKeepTheirPlaces()
    {
        HookConnectionTable table(2, 1024);
        Pair waiting, sending, newcomer;
        const auto first = table.open(waiting.ours);
        QVERIFY(first && table.update(*first, 0, true));
        const auto second = table.open(sending.ours);
        QVERIFY(second && table.update(*second, 100, true));
        QVERIFY(!table.open(newcomer.ours));
        QVERIFY(!waiting.shutDown() && !sending.shutDown());
        QVERIFY(table.update(*second, 200, true));
    }

    // Over the connection cap the oldest client without the token goes, on whichever
    // thread it lives: its descriptor is shut down and its next update says so.
    void oldestWithoutTheTokenMakesRoom()
    {
        HookConnectionTable table(3, 1024);
        Pair admitted, oldest, younger, newcomer;
        const auto a = table.open(admitted.ours);
        QVERIFY(a && table.update(*a, 0, true));
        const auto o = table.open(oldest.ours);
        const auto y = table.open(younger.ours);
        QVERIFY(o && y && table.update(*o, 10, false) && table.update(*y, 10, false));
        const auto n = table.open(newcomer.ours);
        QVERIFY(n);
        QVERIFY(oldest.shutDown());
        QVERIFY(!table.update(*o, 20, false));
        QVERIFY(table.update(*y, 20, false));
        QVERIFY(!admitted.shutDown() && !younger.shutDown());
    }

    // Over the byte cap clients without the token go first; a token holder that alone grows
    // beyond it goes itself (its own thread, told so, closes it).
    void byteCapTakesTheUnadmittedFirst()
    {
        HookConnectionTable table(10, 100);
        Pair unshown, holder;
        const auto u = table.open(unshown.ours);
        const auto h = table.open(holder.ours);
        QVERIFY(u && h && table.update(*u, 40, false));
        QVERIFY(table.update(*h, 70, true));
        QVERIFY(unshown.shutDown());
        QVERIFY(!table.update(*u, 40, false));
        QVERIFY(!table.update(*h, 101, true));
        // What the dropped held is free again.
        Pair next;
        const auto x = table.open(next.ours);
        QVERIFY(x && table.update(*x, 100, false));
    }
};

NUBRIK_TEST(HookConnectionTableTests);
#include "HookConnectionTableTests.moc"
