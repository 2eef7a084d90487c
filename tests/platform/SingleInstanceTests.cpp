/*
 * Lets two claims meet within one process: the primary lives in the test's thread, the later one
 * in a worker thread, and arguments and answer travel between them over a local socket. The
 * primary replies while the test's event loop runs, so the tests wait with QTRY macros. A handler
 * is set before claim, so that it is in place when the first message comes.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "platform/SingleInstance.h"

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QtConcurrent>
#include <QtEndian>

namespace {
// A later process's claim, made from another thread while this one serves.
QFuture<std::pair<SingleInstance::Role, QByteArray>> claimElsewhere(const QStringList& arguments)
{
    // The arguments are captured by copy, as the caller may return first. The instance is made,
    // used and destroyed in the worker, because Qt sockets belong to the thread that created them.
    return QtConcurrent::run([arguments] {
        SingleInstance later;
        const auto role = later.claim(arguments);
        return std::pair{role, later.answer()};
    });
}
}

class SingleInstanceTests : public QObject {
    Q_OBJECT
private slots:
    void init() { TestEnv::freshHome(); }

    void laterProcessHandsItsArgumentsOver()
    {
        SingleInstance first;
        QStringList received;
        first.setHandler([&](const QStringList& arguments) {
            received = arguments;
            return QByteArray("3 Sitzungen");
        });
        QCOMPARE(first.claim({}), SingleInstance::Role::primary);
        QCOMPARE(SingleInstance::socketPath(), TestEnv::home() + "/runtime/nubrik2.sock");
        // No permission bit may be set for group or others.
        QCOMPARE(TestEnv::mode(SingleInstance::socketPath()) & 0077, 0);

        const QStringList arguments{"nubrik2://project/ABC", "--intent", "status ä"};
        auto later = claimElsewhere(arguments);
        // Calling result() straight away would block the thread that has to answer the claim.
        QTRY_VERIFY_WITH_TIMEOUT(later.isFinished(), 10000);
        QCOMPARE(later.result().first, SingleInstance::Role::secondary);
        QCOMPARE(later.result().second, QByteArray("3 Sitzungen"));
        QCOMPARE(received, arguments);
    }

    void leftoverSocketFileIsReplaced()
    {
        // A plain file that nobody listens on occupies the path, as after a crash; binding a
        // socket to an existing path fails unless it is removed.
        QFile stale(SingleInstance::socketPath());
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        SingleInstance first;
        QCOMPARE(first.claim({}), SingleInstance::Role::primary);
    }

    // The desktop widget keeps its own single instance beside the app's.
    void programsKeepApartChannels()
    {
        SingleInstance app;
        SingleInstance widget(QStringLiteral("nubrik-widget"));
        QCOMPARE(app.claim({}), SingleInstance::Role::primary);
        QCOMPARE(widget.claim({}), SingleInstance::Role::primary);
        QCOMPARE(SingleInstance::socketPath("nubrik-widget"), TestEnv::home() + "/runtime/nubrik-widget.sock");
        QVERIFY(QFile::exists(SingleInstance::socketPath("nubrik-widget")));
    }

    void oversizedMessageIsDropped()
    {
        SingleInstance first;
        bool called = false;
        first.setHandler([&](const QStringList&) {
            called = true;
            return QByteArray();
        });
        QCOMPARE(first.claim({}), SingleInstance::Role::primary);
        QLocalSocket socket;
        socket.connectToServer(SingleInstance::socketPath());
        QVERIFY(socket.waitForConnected(3000));
        QByteArray header(4, '\0');
        // The length prefix is big-endian and one above the limit. Just 64 bytes follow, so the
        // connection must be dropped for the announced length, not for the amount received.
        qToBigEndian<quint32>(SingleInstance::kMaxMessage + 1, header.data());
        socket.write(header + QByteArray(64, 'x'));
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QLocalSocket::UnconnectedState, 10000);
        QVERIFY(!called);
    }
};

NUBRIK_TEST(SingleInstanceTests);
#include "SingleInstanceTests.moc"
