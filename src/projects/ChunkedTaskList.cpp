/*
 * Applies each change to both the flat list and the chunks, which must hold the same tasks in the
 * same order.
 */
#include "ChunkedTaskList.h"

#include <algorithm>

void ChunkedTaskList::assign(const QList<PipelineTask>& all)
{
    tasks = all;
    shared.clear();
    // 600 tasks give chunks of 256, 256 and 88.
    for (qsizetype first = 0; first < all.size(); first += kChunkLength)
        shared.append(all.mid(first, kChunkLength));
}

void ChunkedTaskList::assign(const Chunks& chunks)
{
    shared = chunks;
    tasks.clear();
    for (const auto& chunk : chunks)
        tasks.append(chunk);
}

void ChunkedTaskList::append(const PipelineTask& task)
{
    tasks.append(task);
    if (shared.isEmpty() || shared.constLast().size() >= kChunkLength)
        shared.append(QList<PipelineTask>());
    shared.last().append(task);
}

qsizetype ChunkedTaskList::indexOf(const QUuid& id) const
{
    const auto it = std::find_if(tasks.cbegin(), tasks.cend(), [&id](const PipelineTask& task) { return task.id == id; });
    return it == tasks.cend() ? -1 : it - tasks.cbegin();
}

void ChunkedTaskList::replace(qsizetype index, const PipelineTask& task)
{
    tasks[index] = task;
    // Removals can leave short chunks, so the position is found by subtracting sizes, not by
    // division. `index` must be valid; the -1 of indexOf() is not.
    for (auto& chunk : shared) {
        if (index < chunk.size()) {
            chunk[index] = task;
            return;
        }
        index -= chunk.size();
    }
}
