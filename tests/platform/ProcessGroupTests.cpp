#include "TestEnv.h"
#include "TestRegistry.h"
#include "platform/ProcessGroup.h"

#include <QProcess>
#include <QTest>
#include <chrono>
#include <csignal>
#include <thread>

namespace {
constexpr int kGraceMs = 500;
// How long a shell may take to start on a loaded machine under the sanitizers.
constexpr int kStartLimitMs = 30000;

// A shell whose helper writes its pid, so the test can see whether the whole group went.
void startGroup(QProcess& process, const QString& script)
{
    process.setProgram("/bin/sh");
    process.setArguments({"-c", script});
    ProcessGroup::leadOwnGroup(process);
    process.start();
    QVERIFY(process.waitForStarted());
}

bool alive(const QString& pidFile)
{
    const QByteArray pid = TestEnv::readBytes(pidFile).trimmed();
    return !pid.isEmpty() && ::kill(pid.toInt(), 0) == 0;
}

// Abandons waits from another thread a moment after the wait began, as the quitting main
// thread does while a worker waits.
std::thread abandonSoon()
{
    return std::thread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ProcessGroup::abandonWaits(true);
    });
}
}

class ProcessGroupTests : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { ProcessGroup::abandonWaits(false); }

    void finishWithin_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<bool>("ended");
        QTest::newRow("ends in time") << "exit 3" << 10000 << true;
        QTest::newRow("ends without limit") << "sleep 0.2" << -1 << true;
        QTest::newRow("over the limit") << "sleep 60" << 300 << false;
    }
    void finishWithin()
    {
        QFETCH(QString, script);
        QFETCH(int, timeoutMs);
        QFETCH(bool, ended);
        const QString pidFile = TestEnv::home() + "/helper.pid";
        QProcess process;
        startGroup(process, "sleep 60 & echo $! > '" + pidFile + "'; " + script);
        QTRY_VERIFY_WITH_TIMEOUT(!TestEnv::readBytes(pidFile).isEmpty(), kStartLimitMs);
        QCOMPARE(ProcessGroup::finishWithin(process, timeoutMs, kGraceMs), ended);
        QCOMPARE(process.state(), QProcess::NotRunning);
        // A stopped group leaves no helper behind; one that ended keeps its detached helper.
        QTRY_COMPARE_WITH_TIMEOUT(alive(pidFile), ended, kStartLimitMs);
        if (ended)
            ::kill(TestEnv::readBytes(pidFile).trimmed().toInt(), SIGKILL);
    }

    void abandonedWaitsStopTheChildAtOnce()
    {
        QProcess process;
        startGroup(process, "sleep 60");
        std::thread abandoner = abandonSoon();
        const bool ended = ProcessGroup::finishWithin(process, -1, kGraceMs);
        abandoner.join();
        QVERIFY(!ended);
        QCOMPARE(process.state(), QProcess::NotRunning);
    }

    void abandonedWaitsEndAReadWait()
    {
        QProcess process;
        startGroup(process, "sleep 60");
        std::thread abandoner = abandonSoon();
        QVERIFY(!ProcessGroup::waitForReadyRead(process, -1));
        abandoner.join();
        QCOMPARE(process.state(), QProcess::Running);
        ProcessGroup::stop(process, kGraceMs);
    }

    void outputEndsAReadWait()
    {
        QProcess process;
        startGroup(process, "echo hallo; sleep 60");
        QVERIFY(ProcessGroup::waitForReadyRead(process, 10000));
        QCOMPARE(process.readAllStandardOutput(), QByteArray("hallo\n"));
        ProcessGroup::stop(process, kGraceMs);
    }
};

NUBRIK_TEST(ProcessGroupTests);
#include "ProcessGroupTests.moc"
