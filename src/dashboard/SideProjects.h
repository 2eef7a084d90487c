#pragma once
#include "ui/SidebarItem.h"
#include "records/PipelineTask.h"
#include "records/Project.h"

#include <QList>
#include <optional>

// The sidebar's short list of projects: with more than six, only the six busiest or most
// recently touched, plus the selected one, in the order of the project list.
namespace SideProjects {
constexpr int kShortList = 6;

// Pure. A project is busy with a task running, or in review with a build step; its latest
// activity is its newest task update, never earlier than its creation. `all` shows every one.
QList<Project> visible(const QList<Project>& projects, const QList<PipelineTask>& tasks,
                       const std::optional<SidebarItem>& selected, bool all);
}
