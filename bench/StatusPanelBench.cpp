// The tray's cockpit over a large store: 200 projects, 5,000 tasks (a fifth in review), 10
// pending permission requests. Prints the median time to open the status panel (model and
// widgets, laid out; goal ≤ 50 ms) and to rebuild the tray menu's live section (goal ≤ 5 ms),
// and exits with status 1 when a median misses its goal.
// Run: QT_QPA_PLATFORM=offscreen <build>/bin/nubrik-status-panel-bench
#include "QuietStore.h"
#include "ScreenBench.h"
#include "status/views/StatusPanel.h"
#include "app/views/TrayMenu.h"
#include "projects/ProjectStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
constexpr int kProjects = 200;
constexpr int kTasks = 5000;
constexpr int kApprovals = 10;
constexpr int kRounds = 50;
constexpr double kPanelGoalMs = 50;
constexpr double kMenuGoalMs = 5;

void fill(ProjectStore& store)
{
    ProjectStore::persist = false;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<Project> projects;
    for (int p = 0; p < kProjects; ++p)
        projects.append(store.addProject(QStringLiteral("Projekt %1").arg(p), QStringLiteral("/home/nutzer/p%1").arg(p), {}));
    for (int t = 0; t < kTasks; ++t) {
        PipelineTask task;
        task.projectID = projects[t % kProjects].id;
        task.title = QStringLiteral("Aufgabe %1").arg(t);
        task.stage = t % 5 == 0 ? Stage::review : Stage::backlog;
        task.updated = now.addSecs(-t * 60);
        store.addTask(task);
    }
}

// The median of `rounds` calls, in milliseconds.
double median(const std::function<void()>& call)
{
    call(); // warm up
    QList<double> times;
    for (int i = 0; i < kRounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        call();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
}

int main(int argc, char** argv)
{
    BenchKit::Home home(BenchKit::Folders::shared);
    BenchKit::installModules();
    QApplication app(argc, argv);
    fill(ProjectStore::shared());
    BenchKit::QuietStore store;
    for (int i = 0; i < kApprovals; ++i)
        store.handle({{"_path", "/hook"}, {"session_id", QStringLiteral("s%1").arg(i)},
                      {"hook_event_name", "PermissionRequest"}, {"cwd", "/home/nutzer/p1"}, {"tool_name", "Bash"},
                      {"tool_input", QJsonObject{{"command", "npm test"}}}},
                     [](const QString&) {});

    const double panelMs = median([&] {
        StatusPanel panel(store);
        panel.adjustSize();
        panel.show();
        QCoreApplication::processEvents();
    });
    TrayMenu menu(store);
    const double menuMs = median([&] { menu.rebuildLive(); });
    std::printf("status panel opened   %6.2f ms (goal ≤ %.0f ms)\n", panelMs, kPanelGoalMs);
    std::printf("tray section rebuilt  %6.2f ms (goal ≤ %.0f ms)\n", menuMs, kMenuGoalMs);
    return panelMs <= kPanelGoalMs && menuMs <= kMenuGoalMs ? 0 : 1;
}
