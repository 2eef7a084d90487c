/*
 * Builds real TCP connections on the loopback interface and checks what LoopbackPeer::held says
 * about the near end while the far end is open, half closed or fully closed. A helper makes each
 * pair and hands both descriptors to the test, which closes them. A last case asks about a socket
 * that was never connected.
 */
#include "TestRegistry.h"
#include "platform/LoopbackPeer.h"

#include <QTest>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Both ends of a TCP connection over 127.0.0.1: {this end, the other end}.
std::pair<int, int> connectedPair()
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so the kernel picks a free one at bind; getsockname then writes it back
    // into this address for connect to use.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    // One thread is enough: the kernel completes the connection into the listener's backlog, so
    // connect returns before accept is called.
    const int other = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(other, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const int ours = ::accept(listener, nullptr, nullptr);
    ::close(listener);
    // The accepted connection has its own descriptor and outlives the listener.
    return {ours, other};
}
}

class LoopbackPeerTests : public QObject {
    Q_OBJECT

private slots:
    // Finishing to send leaves the other end held; closing it does not, whatever came before.
    void theOtherEndIsHeldUntilItIsClosed_data()
    {
        QTest::addColumn<bool>("finishSending");
        QTest::addColumn<bool>("close");
        QTest::addColumn<bool>("held");
        QTest::newRow("open") << false << false << true;
        QTest::newRow("finished sending") << true << false << true;
        QTest::newRow("closed") << false << true << false;
        QTest::newRow("finished sending, then closed") << true << true << false;
    }
    void theOtherEndIsHeldUntilItIsClosed()
    {
        QFETCH(bool, finishSending);
        QFETCH(bool, close);
        QFETCH(bool, held);
        const auto [ours, other] = connectedPair();
        QVERIFY(ours >= 0 && other >= 0);
        // SHUT_WR ends the stream but keeps the descriptor open. The near end can read end of
        // stream here just as after a close, so that alone cannot tell "finished sending" (held)
        // from "closed" (not held).
        if (finishSending)
            QVERIFY(::shutdown(other, SHUT_WR) == 0);
        if (close)
            ::close(other);
        QCOMPARE(LoopbackPeer::held(ours), held);
        ::close(ours);
        // Closing twice could hit an unrelated descriptor that has since been given the same
        // number.
        if (!close)
            ::close(other);
    }

    void anUnconnectedSocketHasNoPeer()
    {
        const int lone = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(!LoopbackPeer::held(lone));
        ::close(lone);
    }
};

NUBRIK_TEST(LoopbackPeerTests);
#include "LoopbackPeerTests.moc"
