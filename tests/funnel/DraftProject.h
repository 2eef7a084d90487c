#pragma once
#include "../projects/LifecycleRig.h"
#include "funnel/assist/DesignDrafts.h"

#include <QCoreApplication>

// A funnel project whose texts step is done, so its design step is next; fake claude and node
// on the search path and the store's links wired to recorders.
namespace DraftProject {

inline const QByteArray kDocument = "<!doctype html><html><p>x</p></html>";

// The project's build step tasks, the texts step done and the design step `design`.
inline void setSteps(const Project& project, Stage design)
{
    ProjectStore& store = ProjectStore::shared();
    store.createSteps(project);
    store.move(store.stepTask(project, BuildStep::structure)->id, Stage::done);
    store.move(store.stepTask(project, BuildStep::design)->id, design);
}

inline Project make(LifecycleRig& rig)
{
    rig.freshStore();
    rig.wire({"claude", "codex", "node"});
    DesignDrafts::shared().reset();
    Project project = LifecycleRig::project("Sonne");
    project.kind = ProjectKind::funnel;
    ProjectStore::shared().updateProject(project);
    setSteps(project, Stage::ready);
    return *ProjectStore::shared().project(project.id);
}

inline void writeDraft(const Project& project, int number, const QByteArray& content = kDocument)
{
    TestEnv::writeFile(DesignDrafts::draftFile(project, number), content);
}

inline Stage designStage(const Project& project)
{
    return ProjectStore::shared().stepTask(project, BuildStep::design)->stage;
}
}
