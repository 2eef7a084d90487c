// The notch panel at rest under a real X server: the pill collapsed over five working sessions,
// the pointer still and away from it. Prints the process's CPU use over the run (goal: under 1 %
// of one core), the time of one tracker tick (goal: under 0.1 ms) and the frame changes on
// idle ticks (goal: none).
// Run under X11, e.g.: xvfb-run -a <build>/bin/nubrik-notch-bench [seconds, default 60]
#include "QuietStore.h"
#include "ScreenBench.h"
#include "notch/NotchController.h"
#include "notch/views/NotchPanel.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {
constexpr int kSessions = 5;
constexpr int kTicks = 20000;

// The real panel, counting the frames it is given.
struct CountingPanel : NotchSurface {
    std::unique_ptr<NotchPanel> panel;
    int frameChanges = 0;

    CountingPanel(Store& store, NotchModel& model) : panel(std::make_unique<NotchPanel>(store, model)) {}
    QRect frame() const override { return panel->frame(); }
    void setFrame(const QRect& frame) override
    {
        ++frameChanges;
        panel->setFrame(frame);
    }
    void orderFront() override { panel->orderFront(); }
    void orderOut() override { panel->orderOut(); }
};

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void addWorkingSessions(Store& store)
{
    for (int i = 0; i < kSessions; ++i) {
        const QString id = QStringLiteral("bench-%1").arg(i);
        store.handle({{"_path", "/hook"}, {"session_id", id}, {"hook_event_name", "UserPromptSubmit"},
                      {"cwd", QStringLiteral("/home/nutzer/projekt-%1").arg(i)}, {"prompt", "Baue die Seite"}},
                     [](const QString&) {});
    }
}
}

int main(int argc, char** argv)
{
    BenchKit::Home home(BenchKit::Folders::shared);
    BenchKit::installModules();
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    BenchKit::QuietStore store;
    addWorkingSessions(store);
    CountingPanel* counting = nullptr;
    NotchController controller(store, [&counting](Store& s, NotchModel& model) {
        auto made = std::make_unique<CountingPanel>(s, model);
        counting = made.get();
        return made;
    });
    QCursor::setPos(10, 500);

    // Let the panel settle, then count only what happens at rest.
    QTimer::singleShot(2000, &app, [&] {
        const int settledFrames = counting->frameChanges;
        const double cpuStart = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QTimer::singleShot(seconds * 1000, &app, [&, settledFrames, cpuStart, wall] {
            const double cpu = cpuSeconds() - cpuStart;
            const double elapsed = wall.elapsed() / 1000.0;
            const int idleFrames = counting->frameChanges - settledFrames;
            QElapsedTimer ticks;
            ticks.start();
            for (int i = 0; i < kTicks; ++i)
                controller.trackMouse();
            const double tickMs = ticks.nsecsElapsed() / 1e6 / kTicks;
            std::printf("platform %s, %d working sessions, pill %s\n", qPrintable(QGuiApplication::platformName()),
                        kSessions, controller.model().expanded() ? "open" : "collapsed");
            std::printf("CPU over %.0f s: %.3f s = %.2f %% of one core (goal < 1 %%)\n", elapsed, cpu,
                        100 * cpu / elapsed);
            std::printf("one tracker tick: %.4f ms (goal < 0.1 ms)\n", tickMs);
            std::printf("frame changes on idle ticks: %d (goal 0)\n", idleFrames);
            app.quit();
        });
    });
    return app.exec();
}
