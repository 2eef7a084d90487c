#pragma once
// What the benchmarks share around what they measure: a fresh home the app's folders point
// into, files written for a scenario, the main thread's processor time and its longest stall,
// the median of a run of times, and the line that sets a figure beside its goal.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <time.h>
#include <vector>

namespace BenchKit {
// Which of the app's folders point into the home.
enum class Folders {
    home,    // HOME alone
    config,  // HOME, and XDG_CONFIG_HOME in its folder "config"
    desktop, // as config, and XDG_RUNTIME_DIR (where the single instance listens) in the home
    shared   // HOME, XDG_CONFIG_HOME and XDG_DATA_HOME all the home itself
};

// A fresh home for one run, removed at its end.
class Home {
public:
    explicit Home(Folders folders)
    {
        qputenv("HOME", path().toUtf8());
        if (folders == Folders::shared) {
            qputenv("XDG_CONFIG_HOME", path().toUtf8());
            qputenv("XDG_DATA_HOME", path().toUtf8());
        } else if (folders != Folders::home) {
            qputenv("XDG_CONFIG_HOME", (path() + QStringLiteral("/config")).toUtf8());
        }
        if (folders == Folders::desktop)
            qputenv("XDG_RUNTIME_DIR", path().toUtf8());
    }
    QString path() const { return dir.path(); }

private:
    QTemporaryDir dir;
};

// The number of rounds the first argument asks for, at least 1; `fallback` without one.
inline int rounds(int argc, char** argv, int fallback)
{
    return argc > 1 ? std::max(1, std::atoi(argv[1])) : fallback;
}

// Writes the file, its folders made first; a failure is said on standard error.
inline void write(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// One figure beside its goal, in the columns a benchmark picks (bench/verdict.awk reads it):
// "<what> <value> <unit>  (goal <goal> <unit>) ok", or "OVER" past the goal.
struct GoalLine {
    int width;     // of the column of what is measured
    int precision; // digits after the point
    void operator()(const char* what, double value, double goal, const char* unit = "ms") const
    {
        std::printf("%-*s %8.*f %s  (goal %5.1f %s) %s\n", width, what, precision, value, unit, goal, unit,
                    value <= goal ? "ok" : "OVER");
    }
};

inline double msSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

inline double median(std::vector<double> times)
{
    std::nth_element(times.begin(), times.begin() + long(times.size() / 2), times.end());
    return times[times.size() / 2];
}

// The main thread's processor time: on a loaded machine it says more than the wall clock.
inline double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Times one step by the main thread's processor time.
class CpuStopwatch {
public:
    void restart() { started = cpuMs(); }
    double elapsed() const { return cpuMs() - started; }

private:
    double started = cpuMs();
};

// The main thread's longest stall while it runs: how late a 1 ms timer fired at the most.
class StallProbe {
public:
    StallProbe()
    {
        probe.setTimerType(Qt::PreciseTimer);
        QObject::connect(&probe, &QTimer::timeout, [this] {
            longest = std::max(longest, tick.elapsed() - 1);
            tick.start();
        });
    }
    void start()
    {
        tick.start();
        probe.start(1);
    }
    void stop() { probe.stop(); }
    qint64 longestMs() const { return longest; }

private:
    QTimer probe;
    QElapsedTimer tick;
    qint64 longest = 0;
};
}
