#include "RunningApp.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/AppHome.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <csignal>
#include <memory>
#include <sys/stat.h>

namespace {
constexpr int kWaitMs = 20000;

// The whole answer to one request, status line first; empty when none came.
QByteArray answerOf(quint16 port, const QByteArray& path, const QJsonObject& request)
{
    Call call(port, path, QJsonDocument(request).toJson(QJsonDocument::Compact), AppHome::token());
    (void)QTest::qWaitFor([&] { return call.finished(); }, kWaitMs);
    return call.response();
}

// Whether the process has its own handler for SIGTERM yet.
bool catchesTermination(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

void git(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start("git", QStringList{"-c", "user.name=Test", "-c", "user.email=test@example.invalid"} + arguments);
    process.waitForFinished();
}
}

// A signal ends the app, whatever its projects hold and whatever it shows.
class QuitTests : public QObject {
    Q_OBJECT
private slots:
    void init() { TestEnv::freshHome(); }

    // A named pipe where git reads a file holds no read: after a registration and forty session
    // stops in that repository the app still answers, and a signal ends it.
    void aPipeInAProjectHoldsNeitherTheAppNorItsQuit()
    {
        const QString repo = TestEnv::home() + "/verbaut";
        QDir().mkpath(repo);
        git(repo, {"init", "-q"});
        TestEnv::writeFile(repo + "/a.txt", "a\n");
        git(repo, {"add", "-A"});
        git(repo, {"commit", "-qm", "Erster Stand"});
        QVERIFY(::mkfifo(QFile::encodeName(repo + "/.gitignore").constData(), 0600) == 0);
        RunningApp app;
        QVERIFY(app.start());

        QVERIFY(answerOf(app.port, "/api", {{"action", "init"}, {"cwd", repo}}).contains("\"project\""));
        for (int stop = 0; stop < 40; ++stop) {
            const QJsonObject hook{{"hook_event_name", "Stop"}, {"session_id", QStringLiteral("s%1").arg(stop)}, {"cwd", repo}};
            QVERIFY(answerOf(app.port, "/hook", hook).startsWith("HTTP/1.1 200"));
        }
        QVERIFY(answerOf(app.port, "/api", {{"action", "add"}, {"cwd", repo}, {"title", "Danach"}}).contains("\"id\""));

        ::kill(pid_t(app.process.processId()), SIGTERM);
        QVERIFY(app.process.waitForFinished(kWaitMs));
        QCOMPARE(app.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.process.exitCode(), 0);
    }

    // The alert of a taken port is shown before the app's event loop runs; a signal ends it too.
    void aSignalEndsTheAlertOfATakenPort()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            QSKIP("Xvfb is missing (Debian package xvfb): no display for the alert");
        QProcess server;
        server.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x800x24"});
        // The display number arrives once the server listens.
        QVERIFY(server.waitForReadyRead(kWaitMs));
        QTcpServer occupant;
        QVERIFY(occupant.listen(QHostAddress::LocalHost, 0));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", ":" + QString::fromLatin1(server.readLine()).trimmed());
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("NUBRIK2_PORT", QString::number(occupant.serverPort()));
        QProcess nubrik;
        nubrik.setProcessEnvironment(environment);
        nubrik.start(QStringLiteral(NUBRIK_BINARY_DIR "/bin/nubrik"), {});
        QVERIFY(nubrik.waitForStarted());

        QTRY_VERIFY_WITH_TIMEOUT(catchesTermination(nubrik.processId()), kWaitMs);
        ::kill(pid_t(nubrik.processId()), SIGTERM);
        const bool ended = nubrik.waitForFinished(kWaitMs);
        if (!ended)
            nubrik.kill();
        server.terminate();
        server.waitForFinished();
        QVERIFY(ended);
        QCOMPARE(nubrik.exitStatus(), QProcess::NormalExit);
        QCOMPARE(nubrik.exitCode(), 1);
    }
};

NUBRIK_TEST(QuitTests);
#include "QuitTests.moc"
