/*
 * Counts how often ProjectRegistry calls the function given to its constructor while one change is
 * made to it. A data row holds the change as a function together with the expected count; the test
 * seeds a fresh registry with a project and a task, applies the change and compares. Some rows
 * also check the result of the call itself.
 */
#include "TestRegistry.h"
#include "projects/ProjectRegistry.h"

#include <QTest>

namespace {
// A registry holding one project with one task.
struct Seeded {
    // A reference, so the change works on the registry whose calls are counted; project and task
    // are copies that a row may alter freely.
    ProjectRegistry& registry;
    Project project;
    PipelineTask task;
};
using RegistryChange = std::function<void(Seeded&)>;

PipelineTask taskOf(const Project& project)
{
    PipelineTask task;
    task.projectID = project.id;
    task.title = "Startseite";
    return task;
}
}

class ProjectRegistryTests : public QObject {
    Q_OBJECT
private slots:
    // The store saves whenever the registry tells a change: each change tells once (the build
    // steps too, added together), and one that finds nothing to change tells nothing.
    void aChangeTellsOnceAndANoChangeNever_data()
    {
        QTest::addColumn<RegistryChange>("change");
        QTest::addColumn<int>("tells");
        QTest::newRow("add a task") << RegistryChange([](Seeded& s) {
            s.registry.addTask(taskOf(s.project));
        }) << 1;
        QTest::newRow("add several tasks") << RegistryChange([](Seeded& s) {
            s.registry.addTasks({taskOf(s.project), taskOf(s.project), taskOf(s.project)});
        }) << 1;
        QTest::newRow("update a task") << RegistryChange([](Seeded& s) {
            // The changed copy keeps the id of the seeded task, which is how update() finds the
            // task to replace.
            PipelineTask changed = s.task;
            changed.title = "Impressum";
            s.registry.update(changed);
        }) << 1;
        QTest::newRow("update an unknown task") << RegistryChange([](Seeded& s) {
            s.registry.update(taskOf(s.project));
        }) << 0;
        QTest::newRow("register a new folder") << RegistryChange([](Seeded& s) {
            QVERIFY(s.registry.registerProject("Neu", "/home/anna/neu", "").second);
        }) << 1;
        // The trailing slash and the other name must not make this a new project: the folder
        // decides, and the registered project comes back with its id.
        QTest::newRow("register a known folder") << RegistryChange([](Seeded& s) {
            QCOMPARE(s.registry.registerProject("Anders", s.project.path + "/", "").first.id, s.project.id);
        }) << 0;
        QTest::newRow("update an unknown project") << RegistryChange([](Seeded& s) {
            QVERIFY(!s.registry.updateProject(Project{}));
        }) << 0;
        QTest::newRow("remove a project with its tasks") << RegistryChange([](Seeded& s) {
            s.registry.removeProject(s.project);
            QVERIFY(s.registry.tasks().isEmpty());
        }) << 1;
        QTest::newRow("assign what a load read") << RegistryChange([](Seeded& s) {
            s.registry.assign({{s.project}, {}});
        }) << 0;
    }
    void aChangeTellsOnceAndANoChangeNever()
    {
        QFETCH(RegistryChange, change);
        QFETCH(int, tells);
        // Declared before the registry, whose function refers to it. The count is not reset after
        // the seeding below, so that assign() must not tell either, or the rows would be one too
        // high.
        int told = 0;
        ProjectRegistry registry([&told] { ++told; });
        Project project;
        project.name = "Kunde";
        project.path = "/home/anna/kunde";
        const PipelineTask task = taskOf(project);
        registry.assign({{project}, {task}});
        Seeded seeded{registry, project, task};
        change(seeded);
        QCOMPARE(told, tells);
    }
};

NUBRIK_TEST(ProjectRegistryTests);
#include "ProjectRegistryTests.moc"
