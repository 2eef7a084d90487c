// The settings page opened offscreen in a temporary home (time from construction to its first
// finished paint), then 200 task cards' agent controls drawn through one reused chip, split
// button and hint each, hidden children of a shown widget rendered without their window ground
// as on the board (setTask and render per card, median of 20 rounds). Goals: at most 100 ms
// and at most 16 ms. That a redraw asks no file system is checked by removing the fake agents
// after the first round: the labels must not change. How to run it: bench/README.md.
#include "FakeLoginShell.h"
#include "ScreenBench.h"
#include "agents/AgentEnv.h"
#include "runs/views/AgentHintView.h"
#include "runs/views/HandoffSplitButton.h"
#include "runs/views/TaskAgentChip.h"
#include "ui/views/BrandPrimaryButton.h"
#include "dashboard/views/SettingsView.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

#include <QDir>
#include <QElapsedTimer>
#include <thread>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
void writeExecutable(const QString& path, const QByteArray& body)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(body);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QList<PipelineTask> tasks(const QUuid& project)
{
    QList<PipelineTask> out;
    for (int i = 0; i < 200; ++i) {
        PipelineTask task;
        task.projectID = project;
        task.title = i % 3 == 0 ? QStringLiteral("Hero-Bild erzeugen %1").arg(i) : QStringLiteral("Seite %1").arg(i);
        task.stage = i % 2 ? Stage::ready : Stage::backlog;
        if (i % 4 == 0)
            task.agentOverride = Agent::codex;
        out.append(task);
    }
    return out;
}

double redraw(const QList<PipelineTask>& all, TaskAgentChip& chip, HandoffSplitButton& split, AgentHintView& hint,
              QImage& canvas, QStringList& labels)
{
    QElapsedTimer clock;
    clock.start();
    labels.clear();
    QPainter painter(&canvas);
    for (const PipelineTask& task : all) {
        chip.setTask(task);
        split.setTask(task);
        hint.setTask(task);
        // Without the window ground, as on a card, which paints its own.
        chip.render(&painter, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
        split.render(&painter, QPoint(0, 20), QRegion(), QWidget::DrawChildren);
        hint.render(&painter, QPoint(0, 50), QRegion(), QWidget::DrawChildren);
        labels.append(split.primaryButton()->text());
    }
    return double(clock.nsecsElapsed()) / 1e6;
}
}

int main(int argc, char** argv)
{
    BenchKit::ScreenBench bench(argc, argv, BenchKit::Folders::shared);
    const QString tools = bench.home.path() + "/bin";
    QDir().mkpath(tools);
    writeExecutable(tools + "/claude", "#!/bin/sh\n");
    writeExecutable(tools + "/codex", "#!/bin/sh\n");
    FakeLoginShell shell;
    shell.usePath({tools});
    // As in the app after its launch probe: both agents looked up off the main thread.
    std::thread([] {
        AgentEnv::find(QStringLiteral("claude"));
        AgentEnv::find(QStringLiteral("codex"));
    }).join();

    QElapsedTimer clock;
    clock.start();
    {
        SettingsView page(Store::shared());
        page.resize(820, 1300);
        page.grab();
    }
    const double openMs = double(clock.nsecsElapsed()) / 1e6;

    ProjectStore::persist = false;
    ProjectStore& store = ProjectStore::shared();
    store.answerProjectLookups();
    const Project project = store.addProject(QStringLiteral("Bench"), bench.home.path() + "/bench", QString());
    const QList<PipelineTask> all = tasks(project.id);
    // As on the board: hidden children of a shown list, so a painter finds its screen at once.
    QWidget host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.show();
    TaskAgentChip chip(all.first(), &host);
    HandoffSplitButton split(all.first(), false, &host);
    AgentHintView hint(all.first(), &host);
    for (QWidget* control : std::initializer_list<QWidget*>{&chip, &split, &hint})
        control->hide();
    split.resize(split.sizeHint());
    hint.resize(300, 40);
    QImage canvas(320, 100, QImage::Format_ARGB32_Premultiplied);

    QStringList before;
    QStringList after;
    redraw(all, chip, split, hint, canvas, before);
    QFile::remove(tools + "/claude");
    QFile::remove(tools + "/codex");
    std::vector<double> rounds;
    for (int round = 0; round < 20; ++round)
        rounds.push_back(redraw(all, chip, split, hint, canvas, after));
    std::sort(rounds.begin(), rounds.end());
    const double median = rounds[rounds.size() / 2];
    const bool noLookups = before == after;

    std::printf("Einstellungen öffnen: %.1f ms (Ziel ≤ 100 ms)\n", openMs);
    std::printf("200 Karten neu zeichnen (Median): %.2f ms (Ziel ≤ 16 ms)\n", median);
    std::printf("Kein Dateisystem-Zugriff beim Zeichnen: %s\n", noLookups ? "ja" : "nein");
    const bool met = openMs <= 100 && median <= 16 && noLookups;
    std::printf("Ziele: %s\n", met ? "erreicht" : "verfehlt");
    return met ? 0 : 1;
}
