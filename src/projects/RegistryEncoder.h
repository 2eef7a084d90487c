#pragma once
#include "projects/ChunkedTaskList.h"
#include "records/Project.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <vector>

// Makes the bytes of projects.json exactly as one pretty write of the whole registry would,
// but keeps what it wrote for each chunk of tasks: a chunk still sharing the data it had last
// time is copied as bytes, and in a chunk that changed, each task equal to one written last
// time too. A save after one change then encodes one task instead of every task. Holding the
// chunks it wrote makes the store copy a chunk on its next change to it, never in place.
// Not thread-safe: one encoder serves one store's saves, one at a time (the serial writer).
class RegistryEncoder {
public:
    QByteArray encode(const QList<Project>& projects, const ChunkedTaskList::Chunks& chunks);

private:
    struct Written {
        QList<PipelineTask> tasks;
        QByteArray bytes;          // each task as "\n" + indent + its object, separated by ","
        QList<qsizetype> ends;     // where each task's bytes end
        QByteArray taskBytes(qsizetype index) const;
    };
    struct Place {
        const Written* chunk;
        qsizetype index;
    };

    Written written(const QList<PipelineTask>& chunk, const QHash<QUuid, Place>& earlier) const;
    QHash<QUuid, Place> earlierNear(qsizetype index) const;

    std::vector<Written> last;
};
