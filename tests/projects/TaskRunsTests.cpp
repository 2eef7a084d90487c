/*
 * Checks that TaskRuns keeps its flat list and its runs in step through append, replace, remove
 * and assign. Each row fills the list, takes a copy of the runs, applies one change and then joins
 * both sets of runs to compare them with the list after and before it. The sizes are built from
 * kRunLength so that changes land at the borders between runs.
 */
#include "TestRegistry.h"
#include "projects/TaskRuns.h"

#include <QTest>

namespace {
constexpr qsizetype kRun = TaskRuns::kRunLength;

// The title is the task's starting position, which lets the predicates below pick tasks by number
// even after others are gone.
QList<PipelineTask> numbered(qsizetype count)
{
    QList<PipelineTask> out;
    for (qsizetype i = 0; i < count; ++i) {
        PipelineTask task;
        task.title = QString::number(i);
        out.append(task);
    }
    return out;
}

using Change = std::function<void(TaskRuns&)>;
}

class TaskRunsTests : public QObject {
    Q_OBJECT
private slots:
    // After any change the runs hold the list in order, and runs kept from before still hold
    // the list as it was then, as a snapshot being written needs.
    void runsFollowTheListAndKeptRunsStay_data()
    {
        QTest::addColumn<qsizetype>("start");
        QTest::addColumn<Change>("change");
        QTest::newRow("append to an empty list") << qsizetype(0) << Change([](TaskRuns& t) { t.append({}); });
        // With exactly kRun tasks the new one no longer fits and has to open another run.
        QTest::newRow("append into a full run") << kRun << Change([](TaskRuns& t) { t.append({}); });
        QTest::newRow("append to a run with room") << kRun + 3 << Change([](TaskRuns& t) { t.append({}); });
        QTest::newRow("replace in the first run") << 2 * kRun + 5 << Change([](TaskRuns& t) {
            PipelineTask task = t.list().at(7);
            task.title = "neu";
            t.replace(7, task);
        });
        QTest::newRow("replace the last task") << 2 * kRun + 5 << Change([](TaskRuns& t) {
            PipelineTask task = t.list().last();
            task.title = "neu";
            t.replace(t.list().size() - 1, task);
        });
        QTest::newRow("remove across runs") << 3 * kRun << Change([](TaskRuns& t) {
            t.removeIf([](const PipelineTask& task) { return task.title.toInt() % 100 == 0; });
        });
        QTest::newRow("remove a whole run") << 3 * kRun << Change([](TaskRuns& t) {
            // Integer division gives 1 for the titles kRun to 2 * kRun - 1, which is the middle
            // third of the list.
            t.removeIf([](const PipelineTask& task) { return task.title.toInt() / kRun == 1; });
        });
        QTest::newRow("remove by an id inside the list") << kRun + 9 << Change([](TaskRuns& t) {
            // This is a reference into the list being changed, not a copy. removeIf() must leave
            // that task readable until the predicate has been called for the last time.
            const QUuid& id = t.list().at(5).id;
            t.removeIf([&id](const PipelineTask& task) { return task.id == id; });
        });
        QTest::newRow("remove nothing") << kRun + 1 << Change([](TaskRuns& t) {
            t.removeIf([](const PipelineTask&) { return false; });
        });
        // Taking kRun / 2 tasks off the front shifts the rest, so index kRun now holds the title
        // kRun + kRun / 2. Code that finds the run by dividing the index would go wrong if the
        // first run were left short.
        QTest::newRow("replace after removing") << 2 * kRun << Change([](TaskRuns& t) {
            t.removeIf([](const PipelineTask& task) { return task.title.toInt() < kRun / 2; });
            PipelineTask task = t.list().at(kRun);
            task.title = "neu";
            t.replace(kRun, task);
            t.append({});
        });
        QTest::newRow("assign anew") << kRun + 1 << Change([](TaskRuns& t) { t.assign(numbered(5)); });
    }

    void runsFollowTheListAndKeptRunsStay()
    {
        QFETCH(qsizetype, start);
        QFETCH(Change, change);
        TaskRuns tasks;
        tasks.assign(numbered(start));
        const QList<PipelineTask> before = tasks.list();
        // Taken before the change and compared after it: a change that wrote into shared run data
        // in place would show up here.
        const TaskRuns::Runs kept = tasks.runs();

        change(tasks);

        QCOMPARE(TaskRuns::joined(tasks.runs()), tasks.list());
        QCOMPARE(TaskRuns::joined(kept), before);
        // A run that loses all its tasks has to be dropped, and none may grow past the limit. An
        // empty list passes with no runs at all.
        for (const auto& run : tasks.runs())
            QVERIFY(!run.isEmpty() && run.size() <= kRun);
    }

    void indexOfFindsById()
    {
        TaskRuns tasks;
        tasks.assign(numbered(kRun + 2));
        // The task lies beyond the first run, so the result must count from the start of the whole
        // list, not from the start of its run.
        QCOMPARE(tasks.indexOf(tasks.list().at(kRun + 1).id), kRun + 1);
        QCOMPARE(tasks.indexOf(QUuid::createUuid()), qsizetype(-1));
    }
};

NUBRIK_TEST(TaskRunsTests);
#include "TaskRunsTests.moc"
