#pragma once
#include "records/PipelineTask.h"

#include <QList>

// The registry's tasks in their order, held twice over shared data: as one list for readers,
// and as chunks of at most `kChunkLength` tasks that snapshots share. Handing all tasks to the
// writer thread then costs one reference, and a change while that snapshot is being written
// copies only the chunk it touches instead of every task. Main thread only.
class ChunkedTaskList {
public:
    using Chunks = QList<QList<PipelineTask>>;
    static constexpr qsizetype kChunkLength = 256;

    const QList<PipelineTask>& list() const { return tasks; }
    // A copy to keep while the list goes on changing; the chunks in order hold every task.
    const Chunks& chunks() const { return shared; }

    void assign(const QList<PipelineTask>& all);
    // Takes the chunks of an earlier copy as they are.
    void assign(const Chunks& chunks);
    void append(const PipelineTask& task);
    // Index into `list()`, -1 when no task has that id.
    qsizetype indexOf(const QUuid& id) const;
    void replace(qsizetype index, const PipelineTask& task);
    template <typename Predicate>
    void removeIf(Predicate matches);

private:
    QList<PipelineTask> tasks;
    Chunks shared;
};

template <typename Predicate>
void ChunkedTaskList::removeIf(Predicate matches)
{
    // removeIf copies nothing where no task matches, so untouched chunks stay shared. The chunks
    // go first: a predicate may refer to a task of `list()`, which removing shifts.
    qsizetype removed = 0;
    for (auto& chunk : shared)
        removed += chunk.removeIf(matches);
    if (removed == 0)
        return;
    shared.removeIf([](const QList<PipelineTask>& chunk) { return chunk.isEmpty(); });
    tasks.removeIf(matches);
}
