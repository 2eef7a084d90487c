/*
 * Checks the step bar from stored tasks and project files to the effect of a click. Reading
 * gathers facts from the store and the folder, the bar is computed from these facts alone, and
 * acting on its next step changes the store or the dashboard selection. The first two tests feed
 * facts in by hand; the others go through the shared store, which the rig renews before each test.
 * Facts are a snapshot, so they are read again after every change that matters.
 */
#include "../projects/LifecycleRig.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "board/StepBarModel.h"
#include "projects/ProjectStore.h"
#include "ui/DashboardSelection.h"

#include <QTest>

namespace S = StepBarModel;

namespace {
// "done,ready,-,-": the stage of each build step's task, "-" where the step has none.
S::Steps steps(const QString& stages)
{
    S::Steps out;
    const QStringList words = stages.split(',');
    // The position of a word decides its build step, so the order of the enum's cases counts: in
    // "done,-,backlog,-" the third word belongs to the third step.
    const QList<BuildStep> all = allCases<BuildStep>();
    for (int i = 0; i < 4; ++i) {
        // The slot stays empty, which is how the bar sees a step without a task.
        if (words[i] == "-")
            continue;
        PipelineTask task;
        task.title = BuildSteps::taskTitle(all[i]);
        task.step = all[i];
        // The word must be the raw name of a stage, as the result is used without a check. The
        // text needs four words for the same reason.
        task.stage = *fromRaw<Stage>(words[i]);
        out[std::size_t(i)] = task;
    }
    return out;
}

// The bar's facts with the folder's files as they are now.
S::Facts readNow(const Project& project)
{
    return S::read(ProjectStore::shared(), project, S::readFiles(project.path));
}

// "amber subtle …": each chip's colour, "✓" after a done one.
QString chips(const S::Bar& bar)
{
    QStringList out;
    const auto describe = [](const S::Chip& chip) {
        static const QStringList tones{"lime", "amber", "subtle"};
        // The tone's number is the index into the list, so the names must keep the order of the
        // enum.
        return tones[int(chip.tone)] + (chip.done ? "✓" : "");
    };
    // The briefing comes first, so the text always has five words, one for the briefing and four
    // for the steps.
    out.append(describe(bar.briefing));
    for (const S::Chip& chip : bar.steps)
        out.append(describe(chip));
    return out.join(' ');
}
}

class StepBarModelTests : public QObject {
    Q_OBJECT
    LifecycleRig rig;

private slots:
    void init() { rig.freshStore(); }

    void chipsAndTheNextAction_data()
    {
        QTest::addColumn<bool>("briefing");
        QTest::addColumn<QString>("stages");
        QTest::addColumn<bool>("draftsWanted");
        QTest::addColumn<QString>("chips");
        QTest::addColumn<QString>("next");
        QTest::newRow("nothing yet") << false << "-,-,-,-" << false << "amber subtle subtle subtle subtle"
                                     << "Briefing ausfüllen";
        QTest::newRow("briefing, no steps") << true << "-,-,-,-" << false << "lime✓ subtle subtle subtle subtle"
                                            << "In 4 Stufen bauen";
        QTest::newRow("structure running") << true << "running,ready,ready,ready" << false
                                           << "lime✓ amber subtle subtle subtle" << "";
        // The waiting review outranks the missing briefing: the briefing chip is amber, yet no
        // button is offered.
        QTest::newRow("a review waits, even without briefing")
            << false << "review,ready,ready,ready" << false << "amber amber subtle subtle subtle" << "";
        // This row and the next differ only in the drafts flag, which alone decides between
        // choosing a design and starting step 2.
        QTest::newRow("design next, drafts wanted") << true << "done,ready,ready,ready" << true
                                                    << "lime✓ lime✓ subtle subtle subtle" << "Design-Richtung wählen";
        QTest::newRow("design next, no drafts") << true << "done,ready,ready,ready" << false
                                                << "lime✓ lime✓ subtle subtle subtle" << "Stufe 2 starten";
        QTest::newRow("all done") << true << "done,done,done,done" << false << "lime✓ lime✓ lime✓ lime✓ lime✓" << "";
        // Step 2 has no task, so step 3 is next. The drafts flag is set but has no effect, because
        // the design step is not the one to start.
        QTest::newRow("missing steps are skipped") << true << "done,-,backlog,-" << true
                                                   << "lime✓ lime✓ subtle subtle subtle" << "Stufe 3 starten";
        // Step 2 could start, but the missing briefing goes first.
        QTest::newRow("steps but no briefing") << false << "done,ready,ready,ready" << false
                                               << "amber lime✓ subtle subtle subtle" << "Briefing ausfüllen";
    }
    void chipsAndTheNextAction()
    {
        QFETCH(bool, briefing);
        QFETCH(QString, stages);
        QFETCH(bool, draftsWanted);
        QFETCH(QString, chips);
        QFETCH(QString, next);
        // The flags after the steps are briefing, builder and draftsWanted, in this order.
        const S::Bar bar = S::bar({steps(stages), briefing, false, draftsWanted});
        // The leading colons reach the helper function, which the fetched variable of the same
        // name hides.
        QCOMPARE(::chips(bar), chips);
        QCOMPARE(bar.next.label, next);
        QCOMPARE(bar.next.kind == S::Next::none, next.isEmpty());
    }

