// The main window's content: open to the first paint over 50 projects and 500 tasks (goal under
// 300 ms), a switch between destinations (goal under 50 ms, median), and the sidebar's update
// after one task changes over 200 projects and 5,000 tasks (goal under 10 ms, median).
//
//   nubrik-dashboard-bench [rounds, default 20]

#include "QuietStore.h"
#include "ScreenBench.h"
#include "ui/DashboardSelection.h"
#include "dashboard/views/DashboardView.h"
#include "projects/ProjectStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
void report(const char* what, double ms, double limit)
{
    std::printf("%-52s %.1f ms (goal under %.0f ms) %s\n", what, ms, limit, ms < limit ? "ok" : "TOO SLOW");
}

// Projects with tasks spread over every stage, some of them build steps waiting in review.
QList<QUuid> fill(int projects, int tasksPerProject)
{
    ProjectStore& store = ProjectStore::shared();
    store.restore({});
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QList<Stage> stages = allCases<Stage>();
    QList<QUuid> ids;
    for (int p = 0; p < projects; ++p) {
        const Project project =
            store.addProject(QStringLiteral("Projekt %1").arg(p), QStringLiteral("/tmp/bench/p%1").arg(p), {});
        for (int t = 0; t < tasksPerProject; ++t) {
            PipelineTask task;
            task.projectID = project.id;
            task.title = QStringLiteral("Aufgabe %1").arg(t);
            task.stage = stages[(p + t) % stages.size()];
            if (t < 4)
                task.step = BuildStep(t);
            task.updated = now.addSecs(-600 * (p + t));
            store.addTask(task);
            ids.append(task.id);
        }
    }
    return ids;
}

double openToFirstPaint(Store& store)
{
    QElapsedTimer timer;
    timer.start();
    DashboardView view(store);
    BenchKit::showSettled(view, 1000, 640);
    view.repaint();
    return double(timer.nsecsElapsed()) / 1e6;
}
}

int main(int argc, char** argv)
{
    BenchKit::ScreenBench bench(argc, argv, BenchKit::Folders::desktop, BenchKit::ScreenBench::Look::plain);
    const int rounds = BenchKit::rounds(argc, argv, 20);
    ProjectStore::persist = false;
    BenchKit::QuietStore store;

    fill(50, 10);
    report("open to first paint (50 projects, 500 tasks)", openToFirstPaint(store), 300);

    DashboardView view(store);
    BenchKit::showSettled(view, 1000, 640);
    const QList<SidebarItem> stops{SidebarItem::Kind::inbox, SidebarItem::Kind::start, SidebarItem::Kind::templates,
                                   SidebarItem::Kind::pipeline, SidebarItem::Kind::settings};
    std::vector<double> switches;
    QElapsedTimer timer;
    for (int i = 0; i < rounds; ++i) {
        timer.restart();
        DashboardSelection::shared().setItem(stops[i % stops.size()]);
        BenchKit::settle();
        switches.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    report("destination switch (median)", BenchKit::median(switches), 50);

    // Only the sidebar follows the store on the feed page.
    const QList<QUuid> tasks = fill(200, 25);
    DashboardSelection::shared().setItem(SidebarItem::Kind::feed);
    BenchKit::settle();
    std::vector<double> updates;
    for (int i = 0; i < rounds; ++i) {
        const QUuid id = tasks[(i * 97) % tasks.size()];
        timer.restart();
        ProjectStore::shared().move(id, i % 2 ? Stage::review : Stage::running);
        QApplication::processEvents();
        updates.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    report("sidebar update after one task (200 projects, 5,000 tasks)", BenchKit::median(updates), 10);
    return 0;
}
