#include "TestRegistry.h"
#include "projects/ProjectRegistry.h"

#include <QTest>

namespace {
using RegistryChange = std::function<void(ProjectRegistry&, const Project&, const PipelineTask&)>;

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
        QTest::newRow("add a task") << RegistryChange([](ProjectRegistry& r, const Project& p, const PipelineTask&) {
            r.addTask(taskOf(p));
        }) << 1;
        QTest::newRow("add several tasks") << RegistryChange([](ProjectRegistry& r, const Project& p, const PipelineTask&) {
            r.addTasks({taskOf(p), taskOf(p), taskOf(p)});
        }) << 1;
        QTest::newRow("update a task") << RegistryChange([](ProjectRegistry& r, const Project&, const PipelineTask& t) {
            PipelineTask changed = t;
            changed.title = "Impressum";
            r.update(changed);
        }) << 1;
        QTest::newRow("update an unknown task") << RegistryChange([](ProjectRegistry& r, const Project& p, const PipelineTask&) {
            r.update(taskOf(p));
        }) << 0;
        QTest::newRow("register a new folder") << RegistryChange([](ProjectRegistry& r, const Project&, const PipelineTask&) {
            QVERIFY(r.registerProject("Neu", "/home/anna/neu", "").second);
        }) << 1;
        QTest::newRow("register a known folder") << RegistryChange([](ProjectRegistry& r, const Project& p, const PipelineTask&) {
            QCOMPARE(r.registerProject("Anders", p.path + "/", "").first.id, p.id);
        }) << 0;
        QTest::newRow("update an unknown project") << RegistryChange([](ProjectRegistry& r, const Project&, const PipelineTask&) {
            QVERIFY(!r.updateProject(Project{}));
        }) << 0;
        QTest::newRow("remove a project with its tasks") << RegistryChange([](ProjectRegistry& r, const Project& p, const PipelineTask&) {
            r.removeProject(p);
            QVERIFY(r.tasks().isEmpty());
        }) << 1;
        QTest::newRow("assign what a load read") << RegistryChange([](ProjectRegistry& r, const Project& p, const PipelineTask&) {
            r.assign({{p}, {}});
        }) << 0;
    }
    void aChangeTellsOnceAndANoChangeNever()
    {
        QFETCH(RegistryChange, change);
        QFETCH(int, tells);
        int told = 0;
        ProjectRegistry registry([&told] { ++told; });
        Project project;
        project.name = "Kunde";
        project.path = "/home/anna/kunde";
        const PipelineTask task = taskOf(project);
        registry.assign({{project}, {task}});
        change(registry, project, task);
        QCOMPARE(told, tells);
    }
};

NUBRIK_TEST(ProjectRegistryTests);
#include "ProjectRegistryTests.moc"
