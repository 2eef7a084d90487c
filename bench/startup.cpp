// Start-up and idle cost of `nubrik` (offscreen): wall time until GET /ping answers, resident
// memory once idle, and CPU use over an idle minute.
// How to build and run it: bench/README.md.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <unistd.h>

namespace {
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool pingAnswers(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(200))
        return false;
    socket.write("GET /ping HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    socket.waitForBytesWritten(200);
    return socket.waitForReadyRead(500) && socket.readAll().startsWith("HTTP/1.1 200");
}

QByteArray procField(qint64 pid, const char* file, const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed();
    return {};
}

// utime + stime in clock ticks (fields 14 and 15 of /proc/<pid>/stat).
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int idleSeconds = argc > 1 ? QByteArray(argv[1]).toInt() : 60;
    QTemporaryDir home;
    QDir().mkpath(home.filePath("runtime"));
    QFile::setPermissions(home.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const quint16 port = freePort();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
    env.insert("NUBRIK2_PORT", QString::number(port));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess nubrik;
    nubrik.setProcessEnvironment(env);
    nubrik.setProcessChannelMode(QProcess::ForwardedChannels);

    QElapsedTimer clock;
    clock.start();
    nubrik.start(QStringLiteral(NUBRIK_BINARY), {});
    if (!nubrik.waitForStarted(5000))
        return 1;
    while (!pingAnswers(port)) {
        if (clock.elapsed() > 20000 || nubrik.state() != QProcess::Running) {
            std::fprintf(stderr, "nubrik did not answer /ping\n");
            return 1;
        }
        QThread::msleep(2);
    }
    const qint64 startMs = clock.elapsed();
    QThread::sleep(2); // let the first ticks and start-up work settle
    const QByteArray rss = procField(nubrik.processId(), "status", "VmRSS:");

    const double cpuBefore = cpuSeconds(nubrik.processId());
    QElapsedTimer idle;
    idle.start();
    QThread::sleep(idleSeconds);
    const double cpuUsed = cpuSeconds(nubrik.processId()) - cpuBefore;
    const double idlePercent = 100.0 * cpuUsed / (double(idle.elapsed()) / 1000.0);
    const QByteArray peak = procField(nubrik.processId(), "status", "VmHWM:");

    const double rssMegabytes = rss.trimmed().split(' ').first().toDouble() / 1024;
    std::printf("start-up to listening: %lld ms (goal under 100 ms)\n", startMs);
    std::printf("resident memory when idle: %.1f MB (goal under 80 MB; peak %s)\n", rssMegabytes, peak.constData());
    std::printf("idle CPU over %d s, %% of one core: %.3f (goal under 0.5; %.3f s)\n", idleSeconds, idlePercent, cpuUsed);

    nubrik.terminate();
    nubrik.waitForFinished(5000);
    return 0;
}
