/*
 * Covers how a task's agent is chosen, from the rules in AgentChoice to the chip, split button,
 * project toggle and hint that show them. A task's override wins over its project's main agent,
 * and that in turn over the standard in Defaults. Clicks go through the real widgets, and their
 * effect is read back from the store or from the starts the rig records. The rig is shared by all
 * tests, so each one begins with a fresh store.
 */
#include "../projects/LifecycleRig.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "runs/AgentChoice.h"
#include "agents/AgentEnv.h"
#include "agents/views/AgentCapsule.h"
#include "runs/views/AgentHintView.h"
#include "runs/views/HandoffSplitButton.h"
#include "runs/views/MainAgentToggle.h"
#include "runs/views/TaskAgentChip.h"
#include "ui/views/BrandPrimaryButton.h"
#include "core/AppEvents.h"
#include "ui/DashboardSelection.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QTest>

using Action = AgentChoice::MenuEntry::Action;
Q_DECLARE_METATYPE(Agent)
Q_DECLARE_METATYPE(std::optional<Agent>)

class AgentChoiceTests : public QObject {
    Q_OBJECT
    LifecycleRig rig;

    // Only `agents` are installed, as the controls' cached lookup knows it.
    void install(const QStringList& agents)
    {
        rig.wire(agents);
        // Both names are looked up, the missing one too, and only after wire(), so that the
        // answers belong to this set of agents.
        AgentEnv::find(QStringLiteral("claude"));
        AgentEnv::find(QStringLiteral("codex"));
    }

private slots:
    // Runs before each test and each data row, while the rig is unwired just once, after the last
    // test.
    void init() { rig.freshStore(); }
    void cleanupTestCase() { rig.unwire(); }

    // A flip clears an override that differs from the main agent; otherwise it pins the other
    // agent. An override equal to the main agent does not count as differing, so claude on claude
    // flips to codex and not to nothing.
    void chipFlips_data()
    {
        QTest::addColumn<Agent>("main");
        QTest::addColumn<std::optional<Agent>>("override");
        QTest::addColumn<std::optional<Agent>>("after");
        QTest::addColumn<bool>("differs");
        QTest::newRow("follows claude") << Agent::claude << std::optional<Agent>() << std::optional(Agent::codex) << false;
        QTest::newRow("differs") << Agent::claude << std::optional(Agent::codex) << std::optional<Agent>() << true;
        QTest::newRow("override equal to main") << Agent::claude << std::optional(Agent::claude)
                                                << std::optional(Agent::codex) << false;
        QTest::newRow("follows codex") << Agent::codex << std::optional<Agent>() << std::optional(Agent::claude) << false;
    }

    void chipFlips()
    {
        QFETCH(Agent, main);
        QFETCH(std::optional<Agent>, override);
        QFETCH(std::optional<Agent>, after);
        QFETCH(bool, differs);
        PipelineTask task = LifecycleRig::addTask(LifecycleRig::project("Kunde", main), "Seite", Stage::ready);
        // Set on the local copy only: differs() and flipped() have to go by the task they are
        // given, not by the stored one.
        task.agentOverride = override;
        QCOMPARE(AgentChoice::differs(task), differs);
        QCOMPARE(AgentChoice::flipped(task).agentOverride, after);
    }

    void chipClickStoresAndClearsTheOverride()
    {
        const PipelineTask task = LifecycleRig::addTask(LifecycleRig::project("Kunde", Agent::claude), "Seite", Stage::ready);
        TaskAgentChip chip(task);
        QCOMPARE(chip.text(), QStringLiteral("Claude"));
        QCOMPARE(chip.toolTip(), QStringLiteral("Haupt-KI des Projekts: Claude Code. Klick: nur diese Aufgabe an Codex."));
        QVERIFY(!chip.isChosen());
        chip.click();
        // The click changes the store and the chip's own task; the local task stays as it was. It
        // is therefore read back here and can serve further down as the task without an override.
        QCOMPARE(LifecycleRig::stored(task).agentOverride, std::optional(Agent::codex));
        QCOMPARE(chip.text(), QStringLiteral("Codex"));
        QVERIFY(chip.isChosen());
        QCOMPARE(chip.toolTip(),
                 QStringLiteral("Diese Aufgabe geht an Codex (abweichend vom Projekt). Klick: zurück zur Haupt-KI."));
        chip.click();
        QCOMPARE(LifecycleRig::stored(task).agentOverride, std::nullopt);

        // A reused chip shows whatever task it is given.
        PipelineTask other = task;
        other.agentOverride = Agent::codex;
        chip.setTask(other);
        QVERIFY(chip.isChosen());
        // The size hint has to follow the text, or a reused chip would keep the width of its
        // previous task.
        const QSize codexSize = chip.sizeHint();
        chip.setTask(task);
        QVERIFY(!chip.isChosen());
        QVERIFY(chip.sizeHint().width() > codexSize.width()); // "Claude" is one letter longer
    }

