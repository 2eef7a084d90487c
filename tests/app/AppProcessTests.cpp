/*
 * Starts the real nubrik binary twice with the same home and port. The second process must end by
 * itself with code 0 while the first keeps running, and the first must then leave its event loop
 * in an orderly way on SIGTERM. The socket file in the home is the sign that the first one is
 * ready.
 */
#include "TestEnv.h"
#include "TestRegistry.h"

#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTest>
#include <csignal>

namespace {
QString binary()
{
    return QStringLiteral(NUBRIK_BINARY_DIR) + "/bin/nubrik";
}

// Port 0 lets the system pick a free port. The probe closes on return, which releases the port for
// the app.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// `nubrik` in the test's home, offscreen, on its own port.
class Nubrik : public QProcess {
public:
    explicit Nubrik(quint16 port)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("NUBRIK2_PORT", QString::number(port));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        setProcessEnvironment(env);
        setProgram(binary());
    }
    // A failed check leaves the test early, so the process may still be running here and is killed
    // rather than left behind.
    ~Nubrik() override
    {
        if (state() != NotRunning) {
            kill();
            waitForFinished(5000);
        }
    }
};
}

class AppProcessTests : public QObject {
    Q_OBJECT
private slots:
    void init() { TestEnv::freshHome(); }

    void secondStartHandsOverAndEnds()
    {
        const quint16 port = freePort();
        Nubrik first(port);
        first.start();
        QVERIFY(first.waitForStarted(10000));
        const QString socket = TestEnv::home() + "/runtime/nubrik2.sock";
        // Started before this socket exists, the second process could find no one to hand over to.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 20000);

        Nubrik second(port);
        second.setArguments({"nubrik2://runs"});
        second.start();
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        // A signal quits as cleanly as the menu does.
        ::kill(pid_t(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(20000));
        // A process that simply died of SIGTERM would be reported as CrashExit.
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
    }
};

NUBRIK_TEST(AppProcessTests);
#include "AppProcessTests.moc"
