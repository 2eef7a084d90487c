#pragma once
#include "TestEnv.h"
#include "core/AtomicFile.h"
#include "projects/ProjectStore.h"
#include "projects/QualityCheck.h"

#include <QJsonDocument>
#include <QProcessEnvironment>

// A funnel project with one ready build-step task, run by the real nubrik with the fake agents
// and a page check that passes.
namespace FunnelStepRig {
inline ProjectStore::Snapshot saved()
{
    const auto bytes = AtomicFile::read(ProjectStore::fileURL());
    return bytes && ProjectStore::readable(*bytes) ? ProjectStore::Snapshot::decode(*bytes) : ProjectStore::Snapshot{};
}

inline QStringList comments(const QUuid& task)
{
    QStringList texts;
    for (const PipelineTask& stored : saved().tasks)
        if (stored.id == task)
            for (const TaskComment& comment : stored.comments.value_or(QList<TaskComment>()))
                texts.append(comment.text);
    return texts;
}

// Writes projects.json with the project in `folder` and its step task; gives the task.
inline PipelineTask seed(const QString& folder, const QString& name, const QString& title, BuildStep step)
{
    Project project;
    project.name = name;
    project.path = folder;
    project.kind = ProjectKind::funnel;
    PipelineTask task;
    task.projectID = project.id;
    task.title = title;
    task.step = step;
    task.stage = Stage::ready;
    TestEnv::writeFile(ProjectStore::fileURL(), ProjectStore::Snapshot{{project}, {task}}.encode());
    return task;
}

// The fixture tools on the login shell's path, claude's fake stream and a clean page check.
inline QProcessEnvironment environment()
{
    const QString report = TestEnv::home() + "/qa-report";
    TestEnv::writeFile(report, QJsonDocument(QualityCheck::Report{true, {"/"}, {}, {}}.toJson()).toJson(QJsonDocument::Compact));
    QProcessEnvironment environment;
    environment.insert("SHELL", TestEnv::writeScript("login-shell", "#!/bin/sh\nprintf '__NBPATH__%s__' '"
                                                                        + TestEnv::fixture("bin").toUtf8() + ":/usr/bin:/bin'\n"));
    environment.insert("NUBRIK_FAKE_STREAM", TestEnv::fixture("streams/claude-run.jsonl"));
    environment.insert("FAKE_NODE_OUTPUT", report);
    return environment;
}
}
