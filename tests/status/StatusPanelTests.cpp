/*
 * Checks the rules behind the status panel, then the popup that shows it, against the process-wide
 * stores. Those singletons outlive a test, so both classes start with a fresh home, a reloaded
 * ProjectStore and no background runs. The first class calls the static rules of StatusPanelModel
 * or drives a model built on the store of a StoreKit; the second opens a StatusPopup and looks at
 * its widgets. Callbacks that a test replaces are static as well and capture its locals, so they
 * are reset before the test returns.
 */
#include "../sessions/StoreTestKit.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "status/StatusPanelModel.h"
#include "widget/VoiceBridge.h"
#include "status/views/StatusPanel.h"
#include "app/views/StatusPopup.h"
#include "core/AppEvents.h"
#include "ui/DashboardSelection.h"
#include "notch/InboxActions.h"
#include "projects/ProjectStore.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

// The data tables of QTest keep their columns by metatype, so the types given to addColumn and
// QFETCH are declared here, outside the namespace, before their first use.
Q_DECLARE_METATYPE(VoiceState::Kind)
Q_DECLARE_METATYPE(StatusPanelModel::VoiceControls)

namespace {
// Read once when the program starts. Ages counted back from it are exact against one another, so
// two projects made kDay ago have precisely the same creation time.
const QDateTime kNow = QDateTime::currentDateTimeUtc();
constexpr qint64 kHour = 3600;
constexpr qint64 kDay = 24 * kHour;

// The project is only a value: it is in no store until a test passes it to restore(), and no
// folder is made at its path. Tests that need one unknown to the store rely on this.
Project project(const QString& name, qint64 createdSecondsAgo, bool archived = false)
{
    Project made;
    made.name = name;
    made.path = TestEnv::home() + "/" + name;
    made.created = kNow.addSecs(-createdSecondsAgo);
    if (archived)
        made.archived = true;
    return made;
}

// Created and updated are the same moment, so a single age decides how recent the task is. The
// owner is linked by id alone and need not be in the store.
PipelineTask task(const Project& owner, qint64 updatedSecondsAgo, Stage stage = Stage::backlog, const QString& title = "t")
{
    PipelineTask made;
    made.projectID = owner.id;
    made.title = title;
    made.stage = stage;
    made.created = kNow.addSecs(-updatedSecondsAgo);
    made.updated = made.created;
    return made;
}

QStringList names(const QList<Project>& projects)
{
    QStringList out;
    for (const Project& each : projects)
        out.append(each.name);
    return out;
}

// Built by hand and not registered with BackgroundRuns::shared(), so it needs no cleaning up. The
// steps keep the order given, the last being the newest.
BackgroundRuns::RunPtr run(const QString& title, const QStringList& steps = {})
{
    auto made = std::make_shared<BackgroundRuns::Run>();
    made->id = QUuid::createUuid();
    made->title = title;
    made->started = kNow;
    for (const QString& text : steps) {
        BackgroundRunStep step;
        step.text = text;
        made->steps.append(step);
    }
    return made;
}

// Walks a copy of the list, because removeForSnapshot() changes the shared one and would pull it
// from under the loop.
void clearRuns()
{
    for (const BackgroundRuns::RunPtr& each : QList(BackgroundRuns::shared().runs()))
        BackgroundRuns::shared().removeForSnapshot(each);
}
}

