/*
 * Starts the real executable and watches it from outside, through raw HTTP requests, exit codes,
 * error output and the files it leaves in the temporary home. Most tests first poll the ping route
 * until the app answers, because a started process is not yet a listening one. Covered are a
 * normal start, one without a display, a second start beside a running app, the funnel export and
 * a port that is already taken.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/AppHome.h"
#include "core/Defaults.h"
#include "projects/FunnelScanEngine.h"
#include "projects/QualityCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <csignal>
#include <memory>

namespace {
const QString kExecutable = QStringLiteral(NUBRIK_BINARY_DIR "/bin/nubrik");

// Sends one raw request; the answer, or nothing when no server took the connection.
QByteArray exchange(quint16 port, const QByteArray& raw)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // While the app is still starting this gives an empty answer, which the polling callers take
    // as a reason to try again.
    if (!socket.waitForConnected(1000))
        return {};
    // The server closes the connection after its answer, so the disconnect marks the answer as
    // complete. The spy is set up before the request is sent, so that the signal cannot be missed.
    QSignalSpy closed(&socket, &QTcpSocket::disconnected);
    socket.write(raw);
    // If the socket is already closed the signal has been and gone, and waiting for another would
    // cost the full five seconds.
    if (socket.state() != QAbstractSocket::UnconnectedState)
        closed.wait(5000);
    // After a timeout this is whatever had arrived by then, so a cut-off answer fails in the
    // caller's comparison.
    return socket.readAll();
}
}

// The nubrik executable, started in the test's temporary home.
class StartupTests : public QObject {
    Q_OBJECT

    static void startNubrik(QProcess& process, quint16 port, const QStringList& arguments = {})
    {
        // Starts from the full system environment, which also carries what the test set up for its
        // temporary home, and changes just the port and the platform.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("NUBRIK2_PORT"), QString::number(port));
        // Qt's offscreen platform needs no display, so these tests also run on a machine without
        // one.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        // The settings the test made are in the file the app reads.
        Defaults::shared().flush();
        process.start(kExecutable, arguments);
    }

    static QByteArray ping(quint16 port)
    {
        // Sent without a token, unlike the hook request further down.
        return exchange(port, "GET /ping HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    }

private slots:
    void init() { TestEnv::freshHome(); }

    void listensOnThePortItIsGiven()
    {
        // Left open by an older version: the start makes it user-only again.
        QVERIFY(QDir().mkpath(AppHome::supportDir()));
        QVERIFY(QFile::setPermissions(AppHome::supportDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                                | QFile::ReadOther | QFile::ExeOther));
        const quint16 port = TestEnv::freePort();
        QProcess nubrik;
        startNubrik(nubrik, port);
        QVERIFY(nubrik.waitForStarted());
        // The answer is compared byte for byte, headers included; the length 11 is that of
        // {"ok":true}.
        const QByteArray pong = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 11\r\nConnection: close\r\n\r\n{\"ok\":true}";
        QTRY_COMPARE_WITH_TIMEOUT(ping(port), pong, 20000);
        // Read only after the ping was answered, since it is the start that takes the rights of
        // others away: 0705 before, 0700 now.
        QCOMPARE(TestEnv::mode(AppHome::supportDir()), 0700);

        const QByteArray token = AppHome::token().toUtf8(); // the file nubrik made in this home
        QCOMPARE(token.size(), 64);
        // The two bytes {} are a valid object that names no event; with the right token it still
        // gets a 200, with an empty body.
        QCOMPARE(exchange(port, "POST /hook HTTP/1.1\r\nX-Nubrik-Token: " + token + "\r\nContent-Length: 2\r\n\r\n{}"),
                 QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
        nubrik.kill();
        nubrik.waitForFinished();
    }

    // Over SSH, say: no display at all, and nubrik still serves, saying once why nothing shows.
    void startsHeadlessWithoutDisplay()
    {
        const quint16 port = TestEnv::freePort();
        QProcess nubrik;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM has to go too: a value such as offscreen, inherited from the test run,
        // would hand Qt a platform and hide the case. For the same reason startNubrik is not used
        // here.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("NUBRIK2_PORT"), QString::number(port));
        nubrik.setProcessEnvironment(environment);
        nubrik.start(kExecutable, {});
        QTRY_VERIFY_WITH_TIMEOUT(ping(port).startsWith("HTTP/1.1 200 OK"), 20000);
        ::kill(pid_t(nubrik.processId()), SIGINT);
        QVERIFY(nubrik.waitForFinished(20000));
        // The app has to handle the signal and leave by itself; an unhandled SIGINT would end it
        // as a crash instead.
        QCOMPARE(nubrik.exitCode(), 0);
        const QString errors = QString::fromUtf8(nubrik.readAllStandardError());
        QCOMPARE(errors.count(QStringLiteral("Keine Anzeige gefunden")), 1);
    }

    // A second nubrik hands its arguments to the first and ends; one server keeps listening.
    void secondStartHandsOverAndEnds()
    {
        const quint16 port = TestEnv::freePort();
        QProcess first;
        startNubrik(first, port);
        QTRY_VERIFY_WITH_TIMEOUT(ping(port).startsWith("HTTP/1.1 200 OK"), 20000);
        // The socket in the runtime folder shows that the first app is ready to be found by a
        // second one.
        QVERIFY(QFileInfo::exists(TestEnv::home() + "/runtime/nubrik2.sock"));
        const QString widget = AppHome::supportDir() + "/widget.json";
        // The port can answer before this file is written, so it is waited for separately.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(widget), 10000);
        QCOMPARE(TestEnv::mode(widget), 0600);
        QFile snapshot(widget);
        QVERIFY(snapshot.open(QIODevice::ReadOnly));
        // Compared as parsed objects, so spacing and key order do not matter. An idle app has
        // empty lists, zero counts and no voice text.
        QCOMPARE(QJsonDocument::fromJson(snapshot.readAll()).object(),
                 QJsonDocument::fromJson(R"({"rows":[],"runs":[],"running":0,"voice":"","waiting":0})").object());
        // The launch publishes where the command-line tool finds the page check and scan engine.
        const Defaults::Key engine{"qaEngine", Defaults::Type::String, QString()};
        // The app writes this setting from another process, so each poll reloads the file before
        // looking; the comma expression makes the reload part of the retried condition.
        QTRY_VERIFY_WITH_TIMEOUT((Defaults::shared().reload(), Defaults::shared().stored(engine).has_value()), 10000);
        QCOMPARE(Defaults::shared().stringValue(engine), FunnelScanEngine::dir());
        QCOMPARE(Defaults::shared().stringValue(QualityCheck::kScriptPath), QualityCheck::script());

        QProcess second;
        // Both starts get the same home and the same port, so the second would collide with the
        // first if it tried to listen instead of handing over.
        startNubrik(second, port, {"nubrik2://runs"});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(second.readAllStandardError().isEmpty(), "the second start must not fail on the busy port");
        // The handover must not cost the first app anything: it still runs, and the ping below
        // shows that it still serves.
        QCOMPARE(first.state(), QProcess::Running);
        QVERIFY(ping(port).startsWith("HTTP/1.1 200 OK"));

        // A signal quits as cleanly as the menu does.
        ::kill(pid_t(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(20000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
    }

    // The export runs on its own: beside a running nubrik, without a display, twice in a row.
    void funnelExportRunsBesideTheApp()
    {
        const quint16 port = TestEnv::freePort();
        QProcess first;
        startNubrik(first, port);
        QTRY_VERIFY_WITH_TIMEOUT(ping(port).startsWith("HTTP/1.1 200 OK"), 20000);

        QProcessEnvironment headless = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            headless.remove(QString::fromLatin1(name));
        // Returns the finished process itself, so the caller can read its exit code and both
        // outputs. It is held by pointer because a QProcess cannot be copied.
        const auto exportTo = [&](const QString& folder) {
            auto process = std::make_unique<QProcess>();
            process->setProcessEnvironment(headless);
            process->start(kExecutable, {"--funnel-export", folder});
            process->waitForFinished(20000);
            return process;
        };
        // None of these nested folders exists before the first run, so the export has to create
        // the whole path.
        const QString folder = TestEnv::home() + "/export/a/b";
        // The second run meets the files of the first and must replace them without failing, with
        // the same output.
        for (int run = 0; run < 2; ++run) {
            const auto done = exportTo(folder);
            QCOMPARE(done->exitCode(), 0);
            QCOMPARE(done->readAllStandardOutput(), ("geschrieben: " + folder + "\n").toUtf8());
            QVERIFY(QFileInfo(folder + "/funnel-builder.schema.json").size() > 0);
            QVERIFY(QFileInfo(folder + "/funnel-builder-presets.json").size() > 0);
        }

        // Here a is a plain file, so the folder b cannot be made below it.
        TestEnv::writeFile(TestEnv::home() + "/blocked/a", "x");
        const auto failed = exportTo(TestEnv::home() + "/blocked/a/b");
        // A failed export leaves standard output empty, so a caller reading the success line from
        // there never mistakes an error for it.
        QCOMPARE(failed->exitCode(), 1);
        QVERIFY(failed->readAllStandardOutput().isEmpty());
        // Without a display the app's start notes that first; the failure is the last line.
        const QString errors = QString::fromUtf8(failed->readAllStandardError());
        QVERIFY2(errors.endsWith("Export fehlgeschlagen: " + TestEnv::home() + "/blocked/a/b: Eine Datei steht an Stelle eines Ordners.\n"),
                 qPrintable(errors));
        // Neither the exports nor the failed one may have ended the app running beside them.
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        first.waitForFinished();
    }

    void busyPortIsReportedAndEndsTheProcess()
    {
        QTcpServer occupant;
        // Port 0 lets the system choose a free port, which the occupant then holds for the whole
        // test.
        QVERIFY(occupant.listen(QHostAddress::LocalHost, 0));
        QProcess nubrik;
        // The occupant is a bare server and no nubrik runs in this fresh home, so there is nobody
        // to hand over to and the start has to fail.
        startNubrik(nubrik, occupant.serverPort());
        QVERIFY(nubrik.waitForFinished(20000));
        QVERIFY(nubrik.exitCode() != 0);
        const QString errors = QString::fromUtf8(nubrik.readAllStandardError());
        // The message must name the very port that was taken, so the number is put in from the
        // occupant.
        QVERIFY2(errors.contains(QStringLiteral("NUBRIK konnte Port %1 nicht öffnen\nLäuft NUBRIK schon? ").arg(occupant.serverPort())),
                 qPrintable(errors));
    }
};

NUBRIK_TEST(StartupTests);
#include "StartupTests.moc"
