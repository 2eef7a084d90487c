/*
 * Checks what FunnelBuild::finish() does once the files of a funnel are written: it registers the
 * project with its goal and tasks, updates favourites and recent folders, writes the brief into
 * CLAUDE.md and, if wanted, starts the agent. Each test goes through build(), which hands finish()
 * a made-up write result, so the list of written files can be chosen freely. The effects are read
 * from ProjectStore and Store, which init() sets up afresh for each test. The brief and the start
 * come later than the return of finish(), so those tests wait for them.
 */
#include "../projects/LifecycleRig.h"
#include "TestRegistry.h"
#include "funnel/model/FunnelBuild.h"
#include "ui/RecentFolders.h"
#include "sessions/Store.h"

#include <QTest>

namespace {
// Tells the task for a changed briefing apart from the regular steps and has to match the title
// that finish() gives it.
const QString kOpenChange = QStringLiteral("Geändertes Briefing einarbeiten");

// Leaves the type at its default, which is why the goals below begin with "Funnel (Freebie /
// Leadpage)". The folder is not set here; finish() gets it with the write result.
FunnelConfig funnel(const QString& outcome)
{
    FunnelConfig config;
    config.project.name = "Ruhe";
    config.content.outcome = outcome;
    config.content.offer = "Kurs";
    return config;
}

QList<PipelineTask> tasksOf(const Project& project)
{
    QList<PipelineTask> tasks;
    // The store keeps the tasks of all projects in one list.
    for (const PipelineTask& task : ProjectStore::shared().tasks())
        if (task.projectID == project.id)
            tasks.append(task);
    return tasks;
}
}

class FunnelBuildTests : public QObject {
    Q_OBJECT
    LifecycleRig rig;
    QString folder;

    // Whether "BRIEFING.md" is in written decides if finish() sees a changed briefing. The
    // returned project is a copy, so later changes in the store do not show in it.
    Project build(const FunnelConfig& config, const QStringList& written = {"BRIEFING.md"}, bool start = false)
    {
        FunnelBuild::finish(config, {folder, written, {}, std::nullopt}, start);
        return *ProjectStore::shared().projectForPath(folder);
    }

private slots:
    void init()
    {
        rig.freshStore();
        // An older favourite, so that the tests can see the new folder go in front of it.
        Store::shared().setFavorites({"/schon/da"});
        folder = TestEnv::home() + "/Funnels/ruhe";
        QVERIFY(QDir().mkpath(folder));
    }
    void cleanupTestCase() { rig.unwire(); }

    void firstBuildRegistersTheProjectWithItsSteps()
    {
        // Blanks and the line break around the outcome must not reach the goal.
        const Project project = build(funnel("  Mehr Ruhe im Alltag \n"));
        QCOMPARE(ProjectStore::shared().projects().size(), 1);
        QCOMPARE(project.goal, QString("Funnel (Freebie / Leadpage): Mehr Ruhe im Alltag"));
        QCOMPARE(project.kind, std::optional(ProjectKind::funnel));
        QCOMPARE(project.agent, std::optional(Agent::claude));
        QCOMPARE(project.offer, std::optional<QString>("Kurs"));
        const QList<PipelineTask> tasks = tasksOf(project);
        QCOMPARE(tasks.size(), 4);
        for (const PipelineTask& task : tasks)
            QCOMPARE(task.stage, Stage::ready);
        QCOMPARE(Store::shared().favorites(), (QStringList{folder, "/schon/da"}));
        // The parent folder is remembered, as the place where the next funnel could go, not the
        // project's own folder.
        QCOMPARE(RecentFolders::list().value(0), TestEnv::home() + "/Funnels");
        QVERIFY(rig.r.starts.isEmpty());

        // A second build of the same folder must add neither a project nor a favourite.
        build(funnel("Anders"));
        QCOMPARE(Store::shared().favorites(), (QStringList{folder, "/schon/da"}));
        QCOMPARE(ProjectStore::shared().projects().size(), 1);
    }