// The rules of the status panel, without widgets.
class StatusPanelModelTests : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this before every test function and again for every data row. The home is
    // changed before the reload, so that the store does not read back what the previous test left.
    void init()
    {
        TestEnv::freshHome();
        ProjectStore::shared().reload();
        clearRuns();
    }

    void waitingCardSaysWhatWaits()
    {
        StoreKit kit;
        auto card = StatusPanelModel::waitingCard(*kit.store, ProjectStore::shared(), kNow);
        // With nothing waiting there is still a card, in its calm form: no highlight, no chevron
        // and an empty subtitle.
        QCOMPARE(card.title, QStringLiteral("Nichts wartet auf dich"));
        QCOMPARE(card.symbol, QStringLiteral("checkmark.circle"));
        QVERIFY(!card.highlight);
        QVERIFY(!card.chevron);
        QVERIFY(card.subtitle.isEmpty());

        // A permission request alone: counted, but no result to name.
        kit.event("s1", "PermissionRequest", {{"tool_name", "Bash"}});
        card = StatusPanelModel::waitingCard(*kit.store, ProjectStore::shared(), kNow);
        QCOMPARE(card.count, 1);
        QCOMPARE(card.title, QStringLiteral("1 warten auf dich"));
        QVERIFY(card.highlight && card.chevron);
        QVERIFY(card.subtitle.isEmpty());

        // Three requests: two cards, all three counted.
        kit.event("s2", "PermissionRequest", {{"tool_name", "Edit"}});
        // The request of s1 is still open, so s2 and s3 bring the number to three. approvals()
        // stops at two, hence the number in the title must not be taken from the size of that
        // list.
        kit.event("s3", "PermissionRequest", {{"tool_name", "Write"}});
        QCOMPARE(StatusPanelModel::approvals(*kit.store).size(), 2);
        QCOMPARE(StatusPanelModel::waitingCard(*kit.store, ProjectStore::shared(), kNow).title,
                 QStringLiteral("3 warten auf dich"));
    }

    void resultSubtitleNamesItsProject()
    {
        StoreKit kit;
        // This project never enters the store, so its name cannot be found. The result is still
        // shown, with an empty name before the colon.
        const Project gone = project("weg", kDay);
        ProjectStore::shared().addTask(task(gone, 60, Stage::review, "Impressum"));
        QCOMPARE(StatusPanelModel::waitingCard(*kit.store, ProjectStore::shared(), kNow).subtitle,
                 QStringLiteral(": Impressum"));
        const Project shop = ProjectStore::shared().addProject("Shop", TestEnv::home() + "/shop", "");
        // Two results wait from here on. The subtitle moves to the one in Shop, updated 30 seconds
        // ago against 60.
        ProjectStore::shared().addTask(task(shop, 30, Stage::review, "Startseite"));
        QCOMPARE(StatusPanelModel::waitingCard(*kit.store, ProjectStore::shared(), kNow).subtitle,
                 QStringLiteral("Shop: Startseite"));
    }

    void runsShowTheFirstThree()
    {
        // Five runs go in and the first three come out in the order given. A row shows the last
        // step of its run, here "schreibt" and not "liest"; a run without steps gets the text for
        // starting.
        const QList<BackgroundRuns::RunPtr> active{run("a"), run("b", {"liest", "schreibt"}), run("c"), run("d"), run("e")};
        const auto rows = StatusPanelModel::runRows(active);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].step, QStringLiteral("startet …"));
        QCOMPARE(rows[1].step, QStringLiteral("schreibt"));
        QCOMPARE(rows[2].title, QStringLiteral("c"));
    }

    void elapsedCountsUp_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("seconds") << qint64(5) << "0:05";
        // 760 seconds are 12 * 60 + 40. From an hour on a third part appears and the minutes get
        // two digits: 3723 is 3600 + 2 * 60 + 3, so 1:02:03.
        QTest::newRow("minutes") << qint64(760) << "12:40";
        QTest::newRow("hours") << qint64(3723) << "1:02:03";
        // If the start lies after the current time the difference is negative; it is shown as
        // zero, not with a minus sign.
        QTest::newRow("a clock behind") << qint64(-30) << "0:00";
    }

    void elapsedCountsUp()
    {
        QFETCH(qint64, seconds);
        // QTEST compares with the named column of the current row, so the expected value needs no
        // QFETCH.
        QTEST(StatusPanelModel::elapsed(kNow, kNow.addSecs(seconds)), "text");
    }

    void recentRanksByLastActivity_data()
    {
        QTest::addColumn<QList<Project>>("projects");
        QTest::addColumn<QList<PipelineTask>>("tasks");
        QTest::addColumn<QStringList>("order");
        const Project a = project("a", kDay), b = project("b", kDay);
        // Both were created at the same moment, so only a sort that keeps equal entries in place
        // gives this order reliably.
        QTest::newRow("equal activity keeps store order") << QList{a, b} << QList<PipelineTask>{} << QStringList{"a", "b"};
        const Project old = project("alt", 2 * kDay), young = project("neu", kDay);
        QTest::newRow("without tasks by creation") << QList{old, young} << QList<PipelineTask>{} << QStringList{"neu", "alt"};
        const Project busy = project("busy", 5 * kDay);
        // A project counts with the later of its creation and its last task: busy is five days
        // old, but its task is one hour old and beats the one day of neu.
        QTest::newRow("a task an hour ago beats yesterday's project")
            << QList{young, busy} << QList{task(busy, kHour)} << QStringList{"busy", "neu"};
        const Project archived = project("archiv", kDay, true);
        // The task of the archived project is a minute old and would win if it counted. What
        // remains is alt with two days against busy with three, from its task.
        QTest::newRow("archived projects and their tasks never count")
            << QList{old, archived, busy} << QList{task(archived, 60), task(busy, 3 * kDay)} << QStringList{"alt", "busy"};
        // The task is older than its own project, 10 days against 5, and cannot move it ahead of
        // neu with one day.
        QTest::newRow("an old task leaves the creation date")
            << QList{young, busy} << QList{task(busy, 10 * kDay)} << QStringList{"neu", "busy"};
    }

    void recentRanksByLastActivity()
    {
        QFETCH(QList<Project>, projects);
        QFETCH(QList<PipelineTask>, tasks);
        // Replaces the content of the store with the projects and tasks of this row, keeping the
        // order and dates that the ranking depends on.
        ProjectStore::shared().restore({projects, tasks});
        QTEST(names(StatusPanelModel::recent(ProjectStore::shared())), "order");
    }

    void ideasAreFiledTrimmedIntoTheChosenProject()
    {
        StoreKit kit;
        // The store has no project yet, so preselect() finds no target. An idea with text is then
        // still refused, since it could be filed nowhere.
        StatusPanelModel none(*kit.store);
        none.preselect();
        QVERIFY(!none.target());
        none.setIdea(QStringLiteral("Idee"));
        QVERIFY(!none.canSave() && !none.save());

        const Project old = project("alt", 2 * kDay), young = project("neu", kDay);
        ProjectStore::shared().restore({{old, young}, {}});
        StatusPanelModel model(*kit.store);
        model.preselect();
        // The first preselect() takes the most recently active project, here neu with one day
        // against two.
        QCOMPARE(model.target(), std::optional<QUuid>(young.id));
        model.setTarget(old.id);
        // A second preselect() must not override a choice already made; otherwise the user's idea
        // would land in another project.
        model.preselect();
        QCOMPARE(model.target(), std::optional<QUuid>(old.id));

        // White space alone counts as empty. The refused save changes nothing: the text stays as
        // typed and no task is added.
        model.setIdea(QStringLiteral(" \n "));
        QVERIFY(!model.canSave() && !model.save());
        QCOMPARE(model.idea(), QStringLiteral(" \n "));
        QCOMPARE(ProjectStore::shared().tasks().size(), 0);

        // Only the ends are trimmed; the spaces between the words stay in the title of the task.
        model.setIdea(QStringLiteral("  Newsletter im Fuß\n"));
        QVERIFY(model.save());
        QCOMPARE(ProjectStore::shared().tasks().size(), 1);
        QCOMPARE(ProjectStore::shared().tasks().last().title, QStringLiteral("Newsletter im Fuß"));
        QCOMPARE(ProjectStore::shared().tasks().last().projectID, old.id);
        QVERIFY(model.idea().isEmpty());
        // saved() is a passing state that a timer ends. The QTRY macro runs the event loop so the
        // timer can fire, and waits up to three times kSavedMs to allow for a slow machine.
        QVERIFY(model.saved());
        QTRY_VERIFY_WITH_TIMEOUT(!model.saved(), 3 * StatusPanelModel::kSavedMs);
    }

    void anIdeaForAProjectGoneMeanwhileIsKept()
    {
        StoreKit kit;
        const Project shop = project("shop", kDay);
        ProjectStore::shared().restore({{shop}, {}});
        StatusPanelModel model(*kit.store);
        model.preselect();
        // Archived after the model has chosen it, so a target is no proof that the project can
        // still take tasks. save() has to refuse and keep the text, or the idea would be lost.
        ProjectStore::shared().setArchived(shop, true);
        model.setIdea(QStringLiteral("Idee"));
        QVERIFY(!model.save());
        QCOMPARE(model.idea(), QStringLiteral("Idee"));
        QVERIFY(ProjectStore::shared().tasks().isEmpty());
    }

    void captureAppendsAfterOneSpace_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("result");
        // An empty field gets no leading space; the space is a separator between old and new text
        // only.
        QTest::newRow("empty field") << "" << "Hallo Welt";
        QTest::newRow("after text") << "Idee:" << "Idee: Hallo Welt";
    }

    void captureAppendsAfterOneSpace()
    {
        StoreKit kit;
        StatusPanelModel model(*kit.store);
        QFETCH(QString, field);
        model.setIdea(field);
        model.appendCapture(QStringLiteral("Hallo Welt"));
        QTEST(model.idea(), "result");
    }

    void voiceControlsFollowTheVoiceApp_data()
    {
        QTest::addColumn<VoiceState::Kind>("state");
        QTest::addColumn<StatusPanelModel::VoiceControls>("controls");
        QTest::addColumn<bool>("mic");
        QTest::addColumn<bool>("micWorks");
        using C = StatusPanelModel::VoiceControls;
        using K = VoiceState::Kind;
        // Only a missing voice app hides the microphone. When the app is off the button is shown
        // but disabled, and a problem leaves the full controls in reach.
        QTest::newRow("missing") << K::missing << C::none << false << false;
        QTest::newRow("off") << K::off << C::start << true << false;
        QTest::newRow("recording") << K::recording << C::finish << true << true;
        QTest::newRow("idle") << K::idle << C::full << true << true;
        QTest::newRow("problem") << K::problem << C::full << true << true;
    }

    void voiceControlsFollowTheVoiceApp()
    {
        QFETCH(VoiceState::Kind, state);
        const VoiceState voice{state, {}};
        QTEST(StatusPanelModel::voiceControls(voice), "controls");
        QTEST(StatusPanelModel::micShown(voice), "mic");
        QTEST(StatusPanelModel::micEnabled(voice), "micWorks");
    }

    void codexChipOnlyWithAPercentage()
    {
        RateLimits codex;
        QVERIFY(!StatusPanelModel::showsCodexChip(codex));
        codex.sevenDay = 12;
        QVERIFY(StatusPanelModel::showsCodexChip(codex));
        // Dropping the 12 lets fiveHour decide alone. A limit used to 0 percent is a known value,
        // not a missing one, so the check must ask whether there is a number and not whether it is
        // above zero.
        codex = {};
        codex.fiveHour = 0;
        QVERIFY(StatusPanelModel::showsCodexChip(codex));
    }

    void navigationClosesThePanelFirst()
    {
        StoreKit kit;
        StatusPanelModel model(*kit.store);
        QStringList order;
        connect(&model, &StatusPanelModel::closeRequested, this, [&] { order.append("close"); });
        // The selection is read at the moment the signal arrives, so the test also requires go()
        // to choose the sidebar item before it asks for the dashboard.
        const auto opened = connect(&AppEvents::shared(), &AppEvents::openDashboard, this, [&] {
            order.append(DashboardSelection::shared().item() == SidebarItem(SidebarItem::Kind::inbox) ? "inbox" : "other");
        });
        BackgroundRuns::RunPtr shown;
        InboxActions::upcalls().showRun = [&](const BackgroundRuns::RunPtr& run) {
            order.append("run");
            shown = run;
        };
        model.go(SidebarItem(SidebarItem::Kind::inbox));
        const auto working = run("a");
        model.showRun(working);
        // AppEvents and the upcalls live on after this test, while both lambdas refer to its
        // locals. They are detached before the comparisons, because a failing QCOMPARE returns at
        // once.
        disconnect(opened);
        InboxActions::upcalls().showRun = nullptr;
        QCOMPARE(order, (QStringList{"close", "inbox", "close", "run"}));
        QCOMPARE(shown, working);
    }

    // Paste and dictate act once the panel is gone, so the text lands in the user's window.
    void delayedVoiceActionsOutliveThePanel()
    {
        StoreKit kit;
        // A copy of the real seams, put back in the last line. The replacements below capture
        // locals by reference and must not be called after this function.
        const StatusPanelModel::VoiceSeams saved = StatusPanelModel::voiceSeams();
        QList<QStringList> sent;
        int launched = 0;
        VoiceState::Kind state = VoiceState::Kind::idle;
        StatusPanelModel::voiceSeams().send = [&](const QStringList& arguments) { sent.append(arguments); };
        StatusPanelModel::voiceSeams().launch = [&] { ++launched; };
        StatusPanelModel::voiceSeams().state = [&] { return VoiceState{state, {}}; };
        {
            // The block ends the model's life before the event loop runs again. Both calls have
            // asked for closing by then, but nothing is sent yet, so the pending actions must not
            // depend on the model.
            StatusPanelModel model(*kit.store);
            QSignalSpy closed(&model, &StatusPanelModel::closeRequested);
            model.pasteLastDictation();
            model.dictate();
            QCOMPARE(closed.count(), 2);
            QVERIFY(sent.isEmpty());
        }
        // Both commands arrive in the order of the calls, one argument list per command.
        QTRY_COMPARE(sent, (QList<QStringList>{{"paste-last"}, {"dictation", "toggle"}}));
        // The state seam reads this variable, so the assignment is enough to switch the voice app
        // off. Dictating then launches the app instead of sending a command, again after the
        // temporary model is gone.
        state = VoiceState::Kind::off;
        StatusPanelModel(*kit.store).dictate();
        QTRY_COMPARE(launched, 1);
        StatusPanelModel::voiceSeams() = saved;
    }
};

