// The page of a web project with 400 tasks, in a store of 200 projects and 2,000 tasks, offscreen
// at 1280 × 800 in a host window already on screen, as in the main window's detail pane: construction and first paint, board included (goal 120 ms); switching the page
// to another web project of 400 tasks (goal 120 ms); one task moved in the store until the page
// is repainted (goal 16 ms); and the longest main-thread stall while the git state of the shown
// project's real repository is read on opening (goal 16 ms). Step times are the main thread's
// processor time; the stall is wall-clock time between ticks of a 1 ms timer.
//
//   nubrik-project-page-bench

#include "ScreenBench.h"
#include "ui/Brand.h"
#include "board/views/ProjectPage.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
void report(const char* what, double value, double limit)
{
    std::printf("%-56s %.1f ms (goal at most %.0f ms) %s\n", what, value, limit, value <= limit ? "ok" : "TOO SLOW");
}

void git(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("git"), QStringList{"-c", "user.name=Bench", "-c", "user.email=bench@example.org"} + arguments);
    process.waitForFinished(60000);
}

// A repository of 300 committed files, 40 of them changed since.
void makeRepository(const QString& folder)
{
    QDir().mkpath(folder);
    for (int i = 0; i < 300; ++i) {
        QFile file(QStringLiteral("%1/seite-%2.html").arg(folder).arg(i));
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray("<h1>Seite</h1>\n").repeated(20));
    }
    git(folder, {"init", "-q", "-b", "main"});
    git(folder, {"add", "-A"});
    git(folder, {"commit", "-qm", "Erster Stand"});
    for (int i = 0; i < 40; ++i) {
        QFile file(QStringLiteral("%1/seite-%2.html").arg(folder).arg(i));
        if (file.open(QIODevice::Append))
            file.write("<p>neu</p>\n");
    }
}

// Projects 0 and 1 are web projects with 400 tasks each in real folders; the other 198 share 1,200.
struct Filled {
    QUuid shown;
    QUuid other;
    QUuid moved;
};

Filled fill(const QString& root)
{
    ProjectStore& store = ProjectStore::shared();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<Project> projects;
    for (int p = 0; p < 200; ++p) {
        const QString folder = p < 2 ? QStringLiteral("%1/web-%2").arg(root).arg(p) : QStringLiteral("/tmp/page-bench/p%1").arg(p);
        Project project = store.addProject(QStringLiteral("projekt-%1").arg(p), folder, QStringLiteral("Webseite mit Formular"));
        project.kind = p < 2 ? ProjectKind::website : ProjectKind::software;
        projects.append(project);
    }
    QList<PipelineTask> tasks;
    for (int t = 0; t < 2000; ++t) {
        PipelineTask task;
        task.projectID = t < 800 ? projects[t / 400].id : projects[2 + t % 198].id;
        task.title = QStringLiteral("Aufgabe %1: Seite mit Formular und Bildern bauen").arg(t);
        task.details = t % 3 ? QStringLiteral("Fertig, wenn: mobil geprüft und alle Links gehen.") : QString();
        task.stage = allCases<Stage>().at(t % 5);
        if (t % 400 < 4) {
            task.step = allCases<BuildStep>().at(t % 400);
            task.stage = t % 400 == 0 ? Stage::done : t % 400 == 1 ? Stage::review : Stage::ready;
        }
        if (t % 7 == 0)
            task.addComment(QStringLiteral("Bitte die Bilder komprimieren."));
        task.updated = now.addSecs(-t);
        tasks.append(task);
    }
    store.restore({projects, tasks});
    return {projects[0].id, projects[1].id, tasks.at(200).id};
}
}

int main(int argc, char** argv)
{
    BenchKit::ScreenBench bench(argc, argv, BenchKit::Folders::desktop, BenchKit::ScreenBench::Look::fonts);
    ProjectStore::persist = false;
    QFontMetrics(Brand::font(13)).height();
    Store sessions;
    const Filled ids = fill(bench.home.path());
    makeRepository(bench.home.path() + "/web-0");
    QDir().mkpath(bench.home.path() + "/web-1");

    // The page lives in the main window's detail pane: a host window already on screen.
    QWidget host;
    auto* pane = new QVBoxLayout(&host);
    pane->setContentsMargins(0, 0, 0, 0);
    BenchKit::showSettled(host, 1280, 800);
    BenchKit::CpuStopwatch timer;
    {
        // The first page of the process also pays for loading code, styles and glyphs once.
        ProjectPage first(ids.other.toString(), sessions);
        pane->addWidget(&first);
        first.show();
        QApplication::processEvents();
        host.repaint();
        std::printf("%-56s %.1f ms\n", "first page of the process, shown", timer.elapsed());
    }
    QApplication::processEvents();

    // The git read starts when the page shows; a 1 ms timer measures the gaps until it publishes.
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 at = clock.elapsed();
        longestGap = std::max(longestGap, at - lastTick);
        lastTick = at;
    });

    timer.restart();
    ProjectPage page(ids.shown.toString(), sessions);
    pane->addWidget(&page);
    page.show();
    QApplication::processEvents();
    // The first paint, at once rather than when the window system asks.
    host.repaint();
    report("construction and first paint, board included", timer.elapsed(), 120);

    clock.start();
    ticker.start();
    while (!ProjectStore::shared().git().contains(ids.shown) && clock.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QApplication::processEvents();
    ticker.stop();
    std::printf("%-56s %lld ms\n", "  git state published after", clock.elapsed());
    report("longest main-thread stall while git is read", double(longestGap), 16);

    std::vector<double> frames;
    for (int round = 0; round < 20; ++round) {
        timer.restart();
        ProjectStore::shared().move(ids.moved, round % 2 ? Stage::review : Stage::done);
        QApplication::processEvents();
        frames.push_back(timer.elapsed());
    }
    std::sort(frames.begin(), frames.end());
    report("one task moved, page repainted (median of 20)", frames[frames.size() / 2], 16);
    std::printf("%-56s %.1f ms\n", "  worst of 20", frames.back());

    frames.clear();
    for (int round = 0; round < 10; ++round) {
        timer.restart();
        page.setProjectId((round % 2 ? ids.shown : ids.other).toString());
        QApplication::processEvents();
        frames.push_back(timer.elapsed());
    }
    std::sort(frames.begin(), frames.end());
    report("switching to another project (median of 10)", frames[frames.size() / 2], 120);
    std::printf("%-56s %.1f ms\n", "  worst of 10", frames.back());
    return 0;
}
