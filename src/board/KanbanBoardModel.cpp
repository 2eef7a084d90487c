/*
 * Computes column layout, task lists and drag contents without keeping state of its own: tasks and
 * projects are read from the ProjectStore passed in, and drop() is the one function here that
 * changes it. Drag and drop meet in a text of ids, written by dragText() and read by droppedIds().
 */
#include "KanbanBoardModel.h"
#include "core/UuidText.h"
#include "projects/ProjectStore.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

int KanbanBoardModel::columnsShown(int offeredWidth)
{
    // One spacing is added because n columns have only n - 1 gaps. For 800: (800 - 28 + 12) / 202
    // gives 3 columns, and columnWidth() then gives (800 - 28 - 24) / 3 = 249. For 100 the
    // division gives 0, which is raised to 1 column of 190, wider than offered.
    const int columns = (offeredWidth - 2 * kPadding + kSpacing) / (kMinColumnWidth + kSpacing);
    return std::clamp(columns, 1, kColumns);
}

int KanbanBoardModel::columnWidth(int offeredWidth)
{
    const int shown = columnsShown(offeredWidth);
    return std::max(kMinColumnWidth, (offeredWidth - 2 * kPadding - (shown - 1) * kSpacing) / shown);
}

QList<PipelineTask> KanbanBoardModel::columnTasks(const ProjectStore& store, const std::optional<QUuid>& project,
                                                  Stage stage)
{
    QList<PipelineTask> tasks = store.tasks(std::nullopt, stage);
    // A named project is not checked for being archived, so its own board still lists its tasks.
    if (project) {
        tasks.removeIf([&](const PipelineTask& task) { return task.projectID != *project; });
        return tasks;
    }
    QSet<QUuid> archived;
    for (const Project& known : store.projects())
        if (known.isArchived())
            archived.insert(known.id);
    if (!archived.isEmpty())
        tasks.removeIf([&](const PipelineTask& task) { return archived.contains(task.projectID); });
    return tasks;
}

bool KanbanBoardModel::scrollsToReview(const ProjectStore& store, const std::optional<QUuid>& project)
{
    return !columnTasks(store, project, Stage::review).isEmpty();
}

PipelineTask KanbanBoardModel::newBlankTask(const QUuid& projectID)
{
    PipelineTask task;
    task.projectID = projectID;
    return task;
}

std::optional<QUuid> KanbanBoardModel::newTaskProject(const ProjectStore& store)
{
    if (store.projects().isEmpty())
        return std::nullopt;
    return store.projects().first().id;
}

QString KanbanBoardModel::dragText(const PipelineTask& task)
{
    return UuidText::upper(task.id);
}

QList<QUuid> KanbanBoardModel::droppedIds(const QString& text)
{
    // The pair stands first in the pattern so that it counts as one break and not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QList<QUuid> ids;
    for (const QString& line : text.split(lineBreak))
        if (const auto id = UuidText::parse(line.trimmed()))
            ids.append(*id);
    return ids;
}

void KanbanBoardModel::drop(ProjectStore& store, const QString& text, Stage stage)
{
    // An id that occurs twice in the text is moved twice.
    for (const QUuid& id : droppedIds(text))
        store.move(id, stage);
}