    void menuEntries_data()
    {
        QTest::addColumn<std::optional<Agent>>("override");
        QTest::addColumn<bool>("otherInstalled");
        QTest::addColumn<QStringList>("texts");
        // The empty text is an entry of its own, so the comparison also fixes where it stands in
        // the menu.
        QTest::newRow("plain") << std::optional<Agent>() << true
                               << QStringList{"Diesmal an Codex geben", "Für diese Aufgabe immer Codex", "",
                                              "Haupt-KI des Projekts ändern …"};
        // The override equals the main agent here, and the menu still offers to remove it: what
        // counts is that one is set, not that it differs. With codex missing, setting it up takes
        // the place of both entries that would use it.
        QTest::newRow("codex missing, pinned")
            << std::optional(Agent::claude) << false
            << QStringList{"Codex einrichten …", "Für diese Aufgabe wieder die Haupt-KI", "", "Haupt-KI des Projekts ändern …"};
    }

    void menuEntries()
    {
        QFETCH(std::optional<Agent>, override);
        QFETCH(bool, otherInstalled);
        QFETCH(QStringList, texts);
        PipelineTask task = LifecycleRig::addTask(LifecycleRig::project("Kunde", Agent::claude), "Seite", Stage::ready);
        task.agentOverride = override;
        QStringList shown;
        for (const AgentChoice::MenuEntry& entry : AgentChoice::menuEntries(task, otherInstalled))
            shown.append(entry.text);
        QCOMPARE(shown, texts);
    }

    void menuActionsPinUnpinAndOpenTheProject()
    {
        const Project project = LifecycleRig::project("Kunde", Agent::claude);
        const PipelineTask task = LifecycleRig::addTask(project, "Seite", Stage::ready);
        AgentChoice::perform(task, Action::pinOther);
        QCOMPARE(LifecycleRig::stored(task).agentOverride, std::optional(Agent::codex));
        // Takes the stored task, because the local one was read before the pin and has no override
        // to remove.
        AgentChoice::perform(LifecycleRig::stored(task), Action::unpin);
        QCOMPARE(LifecycleRig::stored(task).agentOverride, std::nullopt);
        AgentChoice::perform(task, Action::openProject);
        QCOMPARE(DashboardSelection::shared().item(), std::optional(SidebarItem::project(project.id)));
    }

    void missingAgentOpensTheAssistantAndStartsNothing()
    {
        install({"claude"});
        const PipelineTask task = LifecycleRig::addTask(LifecycleRig::project("Kunde", Agent::codex), "Seite", Stage::ready);
        // The spy must exist before the click, since it records only signals sent after it was
        // made.
        QSignalSpy setup(&AppEvents::shared(), &AppEvents::openSetupAssistant);
        HandoffSplitButton button(task, true);
        QCOMPARE(button.primaryButton()->text(), QStringLiteral("Codex einrichten"));
        button.primaryButton()->click();
        QCOMPARE(setup.size(), 1);
        QCOMPARE(setup[0][0].toString(), QStringLiteral("codex"));
        // The task has to stay ready and the rig must see neither a start nor a window: offering
        // the setup is all the click does.
        QCOMPARE(LifecycleRig::stored(task).stage, Stage::ready);
        QVERIFY(rig.r.starts.isEmpty() && rig.r.windows.isEmpty());

        // The other agent, once, leaves the override alone.
        QVERIFY(button.withShortcuts());
        button.setWithShortcuts(false);
        QVERIFY(!button.withShortcuts());
        // The project's agent is codex, so the other one is claude, which is installed and can
        // start.
        AgentChoice::perform(task, Action::startOther);
        QCOMPARE(LifecycleRig::stored(task).stage, Stage::running);
        QCOMPARE(LifecycleRig::stored(task).agentOverride, std::nullopt);
        QCOMPARE(rig.r.starts.size(), 1);
        QCOMPARE(rig.r.starts[0].agent, Agent::claude);
    }

