// Start-up and idle cost of `nubrik` where users run it: on an X server (its own Xvfb with
// openbox, the xcb platform) in a fresh home. Time until GET /ping answers with the app's
// libraries evicted from the page cache and again warm, then resident and proportional size
// after 12 s idle, CPU use over the idle period, and the largest mappings.
// How to build and run it: bench/README.md.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {
constexpr int kSettleSeconds = 12;
constexpr int kLargestShown = 12;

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

QByteArray procFile(qint64 pid, const char* file)
{
    QFile proc(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    return proc.open(QIODevice::ReadOnly) ? proc.readAll() : QByteArray();
}

// A field of /proc/<pid>/status or smaps_rollup, in kB.
double kilobytes(qint64 pid, const char* file, const QByteArray& key)
{
    for (const QByteArray& line : procFile(pid, file).split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toDouble();
    return 0;
}

// utime + stime in clock ticks (fields 14 and 15 of /proc/<pid>/stat).
double cpuSeconds(qint64 pid)
{
    const QByteArray line = procFile(pid, "stat");
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// The files the process maps (the executable, its modules and libraries).
QSet<QString> mappedFiles(qint64 pid)
{
    QSet<QString> files;
    for (const QByteArray& line : procFile(pid, "maps").split('\n')) {
        const qsizetype slash = line.indexOf(" /");
        if (slash > 0 && !line.endsWith("(deleted)"))
            files.insert(QString::fromLocal8Bit(line.mid(slash + 1)));
    }
    return files;
}

// Drops the files' pages from the page cache; pages other running programs map stay.
void evict(const QSet<QString>& files)
{
    for (const QString& path : files) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        if (fd < 0)
            continue;
        posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

// The mappings with the most proportional size, summed per file ("[heap]", "[anon]" too).
void printLargest(qint64 pid)
{
    QHash<QString, double> pss;
    QString current;
    for (const QByteArray& line : procFile(pid, "smaps").split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 5 && parts[0].contains('-') && !parts[0].endsWith(':'))
            current = parts.size() > 5 ? QString::fromLocal8Bit(parts.mid(5).join(' ')) : QStringLiteral("[anon]");
        else if (line.startsWith("Pss:"))
            pss[current] += parts.value(1).toDouble();
    }
    QList<std::pair<double, QString>> sorted;
    for (auto it = pss.cbegin(); it != pss.cend(); ++it)
        sorted.append({it.value(), it.key()});
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    std::printf("largest mappings by proportional size:\n");
    for (const auto& [kb, name] : sorted.mid(0, kLargestShown))
        std::printf("  %7.1f MB  %s\n", kb / 1024, qPrintable(name.startsWith('/') ? QFileInfo(name).fileName() : name));
}

// An X server of its own with openbox on it, for as long as the benchmark runs.
class Desktop {
public:
    bool start()
    {
        for (int number = 85; number < 140 && display.isEmpty(); ++number)
            if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
                display = QStringLiteral(":%1").arg(number);
        server.start(QStringLiteral("Xvfb"), {display, "-screen", "0", "1440x900x24", "-nolisten", "tcp"});
        QElapsedTimer waited;
        waited.start();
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

// One nubrik in a fresh home on the desktop, until dropped.
class Run {
public:
    explicit Run(const QString& display)
    {
        QDir().mkpath(home.filePath("runtime"));
        QFile::setPermissions(home.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
        env.insert("NUBRIK2_PORT", QString::number(port));
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", display);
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
        while (!pingAnswers(port)) {
            if (clock.elapsed() > 20000 || nubrik.state() != QProcess::Running)
                return std::nullopt;
            QThread::msleep(1);
        }
        return clock.elapsed();
    }

    qint64 pid() const { return nubrik.processId(); }

    ~Run()
    {
        nubrik.terminate();
        nubrik.waitForFinished(5000);
    }

private:
    QTemporaryDir home;
    quint16 port = freePort();
    QProcess nubrik;
};
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int idleSeconds = argc > 1 ? QByteArray(argv[1]).toInt() : 30;
    Desktop desktop;
    if (!desktop.start()) {
        std::fprintf(stderr, "Xvfb with openbox did not start (both must be installed)\n");
        return 1;
    }

    QSet<QString> files;
    {
        Run first(desktop.display);
        if (!first.start())
            return 1;
        QThread::sleep(1);
        files = mappedFiles(first.pid());
    }
    evict(files);
    std::optional<qint64> coldMs;
    {
        Run cold(desktop.display);
        coldMs = cold.start();
    }
    Run warm(desktop.display);
    const std::optional<qint64> warmMs = warm.start();
    if (!coldMs || !warmMs) {
        std::fprintf(stderr, "nubrik did not answer /ping\n");
        return 1;
    }
    QThread::sleep(kSettleSeconds);
    const double residentMb = kilobytes(warm.pid(), "status", "VmRSS:") / 1024;
    const double pssMb = kilobytes(warm.pid(), "smaps_rollup", "Pss:") / 1024;
    printLargest(warm.pid());

    const double cpuBefore = cpuSeconds(warm.pid());
    QElapsedTimer idle;
    idle.start();
    QThread::sleep(idleSeconds);
    const double cpuUsed = cpuSeconds(warm.pid()) - cpuBefore;
    const double idlePercent = 100.0 * cpuUsed / (double(idle.elapsed()) / 1000.0);

    std::printf("start-up to listening, %lld library files evicted first: %lld ms (goal at most 150 ms)\n",
                qint64(files.size()), *coldMs);
    std::printf("start-up to listening, warm: %lld ms (goal at most 100 ms)\n", *warmMs);
    std::printf("resident memory after %d s idle: %.1f MB (goal at most 70 MB)\n", kSettleSeconds, residentMb);
    std::printf("proportional memory (PSS) after %d s idle: %.1f MB (goal at most 50 MB)\n", kSettleSeconds, pssMb);
    std::printf("idle CPU over %d s, %% of one core: %.3f (goal at most 0.5; %.3f s)\n", idleSeconds, idlePercent, cpuUsed);
    return 0;
}