    void chipTitlesAndClicks()
    {
        const S::Steps given = steps("review,running,ready,-");
        const S::Bar bar = S::bar({given, false, true, false});
        QCOMPARE(bar.briefing.title, "Briefing");
        QCOMPARE(bar.briefing.click, S::Click::builder);
        // Same facts without the builder flag: that flag alone sends the click elsewhere.
        QCOMPARE(S::bar({given, false, false, false}).briefing.click, S::Click::briefing);
        QCOMPARE(bar.steps[0].title, "Struktur und Texte");
        QCOMPARE(bar.steps[0].click, S::Click::review);
        QCOMPARE(bar.steps[0].task, std::optional(given[0]->id));
        // The running step gets the ellipsis; the step in review above keeps its plain title.
        QCOMPARE(bar.steps[1].title, "Design-Richtung …");
        QCOMPARE(bar.steps[1].click, S::Click::run);
        QCOMPARE(bar.steps[3].title, "Feinschliff");
        QCOMPARE(bar.steps[3].click, S::Click::none);
        QVERIFY(!bar.steps[3].task);
        // A step in review holds every button back, also the briefing's.
        QCOMPARE(bar.next.kind, S::Next::none);
    }

    void readingAsksForDraftsOnlyBeforeTheDesignStep()
    {
        const Project shop = rig.project("shop");
        int asked = 0;
        // Counts the questions, so the test sees not just the answer but whether the hook was
        // called at all.
        ProjectStore::shared().upcalls.draftsWanted = [&](const Project&) {
            ++asked;
            return true;
        };
        const PipelineTask structure = rig.addTask(shop, "Stufe 1", Stage::ready, BuildStep::structure);
        rig.addTask(shop, "Stufe 2", Stage::ready, BuildStep::design);
        S::Facts facts = readNow(shop);
        QVERIFY(!facts.draftsWanted);
        // Structure is not done yet, so design is not next and the hook is left alone, though it
        // would say yes.
        QCOMPARE(asked, 0);
        QVERIFY(!facts.briefing && !facts.builder);
        QCOMPARE(facts.steps[0]->id, structure.id);
        QVERIFY(!facts.steps[2]);

        ProjectStore::shared().move(structure.id, Stage::done);
        TestEnv::writeFile(shop.path + "/BRIEFING.md", "# Briefing\n");
        facts = readNow(shop);
        QVERIFY(facts.draftsWanted && facts.briefing);
        // Still one after the second read: one question per read, and none from the first.
        QCOMPARE(asked, 1);

        ProjectStore::shared().upcalls.draftsWanted = nullptr;
        // With no hook set the answer is no, even though design is next.
        QVERIFY(!readNow(shop).draftsWanted);
    }

    void buildingInStepsMakesFourTasksAndStartsTheFirst()
    {
        const Project shop = rig.project("shop");
        TestEnv::writeFile(shop.path + "/BRIEFING.md", "# Briefing\n");
        const S::Bar bar = S::bar(readNow(shop));
        QCOMPARE(bar.next.kind, S::Next::buildInSteps);
        // The callback stands for opening the briefing. With BRIEFING.md in place it must not run.
        S::act(ProjectStore::shared(), shop, bar.next, [] { QFAIL("no briefing wanted"); });

        const S::Facts after = readNow(shop);
        for (const auto& step : after.steps)
            QVERIFY(step);
        QCOMPARE(after.steps[0]->stage, Stage::running);
        QCOMPARE(after.steps[1]->stage, Stage::ready);
        // Four tasks are made but just one run starts, and it belongs to the first step.
        QCOMPARE(rig.r.starts.size(), 1);
        QCOMPARE(rig.r.starts.first().options.taskID, std::optional(after.steps[0]->id));
    }

    void theOtherActions()
    {
        const Project shop = rig.project("shop");
        TestEnv::writeFile(shop.path + "/BRIEFING.md", "# Briefing\n");
        rig.addTask(shop, "Stufe 1", Stage::done, BuildStep::structure);
        const PipelineTask design = rig.addTask(shop, "Stufe 2", Stage::ready, BuildStep::design);

        // Choosing a design only points the dashboard at this project's drafts; the design task
        // itself must not start.
        S::act(ProjectStore::shared(), shop, {S::Next::chooseDesign, "Design-Richtung wählen", std::nullopt}, [] {});
        QCOMPARE(DashboardSelection::shared().draftsFor(), std::optional(shop.id));
        QVERIFY(rig.r.starts.isEmpty());

        // This time the action comes from the facts. Structure is done and no drafts are wanted,
        // so it starts step 2.
        S::act(ProjectStore::shared(), shop, S::bar(readNow(shop)).next, [] {});
        // The local task is a copy from before the start, so the stage is looked up in the store.
        QCOMPARE(LifecycleRig::stored(design).stage, Stage::running);

        int briefings = 0;
        S::act(ProjectStore::shared(), shop, {S::Next::fillBriefing, "Briefing ausfüllen", std::nullopt},
               [&] { ++briefings; });
        QCOMPARE(briefings, 1);
    }

    void theBriefingChipOpensTheBuilderOnlyWhenItsDocumentOpens()
    {
        const Project shop = rig.project("shop");
        // Sets a known selection first, so that the check below can tell that the click did not
        // move it.
        DashboardSelection::shared().setItem(SidebarItem(SidebarItem::Kind::start));
        // The document exists but is not valid JSON, so it cannot open and the click ends at the
        // briefing callback.
        TestEnv::writeFile(shop.path + "/funnel-builder.json", "{ kaputt");
        int briefings = 0;
        S::openBriefingChip(shop, S::bar(readNow(shop)).briefing.click, [&] { ++briefings; });
        QCOMPARE(briefings, 1);
        QCOMPARE(DashboardSelection::shared().item()->kind(), SidebarItem::Kind::start);

        S::openBriefingChip(shop, S::Click::briefing, [&] { ++briefings; });
        QCOMPARE(briefings, 2);
    }
};

// The .moc file is included below because the Q_OBJECT class is defined in this .cpp and not in a
// header.
NUBRIK_TEST(StepBarModelTests);
#include "StepBarModelTests.moc"
