#pragma once
#include "records/PipelineTask.h"

#include <QList>

// The registry's tasks in their order, held twice over shared data: as one list for readers,
// and as runs of at most `kRunLength` tasks that snapshots share. Handing all tasks to the
// writer thread then costs one reference, and a change while that snapshot is being written
// copies only the run it touches instead of every task. Main thread only.
class TaskRuns {
public:
    using Runs = QList<QList<PipelineTask>>;
    static constexpr qsizetype kRunLength = 256;

    const QList<PipelineTask>& list() const { return tasks; }
    // A copy to keep while the list goes on changing; the runs in order hold every task.
    const Runs& runs() const { return shared; }
    // The tasks of `runs` in order, as one list.
    static QList<PipelineTask> joined(const Runs& runs);

    void assign(const QList<PipelineTask>& all);
    void append(const PipelineTask& task);
    // Index into `list()`, -1 when no task has that id.
    qsizetype indexOf(const QUuid& id) const;
    void replace(qsizetype index, const PipelineTask& task);
    template <typename Predicate>
    void removeIf(Predicate matches);

private:
    QList<PipelineTask> tasks;
    Runs shared;
};

template <typename Predicate>
void TaskRuns::removeIf(Predicate matches)
{
    // removeIf copies nothing where no task matches, so untouched runs stay shared. The runs
    // go first: a predicate may refer to a task of `list()`, which removing shifts.
    qsizetype removed = 0;
    for (auto& run : shared)
        removed += run.removeIf(matches);
    if (removed == 0)
        return;
    shared.removeIf([](const QList<PipelineTask>& run) { return run.isEmpty(); });
    tasks.removeIf(matches);
}
