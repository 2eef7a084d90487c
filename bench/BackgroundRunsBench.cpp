// Background runs under load.
//   nubrik-runs-bench live      a fake agent writes 50 MB in 100,000 lines (some of 1 MB) in
//                               random chunks; prints throughput, the longest main-thread
//                               stall, change signals per second, peak memory, and whether the
//                               log equals the output byte for byte.
//   nubrik-runs-bench restore   restore(30) over 30 logs of 20 MB; prints time and peak memory.
// Both work in a temporary HOME. Goals: no stall over 16 ms, at most 4 change signals a second.
#include "BenchKit.h"
#include "runs/BackgroundRuns.h"
#include "core/JsonWriter.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// kTotalBytes covers big and small lines together, so raising kBigLines or kBigLineBytes shrinks
// the small lines. kLines must stay a multiple of kBigLines for stream() to place exactly
// kBigLines big ones.
constexpr int kLines = 100000;
constexpr int kBigLines = 20;
constexpr qint64 kBigLineBytes = 1024 * 1024;
constexpr qint64 kTotalBytes = 50LL * 1024 * 1024;

// size counts only the text; the JSON around it and the newline add 68 bytes. The filler is a
// lowercase letter that changes with i, so it needs no JSON escaping.
QByteArray line(int i, qint64 size)
{
    QByteArray text(size, 'a' + char(i % 26));
    return R"({"type":"item.completed","item":{"type":"agent_message","text":")" + text + "\"}}\n";
}

// 100,000 lines of about 50 MB, every 5,000th line 1 MB long.
QByteArray stream()
{
    // The bytes left after the big lines are shared among the 99,980 others: 31,457,280 / 99,980
    // gives 314, less 70 for the JSON wrapper leaves 244 characters of text.
    const qint64 smallSize = (kTotalBytes - kBigLines * kBigLineBytes) / (kLines - kBigLines) - 70;
    QByteArray out;
    out.reserve(kTotalBytes + kLines * 80);
    for (int i = 0; i < kLines; ++i)
        out += line(i, i % (kLines / kBigLines) == 0 ? kBigLineBytes : smallSize);
    return out;
}

// The kernel's high-water mark for this process, which Linux gives in kilobytes. It never falls
// and leaves out child processes, so the fake agent's own copy of the stream is not counted.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// The fake agent: the file to standard output in random chunks of 1 byte to 256 KB.
int emitStream(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = file.readAll();
    qint64 at = 0;
    while (at < bytes.size()) {
        // Chunks ignore line ends, so the reader gets lines cut anywhere and several lines at
        // once. The last chunk shrinks to what remains.
        const qint64 chunk = std::min<qint64>(bytes.size() - at, 1 + QRandomGenerator::global()->bounded(256 * 1024));
        // A write to a pipe may take only part of the chunk, so the rest is sent again from where
        // it stopped.
        for (qint64 done = 0; done < chunk;) {
            const ssize_t n = ::write(1, bytes.constData() + at + done, size_t(chunk - done));
            if (n <= 0)
                return 1;
            done += n;
        }
        at += chunk;
    }
    return 0;
}

