// Live store benchmark, run by hand:
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DNUBRIK_BENCH=ON
//   cmake --build build-bench --target nubrik-live-store-bench && build-bench/bin/nubrik-live-store-bench
//
// 1. 200 hook events for two known sessions spread over 2 s: the store's change signals
//    (goal: at most 12) and the CPU time of each Store::handle call.
// 2. 1,000 sessions with 500 events each, one after the other: CPU time per call without
//    pauses between calls, and resident memory before and after.
// Runs in a temporary home, so no file of the user is read or written.
#include "BenchKit.h"
#include "sessions/Store.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
double threadCpuMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

QJsonObject hookEvent(const QString& session, int index)
{
    const bool before = index % 2 == 0;
    return {{"_path", "/hook"},
            {"session_id", session},
            {"cwd", "/home/u/projekte/shop"},
            {"hook_event_name", before ? "PreToolUse" : "PostToolUse"},
            {"transcript_path", "/home/u/.claude/projects/shop/" + session + ".jsonl"},
            {"tool_name", "Bash"},
            {"tool_input", QJsonObject{{"command", QStringLiteral("npm run build -- --step %1").arg(index)}}}};
}

void burstOfTwoSessions(Store& store, QCoreApplication& app)
{
    const QStringList sessions{QStringLiteral("sitzung-a"), QStringLiteral("sitzung-b")};
    for (const QString& session : sessions)
        store.handle(hookEvent(session, 0), [](const QString&) {});
    app.processEvents();
    QTimer settle;
    settle.singleShot(600, &app, &QCoreApplication::quit);
    app.exec();

    const qint64 before = store.publishCount();
    std::vector<double> cpu;
    QTimer pace;
    pace.setTimerType(Qt::PreciseTimer);
    QObject::connect(&pace, &QTimer::timeout, &app, [&] {
        const int index = int(cpu.size());
        const double start = threadCpuMicroseconds();
        store.handle(hookEvent(sessions.at(index % 2), index), [](const QString&) {});
        cpu.push_back(threadCpuMicroseconds() - start);
        if (cpu.size() == 200) {
            pace.stop();
            QTimer::singleShot(600, &app, &QCoreApplication::quit); // the last coalesced signal
        }
    });
    pace.start(10); // 200 events in 2 s
    app.exec();

    std::sort(cpu.begin(), cpu.end());
    double sum = 0;
    for (double value : cpu)
        sum += value;
    std::printf("200 Ereignisse in 2 s, zwei Sitzungen: %lld Änderungssignale (Ziel höchstens 12)\n",
                static_cast<long long>(store.publishCount() - before));
    std::printf("CPU-Zeit je Store::handle: Mittel %.1f µs, Median %.1f µs, p99 %.1f µs, Max %.1f µs\n",
                sum / double(cpu.size()), cpu[cpu.size() / 2], cpu[cpu.size() * 99 / 100], cpu.back());
}

void manySessions(Store& store)
{
    const long before = residentKilobytes();
    double cpu = 0;
    for (int s = 0; s < 1000; ++s) {
        const QString session = QStringLiteral("sitzung-%1").arg(s, 4, 10, QLatin1Char('0'));
        for (int e = 0; e < 500; ++e) {
            const QJsonObject event = hookEvent(session, e);
            const double start = threadCpuMicroseconds();
            store.handle(event, [](const QString&) {});
            cpu += threadCpuMicroseconds() - start;
        }
    }
    const long after = residentKilobytes();
    std::printf("CPU-Zeit je Store::handle ohne Pausen dazwischen: Mittel %.1f µs\n", cpu / 500000.0);
    std::printf("1.000 Sitzungen mit je 500 Ereignissen: Resident vorher %ld KB, nachher %ld KB (+%.1f MB)\n", before,
                after, double(after - before) / 1024.0);
}
}

int main(int argc, char** argv)
{
    BenchKit::Home home(BenchKit::Folders::config);
    QCoreApplication app(argc, argv);
    Store store;
    store.setNotifier(nullptr);
    burstOfTwoSessions(store, app);
    manySessions(store);
    return 0;
}
