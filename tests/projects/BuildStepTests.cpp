/*
 * Checks the four build steps and the tasks ProjectStore makes from them. createSteps adds the
 * tasks that are missing and returns all four in step order, and nextStep picks the one that may
 * start, judged by the stages of the steps before it. Each test works on the shared store after a
 * fresh home and a reload.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "projects/ProjectStore.h"

#include <QSignalSpy>
#include <QTest>

namespace {
ProjectStore& store()
{
    return ProjectStore::shared();
}

QStringList titles(const QList<PipelineTask>& tasks)
{
    QStringList out;
    for (const auto& task : tasks)
        out.append(task.title);
    return out;
}
}

class BuildStepTests : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        TestEnv::freshHome();
        store().reload();
    }

    void stepFacts()
    {
        QCOMPARE(BuildSteps::taskTitle(BuildStep::pages), "Stufe 3: Seiten bauen");
        QCOMPARE(BuildSteps::next(BuildStep::design), std::optional(BuildStep::pages));
        // The last step has no successor, which callers must handle as an empty optional.
        QCOMPARE(BuildSteps::next(BuildStep::polish), std::nullopt);
        QVERIFY(!BuildSteps::hasSite(BuildStep::design) && BuildSteps::hasSite(BuildStep::polish));
        // Raw values have to match exactly, so the capital letter yields no step.
        QCOMPARE(fromRaw<BuildStep>("Pages"), std::nullopt);
        const QList<int> lineBreaks{11, 7, 8, 5};
        for (const BuildStep step : allCases<BuildStep>()) {
            const QString text = BuildSteps::instructions(step);
            // Positions start at 1 and the list at 0. The pages step has position 3 and so expects
            // lineBreaks[2], which is 8.
            QCOMPARE(text.count('\n'), lineBreaks[BuildSteps::position(step) - 1]);
            // The last line holds the completion rule, so the text must not end with a line break.
            QVERIFY(text.section('\n', -1).startsWith("Fertig, wenn: "));
        }
    }

    void createStepsOnceInOrder()
    {
        const auto project = store().addProject("Shop", "/shop", "");
        const auto steps = store().createSteps(project);
        QCOMPARE(titles(steps), QStringList({"Stufe 1: Struktur und Texte", "Stufe 2: Design-Richtung",
                                             "Stufe 3: Seiten bauen", "Stufe 4: Feinschliff"}));
        for (qsizetype i = 0; i < steps.size(); ++i) {
            QCOMPARE(steps[i].stage, Stage::ready);
            QCOMPARE(steps[i].step, allCases<BuildStep>()[i]);
            QCOMPARE(steps[i].details, BuildSteps::instructions(*steps[i].step));
            QVERIFY(!steps[i].useWorktree && steps[i].feedback.isEmpty() && !steps[i].comments);
            // Creation times lie 10 ms apart in step order, so sorting by them keeps the steps in
            // sequence.
            if (i > 0)
                QCOMPARE(steps[i - 1].created.msecsTo(steps[i].created), 10);
        }
        QVERIFY(!TestEnv::readBytes(ProjectStore::fileURL()).isEmpty());

        // The spy is attached after the first createSteps, so it counts only the repeated call.
        // That call adds no tasks but still signals one change.
        QSignalSpy saved(&store(), &ProjectStore::changed);
        QCOMPARE(store().createSteps(project), steps);
        QCOMPARE(store().tasks().size(), 4);
        QCOMPARE(saved.size(), 1);
    }

    void createStepsRefillsAMissingStep()
    {
        const auto project = store().addProject("Shop", "/shop", "");
        auto steps = store().createSteps(project);
        store().move(steps[0].id, Stage::done);
        // Step 1 is done and step 2 is gone, so the next call has to keep the first and create
        // only the second.
        store().remove(steps[1].id);
        const QDateTime before = QDateTime::currentDateTimeUtc();
        steps = store().createSteps(project);
        QCOMPARE(steps.size(), 4);
        QCOMPARE(steps[0].stage, Stage::done);
        QCOMPARE(steps[1].stage, Stage::ready);
        // The refilled step is dated at least 20 ms after the call began, which fits 10 ms per
        // position for position 2.
        QVERIFY(steps[1].created >= before.addMSecs(20));
        // The new task goes to the end of the store's list, although createSteps returns it in
        // second place.
        QCOMPARE(store().tasks().last().id, steps[1].id);
    }

    void nextStep_data()
    {
        QTest::addColumn<QList<int>>("stages");
        QTest::addColumn<int>("expected");
        // Stage per step (-1: no task); the expected step position, 0 for none.
        const int none = -1, backlog = int(Stage::backlog), ready = int(Stage::ready), running = int(Stage::running),
                  review = int(Stage::review), done = int(Stage::done);
        // Each of these rows can be read from the left: the first step that is not done decides.
        // Here that is step 2, and it is ready.
        QTest::newRow("design after done structure") << QList<int>{done, ready, ready, ready} << 2;
        // A step in review is not done yet, so nothing after it may start.
        QTest::newRow("structure in review blocks") << QList<int>{review, ready, ready, ready} << 0;
        QTest::newRow("design running blocks") << QList<int>{done, running, ready, ready} << 0;
        QTest::newRow("all done") << QList<int>{done, done, done, done} << 0;
        QTest::newRow("no step tasks") << QList<int>{none, none, none, none} << 0;
        // Steps without a task do not block, and a step in the backlog can be next, so the result
        // is position 3.
        QTest::newRow("only pages in backlog") << QList<int>{none, none, backlog, none} << 3;
    }
    void nextStep()
    {
        QFETCH(QList<int>, stages);
        QFETCH(int, expected);
        const auto project = store().addProject("Shop", "/shop", "");
        const auto steps = store().createSteps(project);
        // The returned list is a copy, so removing tasks from the store does not shift its
        // indices.
        for (qsizetype i = 0; i < steps.size(); ++i) {
            if (stages[i] < 0)
                store().remove(steps[i].id);
            else
                store().move(steps[i].id, Stage(stages[i]));
        }
        const auto next = store().nextStep(project);
        // Positions start at 1, which leaves 0 free to stand for no next step.
        QCOMPARE(next ? BuildSteps::position(*next->step) : 0, expected);
    }
};

NUBRIK_TEST(BuildStepTests);
#include "BuildStepTests.moc"
