#pragma once
#include "LoopbackCall.h"
#include "core/AppHome.h"
#include "core/Defaults.h"

#include <QFile>
#include <QProcess>
#include <QTest>

// The real nubrik, started offscreen in the test's home on a free port; killed when dropped.
class RunningApp {
public:
    quint16 port = TestEnv::freePort();
    QProcess process;

    // Starts it with `extra` added to the environment and waits until it listens.
    bool start(const QProcessEnvironment& extra = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("NUBRIK2_PORT"), QString::number(port));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(extra);
        process.setProcessEnvironment(environment);
        // The settings the test made are in the file the app reads.
        Defaults::shared().flush();
        process.start(QStringLiteral(NUBRIK_BINARY_DIR "/bin/nubrik"), {});
        if (!process.waitForStarted())
            return false;
        return QTest::qWaitFor([this] { return QFile::exists(AppHome::tokenPath()) && listening(); }, 20000);
    }

    void stop()
    {
        process.kill();
        process.waitForFinished();
    }

    ~RunningApp() { stop(); }

private:
    bool listening() const
    {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        return probe.waitForConnected(500);
    }
};
