/*
 * Checks when Autopilot may accept a build step on the user's behalf and what follows from it.
 * `build` brings a stored project to the point where one step waits in review; `proceed` then
 * either accepts it, reports it and starts the next step, or returns false and changes nothing.
 * Results are read back from the shared store, since the task values held by a test are copies.
 * The rig collects the notices, and `init` gives each row a fresh store.
 */
#include "LifecycleRig.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "projects/Autopilot.h"

#include <QTest>

namespace {
ProjectStore& store()
{
    return ProjectStore::shared();
}

// A web project with its four build steps; `inReview` is put into review.
Project build(std::optional<bool> autopilot, BuildStep inReview)
{
    Project project = LifecycleRig::project("Bäckerei Sonne");
    project.autopilot = autopilot;
    store().updateProject(project);
    const QList<PipelineTask> steps = store().createSteps(project);
    // Finishes only the steps ahead of the wanted one. For `pages` these are structure and design,
    // and polish stays where `createSteps` put it; for `structure` nothing is moved.
    for (const auto& step : steps) {
        if (BuildSteps::position(*step.step) < BuildSteps::position(inReview))
            store().move(step.id, Stage::done);
    }
    store().move(store().stepTask(project, inReview)->id, Stage::review);
    // Returns the project as the store holds it now, not the local value from before the steps
    // were created.
    return *store().project(project.id);
}
}

class AutopilotTests : public QObject {
    Q_OBJECT
    LifecycleRig rig;

private slots:
    // The tests count notices from zero, so they rely on this call leaving none behind from the
    // row before.
    void init() { rig.freshStore(); }
    void cleanupTestCase() { rig.unwire(); }

    void acceptsCleanTextAndPageSteps_data()
    {
        QTest::addColumn<BuildStep>("step");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::newRow("structure") << BuildStep::structure
                                   << "Bäckerei Sonne: Stufe 1: Struktur und Texte automatisch abgenommen"
                                   << "Weiter mit Design-Richtung";
        QTest::newRow("pages") << BuildStep::pages << "Bäckerei Sonne: Stufe 3: Seiten bauen automatisch abgenommen"
                               << "Weiter mit Feinschliff";
    }
    void acceptsCleanTextAndPageSteps()
    {
        QFETCH(BuildStep, step);
        QFETCH(QString, title);
        QFETCH(QString, body);
        const Project project = build(true, step);
        const PipelineTask task = *store().stepTask(project, step);

        // Asks first without acting. An unset last argument must not stand in the way of
        // accepting.
        QVERIFY(Autopilot::mayAccept(task, project, false, std::nullopt));
        QVERIFY(Autopilot::proceed(task, project, false, false));
        // `task` still says review after the call; the new stage and the comment are found only in
        // the stored task.
        const PipelineTask accepted = LifecycleRig::stored(task);
        QCOMPARE(accepted.stage, Stage::done);
        QCOMPARE(accepted.comments->last().text, QString("Autopilot: Prüfungen sauber, automatisch abgenommen."));
        QCOMPARE(rig.r.notices.size(), 1);
        QCOMPARE(rig.r.notices.first().title, title);
        QCOMPARE(rig.r.notices.first().body, body);
        QVERIFY(!rig.r.notices.first().sound);
        // The following step starts; the user decides it.
        QCOMPARE(store().stepTask(project, *BuildSteps::next(step))->stage, Stage::running);
    }

    void leavesEverythingElseToTheUser_data()
    {
        QTest::addColumn<std::optional<bool>>("autopilot");
        QTest::addColumn<BuildStep>("step");
        QTest::addColumn<bool>("errors");
        QTest::addColumn<bool>("sentBack");
        // Design and polish stay with the user even with autopilot on and no errors; the rows
        // below use acceptable steps and change one other condition each.
        QTest::newRow("design") << std::optional(true) << BuildStep::design << false << false;
        QTest::newRow("polish") << std::optional(true) << BuildStep::polish << false << false;
        // A project that never chose is treated like one with autopilot off.
        QTest::newRow("autopilot missing") << std::optional<bool>() << BuildStep::structure << false << false;
        QTest::newRow("autopilot off") << std::optional(false) << BuildStep::pages << false << false;
        QTest::newRow("errors found") << std::optional(true) << BuildStep::structure << true << false;
        QTest::newRow("sent back meanwhile") << std::optional(true) << BuildStep::pages << false << true;
    }
    void leavesEverythingElseToTheUser()
    {
        QFETCH(std::optional<bool>, autopilot);
        QFETCH(BuildStep, step);
        QFETCH(bool, errors);
        QFETCH(bool, sentBack);
        const Project project = build(autopilot, step);
        const PipelineTask task = *store().stepTask(project, step);
        if (sentBack)
            store().move(task.id, Stage::running);
        // Taken after the possible move to running, so the comparison below shows what `proceed`
        // did and not what the test did itself.
        const PipelineTask before = LifecycleRig::stored(task);

        // The copy passed in may be stale; the stored task decides.
        QVERIFY(!Autopilot::proceed(task, project, errors, true));
        QCOMPARE(LifecycleRig::stored(task), before);
        QVERIFY(rig.r.notices.isEmpty());
    }

    void neverAcceptsATaskWithoutStep()
    {
        Project project = LifecycleRig::project();
        project.autopilot = true;
        store().updateProject(project);
        // In review, autopilot on, no errors: the missing build step is the one reason left to
        // refuse.
        const PipelineTask task = LifecycleRig::addTask(project, "Logo tauschen", Stage::review);
        QVERIFY(!Autopilot::mayAccept(task, project, false, true));
        QVERIFY(!Autopilot::proceed(task, project, false, true));
        QCOMPARE(LifecycleRig::stored(task).stage, Stage::review);
    }
};

NUBRIK_TEST(AutopilotTests);
#include "AutopilotTests.moc"
