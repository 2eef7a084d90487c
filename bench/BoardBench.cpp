// The page "Alle Aufgaben" over 2,000 tasks in 40 projects, 600 of them in "Bereit", offscreen at
// 1440 × 900: construction and first paint (goal 150 ms); one task moved in the store until the
// page is repainted (goal 16 ms); scrolling "Bereit" in 120-pixel steps and a drag passing over
// all columns, each frame painted (goal 16 ms at the 95th percentile, the worst printed too);
// and the resident memory the page adds (goal 40 MB). Times are the main thread's processor time.
//
//   nubrik-board-bench

#include "ProcessMemory.h"
#include "ScreenBench.h"
#include "ui/Brand.h"
#include "board/views/KanbanBoard.h"
#include "board/views/KanbanColumn.h"
#include "board/views/PipelineOverview.h"
#include "board/views/TaskCardList.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QFile>
#include <QMimeData>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
void report(const char* what, double value, double limit, const char* unit = "ms")
{
    std::printf("%-52s %.1f %s (goal at most %.0f %s) %s\n", what, value, unit, limit, unit,
                value <= limit ? "ok" : "TOO SLOW");
}

void reportFrames(const char* what, std::vector<double> frames)
{
    std::sort(frames.begin(), frames.end());
    const double p95 = frames[std::min(frames.size() - 1, size_t(double(frames.size()) * 0.95))];
    report(what, p95, 16);
    std::printf("%-52s %.1f ms\n", "  worst frame", frames.back());
}

QUuid fill()
{
    ProjectStore& store = ProjectStore::shared();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<Project> projects;
    for (int p = 0; p < 40; ++p)
        projects.append(store.addProject(QStringLiteral("projekt-%1").arg(p), QStringLiteral("/tmp/board-bench/p%1").arg(p), {}));
    QList<PipelineTask> tasks;
    for (int t = 0; t < 2000; ++t) {
        PipelineTask task;
        task.projectID = projects[t % 40].id;
        task.title = QStringLiteral("Aufgabe %1: Seite mit Formular und Bildern bauen").arg(t);
        task.details = t % 3 ? QStringLiteral("Fertig, wenn: mobil geprüft und alle Links gehen.") : QString();
        task.stage = t < 600 ? Stage::ready : allCases<Stage>().at(t % 5);
        if (t % 7 == 0)
            task.addComment(QStringLiteral("Bitte die Bilder komprimieren."));
        task.updated = now.addSecs(-t);
        tasks.append(task);
    }
    store.restore({store.projects(), tasks});
    return tasks.at(1000).id;
}
}

int main(int argc, char** argv)
{
    BenchKit::ScreenBench bench(argc, argv, BenchKit::Folders::desktop, BenchKit::ScreenBench::Look::fonts);
    ProjectStore::persist = false;
    // As at the app's start: the font database is loaded.
    QFontMetrics(Brand::font(13)).height();
    Store sessions;
    const QUuid moved = fill();
    const double before = ProcessMemory::residentMb();

    BenchKit::CpuStopwatch timer;
    {
        // The first page of the process also pays for loading code, styles and glyphs once.
        PipelineOverview first(sessions);
        BenchKit::showSettled(first, 1440, 900);
        std::printf("%-52s %.1f ms\n", "first page of the process, shown", timer.elapsed());
    }
    QApplication::processEvents();
    timer.restart();
    PipelineOverview page(sessions);
    page.resize(1440, 900);
    std::printf("%-52s %.1f ms\n", "  of which construction", timer.elapsed());
    page.show();
    QApplication::processEvents();
    report("construction and first paint", timer.elapsed(), 150);

    std::vector<double> frames;
    for (int round = 0; round < 20; ++round) {
        timer.restart();
        ProjectStore::shared().move(moved, round % 2 ? Stage::review : Stage::done);
        QApplication::processEvents();
        frames.push_back(timer.elapsed());
    }
    std::sort(frames.begin(), frames.end());
    report("one task moved, repainted (median of 20)", frames[frames.size() / 2], 16);

    KanbanColumn* ready = page.board()->columns().at(int(Stage::ready));
    QScrollBar* bar = ready->list()->verticalScrollBar();
    frames.clear();
    for (int value = 0; value < bar->maximum(); value += 120) {
        timer.restart();
        bar->setValue(value);
        QApplication::processEvents();
        frames.push_back(timer.elapsed());
    }
    reportFrames("scrolling \"Bereit\" by 120, 95th percentile", frames);

    frames.clear();
    QMimeData data;
    data.setText(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    for (KanbanColumn* column : page.board()->columns()) {
        for (int y = 40; y < column->height(); y += 60) {
            timer.restart();
            QDragMoveEvent move(QPoint(column->width() / 2, y), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            if (y == 40) {
                QDragEnterEvent enter(QPoint(column->width() / 2, y), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(column, &enter);
            }
            QApplication::sendEvent(column, &move);
            QApplication::processEvents();
            frames.push_back(timer.elapsed());
        }
        QDragLeaveEvent leave;
        QApplication::sendEvent(column, &leave);
    }
    reportFrames("a drag over all columns, 95th percentile", frames);
    report("resident memory the page adds", ProcessMemory::residentMb() - before, 40, "MB");
    return 0;
}
