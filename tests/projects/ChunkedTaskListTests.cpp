/*
 * Checks that ChunkedTaskList keeps a flat task list and its division into chunks in agreement
 * through every kind of change. Each data row gives a start size and a change. The test copies
 * list and chunks, applies the change, then compares the joined chunks with the new list and the
 * kept copies with each other.
 */
#include "TestRegistry.h"
#include "projects/ChunkedTaskList.h"

#include <QTest>

namespace {
// Start sizes are given in multiples of this length, so the rows stay on the chunk borders if the
// length changes.
constexpr qsizetype kChunk = ChunkedTaskList::kChunkLength;

QList<PipelineTask> numbered(qsizetype count)
{
    QList<PipelineTask> out;
    for (qsizetype i = 0; i < count; ++i) {
        PipelineTask task;
        // The title is the task's original index, which lets the removal rows choose tasks by
        // number.
        task.title = QString::number(i);
        out.append(task);
    }
    return out;
}

// The tasks of the chunks in order, as one list.
QList<PipelineTask> joined(const ChunkedTaskList::Chunks& chunks)
{
    QList<PipelineTask> out;
    for (const auto& chunk : chunks)
        out += chunk;
    return out;
}

using Change = std::function<void(ChunkedTaskList&)>;
}

class ChunkedTaskListTests : public QObject {
    Q_OBJECT
private slots:
    // After any change the chunks hold the list in order, and chunks kept from before still hold
    // the list as it was then, as a snapshot being written needs.
    void chunksFollowTheListAndKeptChunksStay_data()
    {
        QTest::addColumn<qsizetype>("start");
        QTest::addColumn<Change>("change");
        // There is no chunk yet, so append has to create the first one.
        QTest::newRow("append to an empty list") << qsizetype(0) << Change([](ChunkedTaskList& t) { t.append({}); });
        // The only chunk is exactly full, so the new task needs a second one.
        QTest::newRow("append into a full chunk") << kChunk << Change([](ChunkedTaskList& t) { t.append({}); });
        QTest::newRow("append to a chunk with room") << kChunk + 3 << Change([](ChunkedTaskList& t) { t.append({}); });
        QTest::newRow("replace in the first chunk") << 2 * kChunk + 5 << Change([](ChunkedTaskList& t) {
            PipelineTask task = t.list().at(7);
            task.title = "neu";
            t.replace(7, task);
        });
        // The last index is 2 * kChunk + 4, which is place 4 in the third chunk.
        QTest::newRow("replace the last task") << 2 * kChunk + 5 << Change([](ChunkedTaskList& t) {
            PipelineTask task = t.list().last();
            task.title = "neu";
            t.replace(t.list().size() - 1, task);
        });
        // Every hundredth task goes, so the chunks shrink by removals at scattered places.
        QTest::newRow("remove across chunks") << 3 * kChunk << Change([](ChunkedTaskList& t) {
            t.removeIf([](const PipelineTask& task) { return task.title.toInt() % 100 == 0; });
        });
        // Titles from kChunk to 2 * kChunk - 1 match, exactly the middle chunk. It has to
        // disappear, since no empty chunk may remain.
        QTest::newRow("remove a whole chunk") << 3 * kChunk << Change([](ChunkedTaskList& t) {
            t.removeIf([](const PipelineTask& task) { return task.title.toInt() / kChunk == 1; });
        });
        QTest::newRow("remove by an id inside the list") << kChunk + 9 << Change([](ChunkedTaskList& t) {
            // The id is a reference into the list being changed. Removal must not move another
            // task into that place while the predicate still runs, or it would match the wrong id.
            const QUuid& id = t.list().at(5).id;
            t.removeIf([&id](const PipelineTask& task) { return task.id == id; });
        });
        QTest::newRow("remove nothing") << kChunk + 1 << Change([](ChunkedTaskList& t) {
            t.removeIf([](const PipelineTask&) { return false; });
        });
        QTest::newRow("replace after removing") << 2 * kChunk << Change([](ChunkedTaskList& t) {
            // Half of the first chunk goes, leaving about one and a half chunks of tasks. Unless
            // the chunks are refilled, dividing an index by kChunk no longer finds the right one,
            // which the replace below depends on.
            t.removeIf([](const PipelineTask& task) { return task.title.toInt() < kChunk / 2; });
            PipelineTask task = t.list().at(kChunk);
            task.title = "neu";
            t.replace(kChunk, task);
            t.append({});
        });
        QTest::newRow("assign anew") << kChunk + 1 << Change([](ChunkedTaskList& t) { t.assign(numbered(5)); });
    }

    void chunksFollowTheListAndKeptChunksStay()
    {
        QFETCH(qsizetype, start);
        QFETCH(Change, change);
        ChunkedTaskList tasks;
        tasks.assign(numbered(start));
        const QList<PipelineTask> before = tasks.list();
        // These copies may share their data with the list, so every change has to detach before it
        // writes.
        const ChunkedTaskList::Chunks kept = tasks.chunks();

        change(tasks);

        QCOMPARE(joined(tasks.chunks()), tasks.list());
        QCOMPARE(joined(kept), before);
        // Chunks may be shorter than the full length, but none may be empty or longer.
        for (const auto& chunk : tasks.chunks())
            QVERIFY(!chunk.isEmpty() && chunk.size() <= kChunk);
    }

    void indexOfFindsById()
    {
        ChunkedTaskList tasks;
        tasks.assign(numbered(kChunk + 2));
        // The task lies in the second chunk, and the result is its index in the whole list, not in
        // the chunk.
        QCOMPARE(tasks.indexOf(tasks.list().at(kChunk + 1).id), kChunk + 1);
        QCOMPARE(tasks.indexOf(QUuid::createUuid()), qsizetype(-1));
    }
};

NUBRIK_TEST(ChunkedTaskListTests);
#include "ChunkedTaskListTests.moc"
