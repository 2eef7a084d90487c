// Renders docs/look/run-window.png: the run window with three demo runs (one working, one
// finished, one failed), replayed from the recorded agent streams of the tests.
#include "LookApp.h"
#include "runs/BackgroundRuns.h"
#include "runs/views/RunWindow.h"
#include "ui/Brand.h"
#include "ui/views/BrandStyle.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QWidget>
#include <cstdio>

namespace {
// Bounds the wait for all the runs together, not for each one.
constexpr int kSettleMs = 20000;

// Builds the shell command of a run: with "; exit 1" as `after` it reads cat
// '<folder>/claude-error.jsonl'; exit 1. The quotes allow spaces in the path, but it must not
// contain a single quote itself.
QString replay(const QString& stream, const QString& after = {})
{
    return QStringLiteral("cat '%1/%2'%3").arg(QStringLiteral(NUBRIK_DEMO_STREAMS), stream, after);
}

// Waits until every run has its steps and only `working` still works.
bool settle(const QList<BackgroundRuns::RunPtr>& runs, const BackgroundRuns::RunPtr& working)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kSettleMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const bool ready = std::all_of(runs.cbegin(), runs.cend(), [&](const BackgroundRuns::RunPtr& run) {
            // The comparison asks both ways at once: `working` has to be running and each other
            // run must no longer be. A run without steps is not ready in either case.
            return !run->steps.isEmpty() && (run == working) == (run->state == BackgroundRuns::State::running);
        });
        if (ready)
            return true;
    }
    return false;
}
}

int main(int argc, char** argv)
{
    const LookApp look(argc, argv);
    const QDir& out = look.out();

    // Replaced before the first launch, so that runs which end put no notification on the desktop.
    BackgroundRuns::notifier() = [](const QString&, const QString&, bool) {};
    BackgroundRuns& store = BackgroundRuns::shared();
    const QString projects = look.home() + "/Projekte/";
    for (const char* folder : {"laden", "blog", "kanzlei"})
        QDir().mkpath(projects + folder);
    // The stream is printed first and then the shell leaves with code 1, which makes this the
    // failed run.
    const auto failed = store.launch(Agent::claude, projects + "kanzlei", QStringLiteral("Impressum ergänzen"),
                                     replay("claude-error.jsonl", QStringLiteral("; exit 1")), {}, std::nullopt, std::nullopt);
    const auto finished = store.launch(Agent::claude, projects + "laden", QStringLiteral("Startseite: Begrüßung freundlicher"),
                                       replay("claude-run.jsonl"), {}, std::nullopt, std::nullopt);
    // After the stream the shell becomes a sleep of 60 seconds, longer than the 20 that settle()
    // waits at most, so this run is still working when the picture is taken.
    const auto working = store.launch(Agent::codex, projects + "blog", QStringLiteral("Kontaktformular prüfen"),
                                      replay("codex-run.jsonl", QStringLiteral("; exec sleep 60")), {}, std::nullopt,
                                      std::nullopt);
    // A time-out does not end the program here: the picture is still drawn, the demo runs are
    // still stopped, and the exit code tells of it at the end.
    const bool settled = settle({failed, finished, working}, working);

    RunWindow::show(finished);
    QWidget* window = RunWindow::window();
    QCoreApplication::processEvents();
    QImage image(window->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Brand::bg);
    window->render(&image);
    const QString path = out.filePath(QStringLiteral("run-window.png"));
    const bool saved = image.save(path);
    // Comes after the picture because the window has to show one run at work, and before the
    // return because that run's sleep would otherwise go on.
    store.stopForQuit(std::chrono::milliseconds(2000));
    if (!settled)
        std::fprintf(stderr, "Die Demo-Läufe wurden nicht rechtzeitig fertig.\n");
    if (!saved)
        std::fprintf(stderr, "Konnte %s nicht schreiben.\n", qPrintable(path));
    return settled && saved ? 0 : 1;
}
