#pragma once
#include "FakeAgents.h"
#include "TestEnv.h"
#include "runs/BackgroundRuns.h"
#include "projects/ProjectStore.h"

#include <QFile>
#include <QTest>

// What the background-run tests share: a clean run list, recorded notifications and a
// project with one running task.
struct Notice {
    QString title;
    QString body;
    bool sound = false;
};

class RunsFixture {
public:
    QList<Notice> notices;

    void reset()
    {
        TestEnv::freshHome();
        ProjectStore::persist = true;
        ProjectStore::shared().reload();
        BackgroundRuns& runs = BackgroundRuns::shared();
        for (const BackgroundRuns::RunPtr& run : QList(runs.runs()))
            runs.removeForSnapshot(run);
        notices.clear();
        BackgroundRuns::notifier() = [this](const QString& title, const QString& body, bool sound) {
            notices.append({title, body, sound});
        };
    }

    // A registered project in a new folder named `name` with one task in stage running.
    PipelineTask runningTask(const QString& name = QStringLiteral("shop"),
                             std::optional<QString> sessionID = QStringLiteral("sitzung-1"))
    {
        const QString folder = TestEnv::home() + "/" + name;
        QDir().mkpath(folder);
        const Project project = ProjectStore::shared().addProject(name, folder, "");
        PipelineTask task;
        task.projectID = project.id;
        task.title = QStringLiteral("Startseite");
        task.stage = Stage::running;
        task.sessionID = sessionID;
        ProjectStore::shared().addTask(task);
        return task;
    }

    static QString folderOf(const PipelineTask& task)
    {
        return ProjectStore::shared().project(task.projectID)->path;
    }

    static Stage stageOf(const PipelineTask& task) { return ProjectStore::shared().task(task.id)->stage; }

    static QString lastComment(const PipelineTask& task)
    {
        const auto comments = ProjectStore::shared().task(task.id)->comments;
        return comments && !comments->isEmpty() ? comments->last().text : QString();
    }

    static QByteArray read(const QString& path)
    {
        return TestEnv::readBytes(path);
    }
};

// Generous: the runs start real shells on a possibly busy machine.
constexpr int kRunTimeout = 20000;
