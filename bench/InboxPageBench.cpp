// The page "Wartet auf dich" over 300 results in 30 projects, 40 older tasks and 10 permission
// requests: the time to build and show it (goal under 150 ms) and to update it after one task
// leaves review (goal under 30 ms, median of the rounds).
//
//   nubrik-inbox-page-bench [rounds, default 20]

#include "QuietStore.h"
#include "ScreenBench.h"
#include "notch/views/InboxView.h"
#include "projects/ProjectStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// The limit is exclusive: a time of exactly 150 ms against a goal of 150 prints TOO SLOW. The
// verdict is text only, and main returns 0 either way.
void report(const char* what, double ms, double limit)
{
    std::printf("%-44s %.1f ms (goal under %.0f ms) %s\n", what, ms, limit, ms < limit ? "ok" : "TOO SLOW");
}

// Returns only the ids of the 300 fresh results, so the update loop in main never moves one of the
// older tasks.
QList<QUuid> fill(Store& store)
{
    ProjectStore& projects = ProjectStore::shared();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<QUuid> results;
    for (int p = 0; p < 30; ++p) {
        const Project project = projects.addProject(QStringLiteral("projekt-%1").arg(p), QStringLiteral("/tmp/bench/p%1").arg(p), {});
        for (int t = 0; t < 10; ++t) {
            PipelineTask task;
            task.projectID = project.id;
            task.title = QStringLiteral("Ergebnis %1 von Projekt %2").arg(t).arg(p);
            task.stage = Stage::review;
            // Each result is one minute older than the one before: project 0, task 0 is from now,
            // project 29, task 9 from 299 minutes ago.
            task.updated = now.addSecs(-60 * (p * 10 + t));
            projects.addTask(task);
            results.append(task.id);
        }
        // Only the first 10 projects get 4 older tasks each, which makes the 40; they were last
        // updated 4 to 7 days ago.
        for (int t = 0; t < (p < 10 ? 4 : 0); ++t) {
            PipelineTask task;
            task.projectID = project.id;
            task.title = QStringLiteral("Alte Aufgabe %1").arg(t);
            task.stage = Stage::review;
            task.updated = now.addSecs(-86400 * (4 + t));
            projects.addTask(task);
        }
    }
    // Each request has its own session id, and its folder is the path of one of projects 0 to 9.
    // The reply callback ignores its answer.
    for (int r = 0; r < 10; ++r) {
        const QString id = QStringLiteral("bench-%1").arg(r);
        store.handle({{"_path", "/hook"}, {"session_id", id}, {"hook_event_name", "PermissionRequest"},
                      {"cwd", QStringLiteral("/tmp/bench/p%1").arg(r)}, {"tool_name", "Bash"},
                      {"tool_input", QJsonObject{{"command", "npm install"}}}},
                     [](const QString&) {});
    }
    return results;
}
}

int main(int argc, char** argv)
{
    BenchKit::ScreenBench bench(argc, argv, BenchKit::Folders::desktop, BenchKit::ScreenBench::Look::plain);
    const int rounds = BenchKit::rounds(argc, argv, 20);
    // Must come before fill, whose projects and tasks go into the shared store and are not meant
    // to be saved.
    ProjectStore::persist = false;
    BenchKit::QuietStore store;
    QList<QUuid> results = fill(store);

    QElapsedTimer timer;
    timer.start();
    InboxView view(store);
    BenchKit::showSettled(view, 900, 800);
    report("build and show", double(timer.nsecsElapsed()) / 1e6, 150);

    std::vector<double> times;
    // Each round uses up one result, starting with the oldest, so there are at most 300 rounds
    // whatever the argument says.
    for (int i = 0; i < rounds && !results.isEmpty(); ++i) {
        const QUuid id = results.takeLast();
        timer.restart();
        ProjectStore::shared().move(id, Stage::done);
        // Runs inside the timed span, so work that the move leaves in the event queue is counted
        // too.
        QApplication::processEvents();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // Puts only the middle value in its place, which is enough for the median; with 20 rounds that
    // is index 10, the eleventh smallest.
    std::nth_element(times.begin(), times.begin() + long(times.size() / 2), times.end());
    report("update after one task leaves review", times[times.size() / 2], 30);
    return 0;
}
