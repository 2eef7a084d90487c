// The main window's content: open to the first paint over 50 projects and 500 tasks (goal under
// 300 ms), a switch between destinations (goal under 50 ms, median), and the sidebar's update
// after one task changes over 200 projects and 5,000 tasks (goal under 10 ms, median).
//
//   nubrik-dashboard-bench [rounds, default 20]

#include "ui/DashboardSelection.h"
#include "dashboard/views/DashboardView.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
// Outside exec() the event loop never gets to the pages left behind; the app's loop deletes them.
void settle()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void report(const char* what, double ms, double limit)
{
    std::printf("%-52s %.1f ms (goal under %.0f ms) %s\n", what, ms, limit, ms < limit ? "ok" : "TOO SLOW");
}

double median(std::vector<double> times)
{
    std::nth_element(times.begin(), times.begin() + long(times.size() / 2), times.end());
    return times[times.size() / 2];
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
    view.resize(1000, 640);
    view.show();
    QApplication::processEvents();
    view.repaint();
    return double(timer.nsecsElapsed()) / 1e6;
}
}

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    ProjectStore::persist = false;
    Store store;
    store.setNotifier([](const QString&, const QString&, DesktopNotifier::Sound) {});

    fill(50, 10);
    report("open to first paint (50 projects, 500 tasks)", openToFirstPaint(store), 300);

    DashboardView view(store);
    view.resize(1000, 640);
    view.show();
    QApplication::processEvents();
    const QList<SidebarItem> stops{SidebarItem::Kind::inbox, SidebarItem::Kind::start, SidebarItem::Kind::templates,
                                   SidebarItem::Kind::pipeline, SidebarItem::Kind::settings};
    std::vector<double> switches;
    QElapsedTimer timer;
    for (int i = 0; i < rounds; ++i) {
        timer.restart();
        DashboardSelection::shared().setItem(stops[i % stops.size()]);
        settle();
        switches.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    report("destination switch (median)", median(switches), 50);

    // Only the sidebar follows the store on the feed page.
    const QList<QUuid> tasks = fill(200, 25);
    DashboardSelection::shared().setItem(SidebarItem::Kind::feed);
    settle();
    std::vector<double> updates;
    for (int i = 0; i < rounds; ++i) {
        const QUuid id = tasks[(i * 97) % tasks.size()];
        timer.restart();
        ProjectStore::shared().move(id, i % 2 ? Stage::review : Stage::running);
        QApplication::processEvents();
        updates.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    report("sidebar update after one task (200 projects, 5,000 tasks)", median(updates), 10);
    return 0;
}
