#pragma once
#include "records/PipelineTask.h"
#include "records/Stage.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

class ProjectStore;

// The rules of the Kanban board and the all-tasks page: which tasks a column lists, how wide the
// columns are, whether the board opens at "Zum Abnehmen", what a new task starts as, and what a
// drag carries and a drop moves. The widgets in board/views only show these and call them.
namespace KanbanBoardModel {

inline constexpr int kMinColumnWidth = 190;
inline constexpr int kPadding = 14;
inline constexpr int kSpacing = 12;

inline constexpr int kColumns = 5;

// How many whole columns of at least 190 the offered width shows side by side (1 to 5).
int columnsShown(int offeredWidth);
// The width that lets columnsShown() columns fill the offered width after padding and spacing,
// at least 190: the board never shows part of a column while it stands still.
int columnWidth(int offeredWidth);

// The column's tasks: of the project (all projects when none), newest `updated` first, ties in
// stored order. The all-projects board leaves out the tasks of archived projects.
QList<PipelineTask> columnTasks(const ProjectStore& store, const std::optional<QUuid>& project, Stage stage);

// Whether a board opening now scrolls to "Zum Abnehmen": its review column lists a task.
bool scrollsToReview(const ProjectStore& store, const std::optional<QUuid>& project);

// A task of that project that only the task editor stores: stage backlog, every optional empty.
PipelineTask newBlankTask(const QUuid& projectID);
// The project a new task of the all-tasks page starts in: the first of the store's list, archived
// or not; none without projects.
std::optional<QUuid> newTaskProject(const ProjectStore& store);

// What a card's drag carries: its id as the 36-character upper-case UUID.
QString dragText(const PipelineTask& task);
// The ids in a dropped text: one per line, trimmed; lines that are no UUID are skipped.
QList<QUuid> droppedIds(const QString& text);
// Moves every task named in the text to `stage`, in order, with a new `updated`; ids of tasks
// that no longer exist change nothing. Only moves: no agent starts, nothing is accepted.
void drop(ProjectStore& store, const QString& text, Stage stage);

}
