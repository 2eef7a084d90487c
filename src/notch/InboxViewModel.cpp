/*
 * Prepares what the waiting page shows and carries out its bulk acceptance. Tasks arrive already
 * chosen and ordered, and byProject groups them without sorting again. A bulk acceptance has two
 * steps: bulk records the task IDs for the dialog, and accept later checks each against the store
 * before moving it.
 */
#include "InboxViewModel.h"
#include "ui/DashboardSelection.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

#include <QHash>
#include <algorithm>

QList<AgentSession*> InboxViewModel::questions(const Store& store)
{
    const QList<PendingApproval>& approvals = store.approvals();
    QList<AgentSession*> out;
    for (AgentSession* session : store.sortedSessions()) {
        // A waiting session with a pending request is left out here, as it would otherwise appear
        // twice on the page.
        const bool requested = std::any_of(approvals.begin(), approvals.end(),
                                           [session](const PendingApproval& a) { return a.sessionID == session->id; });
        if (session->state == SessionState::waiting && !requested)
            out.append(session);
    }
    return out;
}

QString InboxViewModel::questionTitle(const AgentSession& session)
{
    return session.folderName();
}

QString InboxViewModel::questionSubtitle(const AgentSession& session)
{
    return session.lastMessage.value_or(QStringLiteral("Frage offen"));
}

QList<Project> InboxViewModel::designChoices(const ProjectStore& projects)
{
    QList<Project> out;
    // Without the upcall no project can be said to want drafts; Inbox's count leaves design
    // choices out in the same case, so page and count agree.
    if (!projects.upcalls.draftsWanted)
        return out;
    for (const Project& project : projects.activeProjects()) {
        const std::optional<PipelineTask> next = projects.nextStep(project);
        if (next && next->step == BuildStep::design && projects.upcalls.draftsWanted(project))
            out.append(project);
    }
    return out;
}

void InboxViewModel::chooseDesign(const Project& project)
{
    // Set before the page is selected, so whatever reacts to the selection already finds the
    // drafts' project.
    DashboardSelection::shared().setDraftsFor(project.id);
    DashboardSelection::shared().setItem(SidebarItem::project(project.id));
}

QList<InboxViewModel::Block> InboxViewModel::byProject(const QList<PipelineTask>& tasks)
{
    QList<Block> out;
    Block unknown;
    // Maps a project to its block's index in out. Blocks are only appended, so an index stays
    // right while the list grows. Tasks of projects A, B, A give A with two tasks, then B with
    // one.
    QHash<QUuid, qsizetype> known;
    for (const PipelineTask& task : tasks) {
        const auto found = known.constFind(task.projectID);
        if (found != known.constEnd()) {
            out[*found].tasks.append(task);
            continue;
        }
        std::optional<Project> project = ProjectStore::shared().project(task.projectID);
        if (!project) {
            unknown.tasks.append(task);
            continue;
        }
        known.insert(task.projectID, out.size());
        out.append({std::move(project), {task}});
    }
    // Tasks of different unknown projects share this one block, which has no project.
    if (!unknown.tasks.isEmpty())
        out.append(std::move(unknown));
    return out;
}

QString InboxViewModel::blockTitle(const Block& block)
{
    return block.project ? block.project->name : kUnknownProject;
}

QString InboxViewModel::olderBlockTitle(const Block& block)
{
    // One arg call with both values replaces them in a single pass: a project named "A %2" keeps
    // its name, while chained calls would put the count into it.
    return QStringLiteral("%1 · %2").arg(blockTitle(block), QString::number(block.tasks.size()));
}

bool InboxViewModel::showsBulk(const Block& block)
{
    // Build steps do not count: two steps and one single task give 1, so no button.
    return block.project && std::count_if(block.tasks.begin(), block.tasks.end(), [](const PipelineTask& t) { return !t.step; }) >= 2;
}

QString InboxViewModel::olderLabel(int count)
{
    return QStringLiteral("Älter als 3 Tage: %1 nicht abgenommene Aufgaben").arg(count);
}

QList<PipelineTask> InboxViewModel::single(const Project& project)
{
    // No age limit applies here, so a bulk acceptance also takes in single tasks that
    // Inbox::results leaves to the older list.
    QList<PipelineTask> out = ProjectStore::shared().tasks(project, Stage::review);
    out.removeIf([](const PipelineTask& task) { return task.step.has_value(); });
    return out;
}

InboxViewModel::Bulk InboxViewModel::bulk(const Project& project)
{
    Bulk out{project.id, project.name, {}};
    for (const PipelineTask& task : single(project))
        out.taskIDs.append(task.id);
    return out;
}

QString InboxViewModel::bulkButton(const Bulk& bulk)
{
    return QStringLiteral("%1 Aufgaben in „%2“ abnehmen").arg(QString::number(bulk.taskIDs.size()), bulk.name);
}

void InboxViewModel::accept(const Bulk& bulk)
{
    ProjectStore& store = ProjectStore::shared();
    for (const QUuid& id : bulk.taskIDs) {
        // The task is read afresh because it may have changed while the dialog was open: of five
        // confirmed, one that has left review is skipped and four move. Tasks that came in since
        // are not in the list and stay.
        const std::optional<PipelineTask> task = store.task(id);
        if (task && task->stage == Stage::review && !task->step)
            store.move(id, Stage::done);
    }
}
