#include "RegistryEncoder.h"
#include "core/JsonWriter.h"

#include <QJsonArray>
#include <QtConcurrent>
#include <optional>

namespace {
// Tasks stand in the "tasks" array of the top object: two levels deep.
constexpr int kTaskDepth = 2;
const QByteArray kTaskIndent = QByteArray("\n") + QByteArray(kTaskDepth * 2, ' ');

QByteArray taskObject(const PipelineTask& task)
{
    return JsonWriter::write(task.toJson(), {true, true}, kTaskDepth);
}
}

QByteArray RegistryEncoder::Written::taskBytes(qsizetype index) const
{
    const qsizetype begin = index == 0 ? 0 : ends[index - 1] + 1; // past the ","
    return bytes.sliced(begin, ends[index] - begin);
}

QByteArray RegistryEncoder::encode(const QList<Project>& projects, const ChunkedTaskList::Chunks& chunks)
{
    QHash<const PipelineTask*, const Written*> byData;
    for (const Written& before : last)
        byData.insert(before.tasks.constData(), &before);
    std::vector<std::optional<Written>> next(size_t(chunks.size()));
    QList<qsizetype> changed;
    for (qsizetype i = 0; i < chunks.size(); ++i) {
        const Written* same = byData.value(chunks[i].constData());
        if (same && same->tasks.size() == chunks[i].size())
            next[size_t(i)] = *same;
        else
            changed.append(i);
    }
    // A registry read from disk changes every chunk at once: those go on all cores.
    QtConcurrent::blockingMap(changed, [&](qsizetype i) { next[size_t(i)] = written(chunks[i], earlierNear(i)); });

    QJsonArray projectArray;
    for (const auto& project : projects)
        projectArray.append(project.toJson());
    QByteArray out = "{\n  \"projects\" : " + JsonWriter::write(projectArray, {true, true}, 1) + ",\n  \"tasks\" : [";
    qsizetype size = out.size() + 8;
    for (const auto& chunk : next)
        size += chunk->bytes.size() + 1;
    out.reserve(size);
    bool first = true;
    for (const auto& chunk : next) {
        if (chunk->bytes.isEmpty())
            continue;
        if (!first)
            out += ',';
        first = false;
        out += chunk->bytes;
    }
    out += first ? "]\n}" : "\n  ]\n}";

    last.clear();
    for (auto& chunk : next)
        last.push_back(std::move(*chunk));
    return out;
}

// The tasks written last time in the chunk that stood at `index`, and in the one after it
// (a chunk removed before it moves it up). Chunks never trade tasks otherwise, so a task
// found nowhere near is new and looking further would only cost a pass over every task.
QHash<QUuid, RegistryEncoder::Place> RegistryEncoder::earlierNear(qsizetype index) const
{
    QHash<QUuid, Place> places;
    for (size_t at = size_t(index); at < last.size() && at <= size_t(index) + 1; ++at)
        for (qsizetype i = 0; i < last[at].tasks.size(); ++i)
            places.insert(last[at].tasks[i].id, {&last[at], i});
    return places;
}

RegistryEncoder::Written RegistryEncoder::written(const QList<PipelineTask>& chunk,
                                                  const QHash<QUuid, Place>& earlier) const
{
    Written out{chunk, {}, {}};
    for (qsizetype i = 0; i < chunk.size(); ++i) {
        if (i > 0)
            out.bytes += ',';
        const auto place = earlier.constFind(chunk[i].id);
        // Equal in every field, so its bytes are the same: ids alone could repeat in a damaged file.
        if (place != earlier.cend() && place->chunk->tasks[place->index] == chunk[i])
            out.bytes += place->chunk->taskBytes(place->index);
        else
            out.bytes += kTaskIndent + taskObject(chunk[i]);
        out.ends.append(out.bytes.size());
    }
    return out;
}
