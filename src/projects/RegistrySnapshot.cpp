/*
 * Converts the registry between its records and the JSON of projects.json. Reading goes from
 * decode to fromJson, which takes the projects on the calling thread and splits the tasks into
 * slices that run in parallel. Writing bytes does not pass through toJson: encode chunks the tasks
 * and gives them to a fresh RegistryEncoder.
 */
#include "projects/RegistrySnapshot.h"
#include "core/JsonReader.h"
#include "core/NubrikError.h"
#include "projects/BackgroundRelease.h"
#include "projects/RegistryEncoder.h"

#include <QJsonArray>
#include <QThread>
#include <QtConcurrent>
#include <algorithm>
#include <optional>

namespace {
// Chunks `code(first, last)` over slices of [0, count) on all cores and joins the results
// in order; an error thrown in any slice is thrown here. Registries of many thousand tasks
// load in a fraction of the time one thread needs.
template <typename Result, typename Code>
QList<Result> inSlices(qsizetype count, Code code)
{
    struct Slice {
        qsizetype first = 0;
        qsizetype last = 0;
        QList<Result> results;
        std::optional<NubrikError> error;
    };
    // Small lists stay in one slice, since starting threads would cost more than it saves: 100
    // tasks give 1 slice, 1000 give 3, and larger lists stop at the thread count.
    const qsizetype slices = std::clamp<qsizetype>(count / 256, 1, QThread::idealThreadCount());
    QList<Slice> work(slices);
    for (qsizetype i = 0; i < slices; ++i) {
        // Multiplying before dividing makes neighbouring slices meet without gap or overlap: 1000
        // tasks in 3 slices give 0–333, 333–666 and 666–1000.
        work[i].first = count * i / slices;
        work[i].last = count * (i + 1) / slices;
    }
    QtConcurrent::blockingMap(work, [&code](Slice& slice) {
        try {
            slice.results = code(slice.first, slice.last);
        } catch (const NubrikError& error) {
            // Kept in the slice so that the loop below throws the failure nearest the start of the
            // list, whichever thread failed first.
            slice.error = error;
        }
    });
    QList<Result> out;
    out.reserve(count);
    for (const auto& slice : work) {
        if (slice.error)
            throw *slice.error;
        out += slice.results;
    }
    return out;
}
}

QJsonObject RegistrySnapshot::toJson() const
{
    QJsonArray projectArray;
    for (const auto& project : projects)
        projectArray.append(project.toJson());
    QJsonArray taskArray;
    for (const auto& task : tasks)
        taskArray.append(task.toJson());
    return {{"projects", projectArray}, {"tasks", taskArray}};
}

RegistrySnapshot RegistrySnapshot::fromJson(const QJsonObject& json)
{
    const JsonReader r(json, QStringLiteral("projects.json"));
    RegistrySnapshot snapshot;
    snapshot.projects = r.objects("projects", Project::fromJson);
    const QJsonArray taskArray = r.array("tasks");
    // Several threads run this at once, so it may only read the captured array and reader; each
    // call fills its own list.
    snapshot.tasks = inSlices<PipelineTask>(taskArray.size(), [&](qsizetype first, qsizetype last) {
        QList<PipelineTask> out;
        out.reserve(last - first);
        for (qsizetype i = first; i < last; ++i) {
            const QJsonValue element = taskArray.at(i);
            if (!element.isObject())
                r.fail("tasks", QStringLiteral("Element ist kein Objekt"));
            out.append(PipelineTask::fromJson(element.toObject()));
        }
        return out;
    });
    return snapshot;
}

RegistrySnapshot RegistrySnapshot::decode(const QByteArray& bytes)
{
    QJsonObject json = JsonReader::parseObject(bytes, QStringLiteral("projects.json"));
    RegistrySnapshot snapshot = fromJson(json);
    // Handed over only after fromJson has finished reading it.
    releaseInBackground(std::move(json));
    return snapshot;
}

// The saves' own writer, without what it keeps between saves: one writer of the format.
QByteArray RegistrySnapshot::encode() const
{
    ChunkedTaskList chunked;
    chunked.assign(tasks);
    return RegistryEncoder().encode(projects, chunked.chunks());
}
