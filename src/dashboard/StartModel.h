#pragma once
#include "runs/BackgroundRuns.h"
#include "records/PipelineTask.h"
#include "records/Project.h"
#include "records/ProjectKind.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// The rules of the home page: its results, running runs and recent projects with their
// one-line states, and the presets its ways in hand to the new-project sheet. Pure.
namespace StartModel {
constexpr int kResultRows = 4;
constexpr int kRecentRows = 5;

// The ways in that open the new-project sheet.
enum class Way { website, existing, software };
struct Preset {
    std::optional<ProjectKind> kind;
    bool existing = false;

    bool operator==(const Preset&) const = default;
};
Preset preset(Way way);

// The results waiting to be looked at among the tasks of active projects, in inbox order.
QList<PipelineTask> results(const QList<PipelineTask>& activeTasks, const QDateTime& now);
// "Alle <n> zeigen" under the rows once there are more results than rows.
std::optional<QString> showAllLabel(int results);
// The runs still running, in list order.
QList<BackgroundRuns::RunPtr> running(const QList<BackgroundRuns::RunPtr>& runs);
// "<folder> · Claude" or "<folder> · Codex".
QString runSubtitle(const BackgroundRuns::Run& run);

// The active projects, the latest touched (newest task update or creation) first.
QList<Project> recent(const QList<Project>& activeProjects, const QList<PipelineTask>& tasks);
// The project's one-line state: where its build steps stand, else how many tasks are open.
QString state(const Project& project, const QList<PipelineTask>& tasks);
// The project's build-step task waiting for acceptance, if any.
std::optional<PipelineTask> stepToReview(const Project& project, const QList<PipelineTask>& tasks, const QDateTime& now);
}
