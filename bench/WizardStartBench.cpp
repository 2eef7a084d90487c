// Opening the funnel builder's start step over 300 registered projects, half of them holding
// a funnel scan's result file: from building the step to shown and laid out, on the main
// thread (median of 20 openings, at most 30 ms; the first opening is printed too). Works in a
// temporary home folder.
//
//   nubrik-wizard-start-bench [projects, default 300]

#include "ScreenBench.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/wizard/views/FunnelStepStart.h"
#include "projects/ProjectStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
constexpr int kOpenings = 20;

// Every second project holds "funnelhack/funnel.json"; none is named "Funnel-Hack", so each
// one is looked up on disk.
ProjectStore::Snapshot projects(const QString& root, int count)
{
    ProjectStore::Snapshot snapshot;
    for (int i = 0; i < count; ++i) {
        Project project;
        project.name = QStringLiteral("Kunde %1").arg(i);
        project.path = root + QStringLiteral("/kunde-%1").arg(i);
        QDir().mkpath(project.path);
        if (i % 2 == 0) {
            QDir().mkpath(project.path + QStringLiteral("/funnelhack"));
            QFile scan(project.path + QStringLiteral("/funnelhack/funnel.json"));
            if (scan.open(QIODevice::WriteOnly))
                scan.write("{}");
        }
        snapshot.projects.append(project);
    }
    return snapshot;
}

double openOnce(FunnelDraft& draft)
{
    QElapsedTimer timer;
    timer.start();
    auto step = std::make_unique<FunnelStepStart>(draft);
    step->resize(720, 1400);
    step->show();
    // Layout and the first paint run in the posted events.
    QApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}
}

int main(int argc, char** argv)
{
    BenchKit::ScreenBench bench(argc, argv, BenchKit::Folders::shared);
    const int count = BenchKit::rounds(argc, argv, 300);

    ProjectStore::persist = false;
    FunnelDraft::persist = false;
    ProjectStore::shared().restore(projects(bench.home.path() + QStringLiteral("/Projects"), count));
    FunnelDraft draft;
    draft.setName(QStringLiteral("Yoga Retreat"));

    std::vector<double> openings;
    for (int i = 0; i < kOpenings; ++i)
        openings.push_back(openOnce(draft));
    const double first = openings.front();
    const double open = BenchKit::median(openings);
    std::printf("opening the start step over %d projects: median %.3f ms, first %.3f ms (limit 30 ms) %s\n", count,
                open, first, open <= 30 ? "ok" : "TOO SLOW");
    return 0;
}