// Returns 0 only if the log matches the source; stalls and signal rates are printed but do not
// change the exit code.
int live(const QString& self)
{
    const QString source = QDir::homePath() + "/stream.jsonl";
    const QByteArray bytes = stream();
    QFile out(source);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return 1;
    out.close();

    BackgroundRuns& runs = BackgroundRuns::shared();
    QList<qint64> signals_;
    QElapsedTimer clock;
    QObject::connect(&runs, &BackgroundRuns::changed, [&] { signals_.append(clock.elapsed()); });
    BenchKit::StallProbe probe;

    clock.start();
    probe.start();
    // The agent is this same program in its emit mode, quoted because the paths pass through a
    // command line.
    const auto run = runs.launch(Agent::codex, QDir::homePath(), "Bench",
                                 "'" + self + "' emit '" + source + "'", {}, std::nullopt, std::nullopt);
    // The event loop runs 300 ms past the end, so late change signals still count; the measured
    // seconds include that wait.
    QObject::connect(&runs, &BackgroundRuns::runFinished, qApp, [&] { QTimer::singleShot(300, qApp, &QCoreApplication::quit); });
    QCoreApplication::exec();
    const double seconds = clock.elapsed() / 1000.0;

    QFile log(run->logURL);
    log.open(QIODevice::ReadOnly);
    const bool identical = QCryptographicHash::hash(log.readAll(), QCryptographicHash::Sha256)
        == QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    int perSecond = 0;
    // A sliding window: j moves up until signal i lies less than 1000 ms after it. With signals at
    // 0, 250, 500, 750 and 1000 ms, the last one drops the first, and the maximum stays 4.
    for (qsizetype i = 0, j = 0; i < signals_.size(); ++i) {
        while (signals_.at(i) - signals_.at(j) >= 1000)
            ++j;
        perSecond = std::max(perSecond, int(i - j + 1));
    }
    std::printf("live: %.1f MB in %.2f s (%.1f MB/s), %d steps kept, state %s\n", bytes.size() / 1048576.0, seconds,
                bytes.size() / 1048576.0 / seconds, int(run->steps.size()), qPrintable(rawValue(run->state)));
    std::printf("longest main-thread stall %lld ms; %d change signals, at most %d in one second\n",
                static_cast<long long>(probe.longestMs()), int(signals_.size()), perSecond);
    std::printf("peak memory %.0f MB; log byte-identical: %s\n", peakMegabytes(), identical ? "yes" : "NO");
    return identical ? 0 : 1;
}

int restore()
{
    const QString folder = BackgroundRuns::runsFolder();
    QDir().mkpath(folder);
    QByteArray log;
    for (int i = 0; log.size() < 20LL * 1024 * 1024; ++i)
        log += line(i, i % 400 == 0 ? 256 * 1024 : 400);
    for (int i = 0; i < 30; ++i) {
        // The log and its .meta.json share one stem, unique per run: i = 3 gives
        // 1767225603-BENCH3.
        const QString name = folder + QStringLiteral("/%1-BENCH%2").arg(1767225600 + i).arg(i);
        QFile file(name + ".jsonl");
        file.open(QIODevice::WriteOnly);
        file.write(log);
        QFile meta(name + ".meta.json");
        meta.open(QIODevice::WriteOnly);
        meta.write(JsonWriter::compact(QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
                                                   {"agent", "codex"}, {"folder", "/tmp"}, {"title", "Bench"},
                                                   {"started", 788918400.0 + i}, {"state", "finished"}}));
    }
    // Taken with the 20 MB log still in memory, so the later peak is read against this figure.
    const double before = peakMegabytes();
    QElapsedTimer clock;
    clock.start();
    BackgroundRuns::shared().restore(30);
    std::printf("restore: 30 logs of %.1f MB in %lld ms; peak memory %.0f MB (%.0f MB before)\n",
                log.size() / 1048576.0, static_cast<long long>(clock.elapsed()), peakMegabytes(), before);
    return BackgroundRuns::shared().runs().size() == 30 ? 0 : 1;
}
}

int main(int argc, char** argv)
{
    // Handled before the application and temporary home exist: the child must read the parent's
    // file and needs no home of its own.
    if (argc == 3 && QByteArray(argv[1]) == "emit")
        return emitStream(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    // Must come before the first use of the home path or BackgroundRuns, so that runs land in the
    // temporary folder.
    BenchKit::Home home(BenchKit::Folders::home);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "live")
        return live(QCoreApplication::applicationFilePath());
    if (mode == "restore")
        return restore();
    std::fprintf(stderr, "usage: nubrik-runs-bench live|restore\n");
    return 2;
}
