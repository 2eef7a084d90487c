/*
 * Holds RegistryEncoder, which is fed the tasks in chunks, against a plain pretty write of the
 * whole snapshot. Each row fills a registry, encodes it once so that the encoder has something to
 * keep, applies a change and encodes again. The same encoder and registry live through the whole
 * row, since output left over from an earlier call is what the test hunts for.
 */
#include "TestRegistry.h"
#include "core/JsonWriter.h"
#include "projects/ChunkedTaskList.h"
#include "projects/ProjectStore.h"
#include "projects/RegistryEncoder.h"

#include <QSet>
#include <QTest>

namespace {
// Row sizes are multiples of this length plus a small rest, so they keep hitting chunk borders if
// the length changes.
constexpr qsizetype kChunk = ChunkedTaskList::kChunkLength;

// The titles carry quotes, a slash, a line break and non-ASCII characters, so that escaping is
// compared too. The rows that remove by id rely on each default-built task having an id of its
// own.
QList<PipelineTask> numbered(qsizetype count)
{
    QList<PipelineTask> out;
    for (qsizetype i = 0; i < count; ++i) {
        PipelineTask task;
        task.title = QStringLiteral("Aufgabe „%1“ / \"Zeile\"\n").arg(i);
        task.comments = QList<TaskComment>{{QDateTime::fromSecsSinceEpoch(1772356500 + i, Qt::UTC), Stage::backlog, "ok"}};
        out.append(task);
    }
    return out;
}

struct Registry {
    QList<Project> projects{Project{}};
    ChunkedTaskList tasks;
};

using Change = std::function<void(Registry&)>;

// Edits a copy and hands it back through replace(), so that the chunk list takes part in the
// change.
void retitle(Registry& r, qsizetype index, const QString& title)
{
    PipelineTask task = r.tasks.list().at(index);
    task.title = title;
    r.tasks.replace(index, task);
}
}

class RegistryEncoderTests : public QObject {
    Q_OBJECT
private slots:
    // An encoder that wrote the registry before a change writes, after it, the very bytes one
    // pretty write of the whole registry gives: nothing kept from before may show through.
    void writesWhatOneWholeWriteGives_data()
    {
        QTest::addColumn<qsizetype>("start");
        QTest::addColumn<Change>("change");
        QTest::newRow("nothing changed") << 2 * kChunk + 3 << Change([](Registry&) {});
        QTest::newRow("append") << kChunk << Change([](Registry& r) { r.tasks.append({}); });
        // Only a comment's text differs here; id and title stay equal, so a check of the outer
        // fields alone would miss it.
        QTest::newRow("change one field deep inside") << 2 * kChunk + 3 << Change([](Registry& r) {
            PipelineTask task = r.tasks.list().at(kChunk + 1);
            task.comments->first().text = "geändert";
            r.tasks.replace(kChunk + 1, task);
        });
        QTest::newRow("remove a whole chunk") << 3 * kChunk << Change([](Registry& r) {
            QSet<QUuid> second;
            for (const PipelineTask& task : r.tasks.list().mid(kChunk, kChunk))
                second.insert(task.id);
            r.tasks.removeIf([&second](const PipelineTask& task) { return second.contains(task.id); });
        });
        QTest::newRow("remove inside a chunk") << kChunk + 9 << Change([](Registry& r) {
            // The id is copied, because removeIf() changes the list it comes from.
            const QUuid id = r.tasks.list().at(5).id;
            r.tasks.removeIf([&id](const PipelineTask& task) { return task.id == id; });
        });
        QTest::newRow("remove every task") << kChunk + 1 << Change([](Registry& r) { r.tasks.removeIf([](const PipelineTask&) { return true; }); });
        QTest::newRow("read anew, equal values") << kChunk + 4 << Change([](Registry& r) {
            // Appending one by one gives the new list storage of its own. A plain copy of a QList
            // shares its data and could be recognised by that.
            QList<PipelineTask> copy;
            for (const PipelineTask& task : r.tasks.list())
                copy.append(task);
            r.tasks.assign(copy);
        });
        // Text kept under a task's id alone would mix up these two tasks: index 1 and index 2
        // share an id but end with different titles.
        QTest::newRow("one id twice, one of them changed") << qsizetype(4) << Change([](Registry& r) {
            QList<PipelineTask> all = r.tasks.list();
            all[2].id = all[1].id;
            r.tasks.assign(all);
            retitle(r, 2, "zweite");
        });
        QTest::newRow("only a project changed") << kChunk << Change([](Registry& r) { r.projects.first().name = "Neu"; });
        QTest::newRow("first tasks of an empty registry") << qsizetype(0) << Change([](Registry& r) { r.tasks.append({}); });
    }

    void writesWhatOneWholeWriteGives()
    {
        QFETCH(qsizetype, start);
        QFETCH(Change, change);
        Registry registry;
        registry.tasks.assign(numbered(start));
        RegistryEncoder encoder;
        // Captures the registry by reference, so each call writes its state at that moment, before
        // or after the change.
        const auto whole = [&registry] {
            return JsonWriter::pretty(ProjectStore::Snapshot{registry.projects, registry.tasks.list()}.toJson());
        };
        QCOMPARE(encoder.encode(registry.projects, registry.tasks.chunks()), whole());

        change(registry);

        QCOMPARE(encoder.encode(registry.projects, registry.tasks.chunks()), whole());
        // The repeated call finds nothing new and so checks what the encoder kept from the call
        // just before.
        QCOMPARE(encoder.encode(registry.projects, registry.tasks.chunks()), whole());
    }
};

NUBRIK_TEST(RegistryEncoderTests);
#include "RegistryEncoderTests.moc"
