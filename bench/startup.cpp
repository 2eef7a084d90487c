// Start-up and idle cost of `nubrik` where users run it: on an X server (its own Xvfb with
// openbox, the xcb platform) in a fresh home. Time until GET /ping answers with the app's
// libraries evicted from the page cache and again warm, then resident and proportional size
// after 12 s idle, CPU use over the idle period, and the largest mappings.
// How to build and run it: bench/README.md.
#include "ProcessMemory.h"
#include "XDesktop.h"

#include <QCoreApplication>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {
constexpr int kSettleSeconds = 12;
constexpr int kLargestShown = 12;

QByteArray procFile(qint64 pid, const char* file)
{
    return ProcessMemory::procFile(QString::number(pid), file);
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

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int idleSeconds = argc > 1 ? QByteArray(argv[1]).toInt() : 30;
    XDesktop::Desktop desktop;
    if (!desktop.start()) {
        std::fprintf(stderr, "Xvfb with openbox did not start (both must be installed)\n");
        return 1;
    }

    QSet<QString> files;
    {
        XDesktop::Run first(desktop.display);
        if (!first.start())
            return 1;
        QThread::sleep(1);
        files = mappedFiles(first.pid());
    }
    evict(files);
    std::optional<qint64> coldMs;
    {
        XDesktop::Run cold(desktop.display);
        coldMs = cold.start();
    }
    XDesktop::Run warm(desktop.display);
    const std::optional<qint64> warmMs = warm.start();
    if (!coldMs || !warmMs) {
        std::fprintf(stderr, "nubrik did not answer /ping\n");
        return 1;
    }
    QThread::sleep(kSettleSeconds);
    const QString pid = QString::number(warm.pid());
    const double residentMb = double(ProcessMemory::residentKb(pid)) / 1024;
    const double pssMb = double(ProcessMemory::pssKb(pid)) / 1024;
    ProcessMemory::printLargest(pid, kLargestShown);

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