    void goalFollowsTheTextsUnlessRewritten_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("goal");
        const QString long200(200, 'a');
        QTest::newRow("rewritten goal stays") << "Mein eigenes Ziel" << "Neu" << "Mein eigenes Ziel";
        // The old goal has the built form, though for another type, so it counts as generated and
        // may be replaced. The row above lacks that form and stays.
        QTest::newRow("built goal is rebuilt") << "Funnel (Quiz): alt" << "Neu" << "Funnel (Freebie / Leadpage): Neu";
        // 200 characters are kept and " …" is added, so the 201st, the "b", drops out. The next
        // row has exactly 200 and stays whole.
        QTest::newRow("201 characters") << "" << long200 + "b" << "Funnel (Freebie / Leadpage): " + long200 + " …";
        QTest::newRow("200 characters") << "" << long200 << "Funnel (Freebie / Leadpage): " + long200;
        QTest::newRow("blank outcome takes the offer") << "" << " " << "Funnel (Freebie / Leadpage): Kurs";
    }
    void goalFollowsTheTextsUnlessRewritten()
    {
        QFETCH(QString, before);
        QFETCH(QString, outcome);
        QFETCH(QString, goal);
        // The project exists before the build, with the goal of the row. An empty goal is filled
        // like a generated one.
        ProjectStore::shared().addProject("Ruhe", folder, before);
        QCOMPARE(build(funnel(outcome)).goal, goal);
    }

    void rebuiltBriefingAsksOnceForItsChanges()
    {
        const Project project = build(funnel("Ruhe"));
        build(funnel("Ruhe")); // structure still ready: nothing to work in
        PipelineTask structure = *ProjectStore::shared().stepTask(project, BuildStep::structure);
        // Past ready, the structure step has already used the old briefing, so from here on a
        // rewritten briefing calls for a task.
        structure.stage = Stage::review;
        ProjectStore::shared().update(structure);
        build(funnel("Ruhe"), {"FUNNEL.md"}); // briefing kept
        build(funnel("Ruhe"));
        // The task from the build before is still open, so no second one is added.
        build(funnel("Ruhe"));
        const auto open = [&] {
            QList<PipelineTask> found;
            for (const PipelineTask& task : tasksOf(project))
                if (task.title == kOpenChange)
                    found.append(task);
            return found;
        };
        QCOMPARE(open().size(), 1);
        QCOMPARE(open().first().stage, Stage::ready);
        PipelineTask done = open().first();
        done.stage = Stage::done;
        ProjectStore::shared().update(done);
        build(funnel("Ruhe"));
        // The finished task still counts here; the new one is the second.
        QCOMPARE(open().size(), 2);
    }

    void startWaitsForTheBriefAndTheSessionQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("starts");
        // The answers are button positions: 1 starts a new session, 2 cancels.
        QTest::newRow("start anew") << 1 << 1;
        QTest::newRow("cancel") << 2 << 0;
    }
    void steckbriefReachesClaudeMdWithoutAStart()
    {
        build(funnel("Mehr Ruhe im Alltag"));
        // Waits, because the file is written after finish() has returned.
        QTRY_VERIFY(TestEnv::readText(folder + "/CLAUDE.md").contains("## Steckbrief"));
        QVERIFY(TestEnv::readText(folder + "/CLAUDE.md").contains("Funnel (Freebie / Leadpage): Mehr Ruhe im Alltag"));
        QVERIFY(rig.r.starts.isEmpty());
    }

    // The agent reads its Steckbrief from CLAUDE.md, so nothing starts before it is written.
    void startWaitsForTheBriefAndTheSessionQuestion()
    {
        QFETCH(int, answer);
        QFETCH(int, starts);
        // A live session in the same folder is what brings up the question.
        AgentSession* live = rig.addSession("s1", folder, Agent::claude);
        AgentRun::upcalls().liveSessions = [live] { return QList<AgentSession*>{live}; };
        int asked = 0;
        bool briefThere = false;
        AgentRun::upcalls().ask = [&](const AgentRun::Confirmation&) {
            ++asked;
            // Read at the moment of the question, which proves the order; a look at the file
            // afterwards could not.
            briefThere = TestEnv::readText(folder + "/CLAUDE.md").contains("## Steckbrief");
            return answer;
        };
        const Project project = build(funnel("Ruhe"), {"BRIEFING.md"}, true);
        QTRY_COMPARE(asked, 1);
        QVERIFY(briefThere);
        QCOMPARE(rig.r.starts.size(), starts);
        const PipelineTask structure = *ProjectStore::shared().stepTask(project, BuildStep::structure);
        // Only a real start moves the step to running. After a cancel it stays ready and can be
        // started later.
        QCOMPARE(structure.stage, starts ? Stage::running : Stage::ready);
        QCOMPARE(tasksOf(project).size(), 4);
    }

    void variantWithItsDesignSkipsTheDesignStep()
    {
        // All three parts of a design lie in the folder, so the design step is born done.
        for (const char* part : {"DESIGN.md", "tokens.css", "stil/muster.html"})
            TestEnv::writeFile(folder + "/" + part, "x");
        FunnelConfig config = funnel("Ruhe");
        config.depth = QMap<QString, QString>{{"familie", "/quelle"}, {"sparen", "1"}};
        const Project project = build(config);
        const PipelineTask design = *ProjectStore::shared().stepTask(project, BuildStep::design);
        QCOMPARE(design.stage, Stage::done);
        QCOMPARE(design.result, std::optional<QString>("Design aus dem Ausgangs-Funnel übernommen (DESIGN.md, tokens.css, stil/)."));
        // "sparen" set to "1" in the depth map becomes the project's saver flag, while autopilot,
        // without an entry, stays unset rather than false.
        QCOMPARE(project.saver, std::optional(true));
        QCOMPARE(project.autopilot, std::optional<bool>());
    }
};

NUBRIK_TEST(FunnelBuildTests);
#include "FunnelBuildTests.moc"
