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
    std::vector<std::optional<Written>> next(size_t(chunks.size()));
    QList<qsizetype> changed;
    for (qsizetype i = 0; i < chunks.size(); ++i) {
        Written same = reused(chunks[i]);
        if (same.ends.isEmpty() && !chunks[i].isEmpty())
            changed.append(i);
        else
            next[size_t(i)] = std::move(same);
    }
    if (!changed.isEmpty()) {
        const QHash<QUuid, Place> earlier = earlierTasks();
        // A registry read from disk changes every chunk at once: those go on all cores.
        QtConcurrent::blockingMap(changed, [&](qsizetype i) { next[size_t(i)] = written(chunks[i], earlier); });
    }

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

// The bytes of a chunk whose data is still what was written last time; none otherwise.
RegistryEncoder::Written RegistryEncoder::reused(const QList<PipelineTask>& chunk) const
{
    for (const Written& before : last)
        if (before.tasks.constData() == chunk.constData() && before.tasks.size() == chunk.size())
            return before;
    return {};
}

QHash<QUuid, RegistryEncoder::Place> RegistryEncoder::earlierTasks() const
{
    QHash<QUuid, Place> places;
    for (const Written& chunk : last)
        for (qsizetype i = 0; i < chunk.tasks.size(); ++i)
            places.insert(chunk.tasks[i].id, {&chunk, i});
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