// The panel as the tray's left click shows it, offscreen.
class StatusPopupTests : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        TestEnv::freshHome();
        ProjectStore::shared().reload();
        clearRuns();
    }

    void aClickOpensAFreshPanelAndASecondClosesIt()
    {
        StoreKit kit;
        ProjectStore::shared().addProject("Shop", TestEnv::home() + "/shop", "");
        StatusPopup popup(*kit.store, [] { return QRect(200, 0, 22, 22); });
        popup.toggle();
        QVERIFY(popup.isOpen());
        QVERIFY(popup.panel()->isVisible());
        QCOMPARE(popup.panel()->width(), StatusPanelModel::kWidth);
        QVERIFY(popup.panel()->windowFlags().testFlag(Qt::Popup));
        // The voice app is watched only while the panel is open; both ways of closing it below
        // have to end the watching too.
        QVERIFY(VoiceBridge::shared().watching());
        // Typed into the real field, to show that the widget passes its text on to the model.
        QTest::keyClicks(popup.panel()->ideaField(), QStringLiteral("halb getippt"));
        QCOMPARE(popup.panel()->model().idea(), QStringLiteral("halb getippt"));

        popup.toggle();
        QVERIFY(!popup.isOpen());
        QVERIFY(!VoiceBridge::shared().watching());

        // Opening again starts afresh: the half-typed text is gone and a project is already
        // chosen. The panel is asked for anew instead of keeping a pointer from the first opening.
        popup.toggle();
        QVERIFY(popup.isOpen());
        QVERIFY(popup.panel()->ideaField()->text().isEmpty());
        QVERIFY(popup.panel()->model().target());
        // Navigating closes the popup through the model. The check follows without waiting, so the
        // closing has to happen within go().
        popup.panel()->model().go(SidebarItem(SidebarItem::Kind::settings));
        QVERIFY(!popup.isOpen());
        QVERIFY(!VoiceBridge::shared().watching());
    }

    // Without a project an idea has nowhere to go: the panel says so where the picker stands.
    void theIdeaNamesAMissingProject()
    {
        StoreKit kit;
        StatusPopup popup(*kit.store, [] { return QRect(200, 0, 22, 22); });
        popup.toggle();
        StatusPanel* panel = popup.panel();
        // The widgets are found by object name, which makes these names part of what the panel
        // must keep. Both pointers are used again after a project is added, so the panel has to
        // switch visibility, not rebuild the two.
        auto* hint = panel->findChild<QLabel*>("ideaNoProject");
        auto* picker = panel->findChild<QComboBox*>("ideaProject");
        QVERIFY(hint && picker);
        QVERIFY(hint->isVisible());
        QCOMPARE(hint->text(), QStringLiteral("Noch kein Projekt angelegt"));
        QVERIFY(!picker->isVisible());

        ProjectStore::shared().addProject("Shop", TestEnv::home() + "/shop", "");
        // The panel may learn of the new project through the event loop, hence the waiting check.
        // Once the picker shows, the hint must already be hidden, so that one is checked directly.
        QTRY_VERIFY(picker->isVisible());
        QVERIFY(!hint->isVisible());
        popup.toggle();
    }
};

// The classes carry Q_OBJECT inside a .cpp file, so their moc file is included at the end, after
// both definitions.
NUBRIK_TEST(StatusPanelModelTests);
NUBRIK_TEST(StatusPopupTests);
#include "StatusPanelTests.moc"
