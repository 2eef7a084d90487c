/*
 * Chooses which projects a shortened list shows. taskRanks condenses the tasks into one rank per
 * project, visible sorts by it, and the best kShortList projects plus the selected one remain.
 * Ranking decides only who stays; the result keeps the order of the input, so entries don't change
 * places when a task is updated.
 */
#include "SideProjects.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <vector>

namespace {
struct Rank {
    bool busy = false;
    QDateTime latest;
};

bool busy(const PipelineTask& task)
{
    // A task in review counts as busy only while its step is set.
    return task.stage == Stage::running || (task.stage == Stage::review && task.step);
}

// One pass over the tasks: busy flag and newest update per project id.
QHash<QUuid, Rank> taskRanks(const QList<PipelineTask>& tasks)
{
    QHash<QUuid, Rank> ranks;
    for (const PipelineTask& task : tasks) {
        // The first task of a project creates its entry here: not busy and with an invalid date.
        Rank& rank = ranks[task.projectID];
        rank.busy = rank.busy || busy(task);
        if (!rank.latest.isValid() || task.updated > rank.latest)
            rank.latest = task.updated;
    }
    return ranks;
}
}

QList<Project> SideProjects::visible(const QList<Project>& projects, const QList<PipelineTask>& tasks,
                                     const std::optional<SidebarItem>& selected, bool all)
{
    // Also guarantees that the loop over the first kShortList ranks below stays within the vector.
    if (all || projects.size() <= kShortList)
        return projects;
    const QHash<QUuid, Rank> byProject = taskRanks(tasks);
    std::vector<std::pair<Rank, qsizetype>> ranked;
    ranked.reserve(projects.size());
    for (qsizetype i = 0; i < projects.size(); ++i) {
        Rank rank = byProject.value(projects[i].id);
        // The creation date is the lower limit, so a project without tasks still has a date:
        // created on Tuesday, it ranks above an idle one last updated on Monday.
        if (!rank.latest.isValid() || rank.latest < projects[i].created)
            rank.latest = projects[i].created;
        ranked.emplace_back(rank, i);
    }
    // Busy projects come first, whatever their date, then the newest. Ties keep the input order
    // because the sort is stable.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        if (a.first.busy != b.first.busy)
            return a.first.busy;
        return a.first.latest > b.first.latest;
    });
    // Indexed by position in the input, not by rank, which is what lets the last loop restore the
    // input order.
    std::vector<bool> kept(projects.size(), false);
    for (int i = 0; i < kShortList; ++i)
        kept[ranked[i].second] = true;
    QList<Project> shown;
    for (qsizetype i = 0; i < projects.size(); ++i) {
        const bool isSelected = selected && selected->kind() == SidebarItem::Kind::project
                                && selected->projectID() == projects[i].id;
        // A selected project outside the short list comes on top of it, so one more than
        // kShortList can appear.
        if (kept[i] || isSelected)
            shown.append(projects[i]);
    }
    return shown;
}