    void primaryButtonStartsTheValidAgentAndFollowsSetTask()
    {
        install({"claude", "codex"});
        const PipelineTask task = LifecycleRig::addTask(LifecycleRig::project("Kunde", Agent::claude), "Seite", Stage::ready);
        PipelineTask pinned = task;
        // The pin is never stored, so the button's text can only come from the task passed to it.
        pinned.agentOverride = Agent::codex;
        HandoffSplitButton button(pinned, false);
        QCOMPARE(button.primaryButton()->text(), QStringLiteral("An Codex geben"));
        QCOMPARE(button.menuButton()->toolTip(),
                 QStringLiteral("Weitere Möglichkeiten: diesmal an Claude geben, Agent für diese Aufgabe festlegen"));
        button.setTask(task);
        // The same button now has to name and start the new task's agent; holding on to codex from
        // the constructor would show here and in the recorded start.
        QCOMPARE(button.primaryButton()->text(), QStringLiteral("An Claude geben"));
        QVERIFY(button.sizeHint().width() >= button.primaryButton()->sizeHint().width());
        button.primaryButton()->click();
        QCOMPARE(rig.r.starts.size(), 1);
        QCOMPARE(rig.r.starts[0].agent, Agent::claude);
    }

    void toggleShowsStandardUntilASegmentIsClicked()
    {
        // The project is created without an agent, so the toggle has to fall back to this setting
        // and show its note about the standard.
        Defaults::shared().set(kDefaultAgent, QStringLiteral("codex"));
        const Project project = LifecycleRig::project("Kunde");
        MainAgentToggle toggle(project.id);
        QVERIFY(toggle.segment(Agent::codex)->isChosen());
        QCOMPARE(toggle.segment(Agent::codex)->fillColor(), AgentChoice::chosenFill(Agent::codex));
        QVERIFY(!toggle.segment(Agent::claude)->isChosen());
        QVERIFY(!toggle.standardNote()->isHidden());
        QCOMPARE(toggle.segment(Agent::claude)->toolTip(), QStringLiteral("Alle Aufgaben dieses Projekts an Claude Code"));
        // Codex already looks chosen, but only by way of the standard. The click still has to
        // store it as the project's own agent, and that is what hides the note.
        toggle.segment(Agent::codex)->click();
        QCOMPARE(ProjectStore::shared().project(project.id)->agent, std::optional(Agent::codex));
        QVERIFY(toggle.standardNote()->isHidden());
        toggle.segment(Agent::claude)->click();
        QCOMPARE(ProjectStore::shared().project(project.id)->agent, std::optional(Agent::claude));
        QVERIFY(toggle.segment(Agent::claude)->isChosen());
    }

    // A project the store does not hold (the snapshot's demo) shows its main agent all the same.
    void toggleShowsAGivenProject_data()
    {
        QTest::addColumn<std::optional<Agent>>("own");
        QTest::addColumn<Agent>("chosen");
        QTest::newRow("the standard") << std::optional<Agent>() << Agent::codex;
        QTest::newRow("its own") << std::optional(Agent::claude) << Agent::claude;
    }
    void toggleShowsAGivenProject()
    {
        QFETCH(std::optional<Agent>, own);
        QFETCH(Agent, chosen);
        Defaults::shared().set(kDefaultAgent, QStringLiteral("codex"));
        Project demo;
        demo.name = QStringLiteral("yoga-retreat");
        demo.agent = own;
        // Makes sure the premise holds: if the store knew this project, the toggle could take its
        // agent from there.
        QVERIFY(!ProjectStore::shared().project(demo.id));
        MainAgentToggle toggle(demo);
        QVERIFY(toggle.segment(chosen)->isChosen());
        QVERIFY(!toggle.segment(other(chosen))->isChosen());
        // The note is hidden exactly when the project has an agent of its own.
        QCOMPARE(toggle.standardNote()->isHidden(), own.has_value());
    }

    void hintShowsOnlyWhenOnAndTakesNoSpaceWithout()
    {
        const PipelineTask plain = LifecycleRig::addTask(LifecycleRig::project("Kunde", Agent::claude), "Impressum", Stage::ready);
        PipelineTask photo = plain;
        // The title is the only difference between the two tasks, so the hint must come from its
        // wording.
        photo.title = QStringLiteral("Hero-Foto erzeugen");
        AgentHintView view(plain);
        QCOMPARE(view.hint(), std::nullopt);
        QCOMPARE(view.sizeHint(), QSize(0, 0));
        view.setTask(photo);
        QVERIFY(view.hint());
        QCOMPARE(view.button()->text(), QStringLiteral("Diesmal Codex"));
        QVERIFY(view.sizeHint().height() > 0);
        // No setTask() follows, so the view has to take the changed setting into account by
        // itself, for the hint as well as for its size.
        Defaults::shared().set(AgentSuggest::kEnabled, false);
        QCOMPARE(view.hint(), std::nullopt);
        QCOMPARE(view.sizeHint(), QSize(0, 0));
    }
};

NUBRIK_TEST(AgentChoiceTests);
#include "AgentChoiceTests.moc"
