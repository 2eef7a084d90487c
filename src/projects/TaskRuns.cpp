/*
 * Keeps the tasks both as one list and as consecutive runs, so a change has to reach `tasks` and
 * `shared` in the same order.
 */
#include "TaskRuns.h"

#include <algorithm>

QList<PipelineTask> TaskRuns::joined(const Runs& runs)
{
    QList<PipelineTask> out;
    qsizetype count = 0;
    for (const auto& run : runs)
        count += run.size();
    out.reserve(count);
    for (const auto& run : runs)
        out += run;
    return out;
}

void TaskRuns::assign(const QList<PipelineTask>& all)
{
    tasks = all;
    shared.clear();
    // The last run takes what is left: 600 tasks give runs of 256, 256 and 88.
    for (qsizetype first = 0; first < all.size(); first += kRunLength)
        shared.append(all.mid(first, kRunLength));
}

void TaskRuns::append(const PipelineTask& task)
{
    tasks.append(task);
    if (shared.isEmpty() || shared.constLast().size() >= kRunLength)
        shared.append(QList<PipelineTask>());
    shared.last().append(task);
}

qsizetype TaskRuns::indexOf(const QUuid& id) const
{
    const auto it = std::find_if(tasks.cbegin(), tasks.cend(), [&id](const PipelineTask& task) { return task.id == id; });
    return it == tasks.cend() ? -1 : it - tasks.cbegin();
}

void TaskRuns::replace(qsizetype index, const PipelineTask& task)
{
    tasks[index] = task;
    for (auto& run : shared) {
        // Removals can leave runs shorter than kRunLength, so the place is found by subtracting
        // sizes, not by dividing. With a full first run, index 300 becomes 44 in the second.
        if (index < run.size()) {
            run[index] = task;
            return;
        }
        index -= run.size();
    }
}
