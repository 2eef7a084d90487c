// Load and save of a large projects.json beside python3's json module, and the two
// hot lookups of the store. Run: <build>/bin/nubrik-store-bench [io]
#include "LargeStore.h"
#include "core/SerialWriter.h"
#include "projects/ProjectStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {
// Also the divisor of each average below: 5 ms for the whole loop is 5,000,000 ns / 1e3 / 10000 =
// 0.5 µs per call.
constexpr int kCalls = 10000;
}

// Fills the store and saves it once untimed, so that the file exists for its size, the reloads and
// python3. The lookups run last, on the reloaded data.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    // Set before the first use of the store, so that a path it takes from HOME lies in the
    // temporary folder.
    qputenv("HOME", home.path().toUtf8());
    auto& store = ProjectStore::shared();
    LargeStore::fill(store);
    store.save();
    SerialWriter::shared().flush();
    const QString file = ProjectStore::fileURL();
    std::printf("projects.json: %d projects, %lld tasks, %.1f MB\n", LargeStore::kProjects, (long long)store.tasks().size(),
                QFileInfo(file).size() / 1e6);

    QElapsedTimer timer;
    // Starts above any real time, so the first round replaces it; the fastest of three rounds
    // counts, which drops rounds slowed by other work.
    double saveMs = 1e9, loadMs = 1e9;
    for (int round = 0; round < 3; ++round) {
        timer.start();
        store.save();
        // Inside the timed part, so that work the save leaves to the writer counts too.
        SerialWriter::shared().flush();
        saveMs = std::min(saveMs, timer.nsecsElapsed() / 1e6);
        timer.start();
        store.reload();
        loadMs = std::min(loadMs, timer.nsecsElapsed() / 1e6);
    }
    // Times of a reload that lost tasks or reported an error would mean nothing, so none are
    // printed.
    if (store.tasks().size() != LargeStore::kProjects * LargeStore::kTasksPerProject || !store.lastError().isEmpty()) {
        std::printf("reload failed: %s\n", qPrintable(store.lastError()));
        return 1;
    }

    // "io" (for profiling): load and save only.
    if (app.arguments().contains(QStringLiteral("io"))) {
        std::printf("load %.1f ms, save %.1f ms\n", loadMs, saveMs);
        return 0;
    }
    // Takes its best of three as well. After "-c", argv[1] is the store's file and argv[2] the
    // copy it writes.
    const QString script = QStringLiteral(
        "import json, sys, time\n"
        "best_load = best_dump = 1e9\n"
        "for _ in range(3):\n"
        "    t = time.perf_counter(); d = json.load(open(sys.argv[1], encoding='utf-8')); best_load = min(best_load, time.perf_counter() - t)\n"
        "    t = time.perf_counter(); json.dump(d, open(sys.argv[2], 'w', encoding='utf-8'), sort_keys=True, indent=2); best_dump = min(best_dump, time.perf_counter() - t)\n"
        "print(best_load * 1000, best_dump * 1000)\n");
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, file, home.path() + QStringLiteral("/py.json")});
    python.waitForFinished(-1);
    // Without python3 the output is empty, both times become 0 and the ratios print as 0.00.
    const QStringList pyTimes = QString::fromUtf8(python.readAllStandardOutput()).split(' ');
    const double pyLoad = pyTimes.value(0).toDouble(), pyDump = pyTimes.value(1).toDouble();

    // Above 1 the store is faster: 200 ms against 50 ms gives 4.00.
    std::printf("load (strict decode): %8.1f ms   python3 json.load: %8.1f ms   ratio %.2f\n", loadMs, pyLoad,
                pyLoad / loadMs);
    std::printf("save (atomic write):  %8.1f ms   python3 json.dump: %8.1f ms   ratio %.2f\n", saveMs, pyDump,
                pyDump / saveMs);

    const Project middle = store.projects()[LargeStore::kProjects / 2];
    // Uses every result, so the compiler can't drop the calls; if it stays 0, no lookup found
    // anything and the exit code is 1.
    qsizetype sink = 0;
    timer.start();
    for (int i = 0; i < kCalls; ++i)
        sink += store.tasks(store.projects()[i % LargeStore::kProjects], std::nullopt).size();
    std::printf("tasks(for: project, stage: nil): %8.2f µs per call\n", timer.nsecsElapsed() / 1e3 / kCalls);
    timer.start();
    for (int i = 0; i < kCalls; ++i)
        sink += store.tasks(std::nullopt, Stage::review).size();
    std::printf("tasks(for: nil, stage: review):  %8.2f µs per call\n", timer.nsecsElapsed() / 1e3 / kCalls);
    timer.start();
    // Asks for a folder below the project's own, not the stored path itself.
    for (int i = 0; i < kCalls; ++i)
        sink += store.projectForPath(middle.path + QStringLiteral("/src/pages")) ? 1 : 0;
    std::printf("project(forPath:):               %8.2f µs per call\n", timer.nsecsElapsed() / 1e3 / kCalls);
    return sink > 0 ? 0 : 1;
}
