/*
 * Brings up a private display and measures how soon the app answers on it. Desktop::start picks a
 * display number, launches the server and then the window manager; the resulting display name is
 * handed to each Run. Run::start launches the binary and polls its port until /ping answers. Both
 * classes stop their processes in the destructor, so a Run must be dropped before the Desktop it
 * draws on.
 */
#pragma once
// An X server of its own (Xvfb) with openbox on it, and `nubrik` run there in a fresh home as
// users run it (the xcb platform), for the benchmarks of the real app.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <optional>

namespace XDesktop {

// Port 0 lets the system choose. The probe closes on return, which leaves the port for nubrik to
// bind.
inline quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Blocks for at most about 900 ms (200 + 200 + 500). An answer other than status 200 counts as not
// ready.
inline bool pingAnswers(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(200))
        return false;
    socket.write("GET /ping HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    socket.waitForBytesWritten(200);
    return socket.waitForReadyRead(500) && socket.readAll().startsWith("HTTP/1.1 200");
}

// Xvfb with openbox, for as long as the object lives.
class Desktop {
public:
    bool start()
    {
        // A socket file marks a number as taken; the first one without it, from 85 up to 139, is
        // used.
        for (int number = 85; number < 140 && display.isEmpty(); ++number)
            if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
                display = QStringLiteral(":%1").arg(number);
        server.start(QStringLiteral("Xvfb"), {display, "-screen", "0", "1440x900x24", "-nolisten", "tcp"});
        QElapsedTimer waited;
        waited.start();
        // The window manager needs a display to connect to, so it waits for the server's socket.
        // mid(1) turns ":85" into "85".
        while (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X") + display.mid(1)) && waited.elapsed() < 10000)
            QThread::msleep(20);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        manager.setProcessEnvironment(env);
        manager.start(QStringLiteral("openbox"), {});
        QThread::sleep(1);
        return server.waitForStarted() && manager.waitForStarted() && server.state() == QProcess::Running
            && manager.state() == QProcess::Running;
    }

    ~Desktop()
    {
        // The window manager is a client of the server, so it goes first.
        manager.terminate();
        manager.waitForFinished(3000);
        server.terminate();
        server.waitForFinished(3000);
    }

    QString display;

private:
    QProcess server;
    QProcess manager;
};

// One nubrik in a fresh home on the desktop, until dropped; `extra` joins its environment.
class Run {
public:
    explicit Run(const QString& display, const QProcessEnvironment& extra = {})
    {
        QDir().mkpath(home.filePath("runtime"));
        // The XDG base directory specification wants this folder open to its owner only.
        QFile::setPermissions(home.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
        env.insert("NUBRIK2_PORT", QString::number(port));
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", display);
        // Inserted last, so `extra` can override the values above.
        env.insert(extra);
        nubrik.setProcessEnvironment(env);
        nubrik.setProcessChannelMode(QProcess::ForwardedChannels);
    }

    // Milliseconds from the start to the first answer of /ping.
    std::optional<qint64> start()
    {
        QElapsedTimer clock;
        clock.start();
        nubrik.start(QStringLiteral(NUBRIK_BINARY), {});
        if (!nubrik.waitForStarted(5000))
            return std::nullopt;
        // A refused local connection fails at once, so until the port opens the polls are little
        // more than a millisecond apart.
        while (!pingAnswers(port)) {
            if (clock.elapsed() > 20000 || nubrik.state() != QProcess::Running)
                return std::nullopt;
            QThread::msleep(1);
        }
        return clock.elapsed();
    }

    qint64 pid() const { return nubrik.processId(); }
    QString homePath() const { return home.path(); }

    ~Run()
    {
        // The members are destroyed after this body, so nubrik gets up to 5 s to end before its
        // home folder is removed.
        nubrik.terminate();
        nubrik.waitForFinished(5000);
    }

private:
    QTemporaryDir home;
    quint16 port = freePort();
    QProcess nubrik;
};

}
