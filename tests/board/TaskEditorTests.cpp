/*
 * Checks how a task is edited and saved, first on TaskEditorModel and then through the TaskEditor
 * sheet with simulated keys and clicks. The model works on its own copy of the task, and edits
 * reach the shared ProjectStore through save. For an existing task, save carries over what the
 * user changed and leaves the rest as the store has it by then; for a new one it adds the task.
 * The second constructor argument tells the two apart. The sheet tests repeat the main rules
 * through the widgets, which they find by object name, so those names have to stay stable.
 */
#include "BoardTestKit.h"
#include "TestRegistry.h"
#include "board/TaskEditorModel.h"
#include "board/views/TaskEditor.h"
#include "core/Defaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace BoardTestKit;

Q_DECLARE_METATYPE(std::optional<Agent>)

class TaskEditorTests : public QObject {
    Q_OBJECT
private slots:
    void init() { freshStore(); }

    void onlyATitleWithTextCanBeSaved_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("saves");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks and tabs") << " \t  " << false;
        // Blanks and tabs count as nothing, a line break does not. Using QString::trimmed for the
        // check would strip the break too and turn this row around.
        QTest::newRow("a line break is text") << " \n " << true;
        QTest::newRow("surrounded by blanks") << "  Titel  " << true;
    }
    void onlyATitleWithTextCanBeSaved()
    {
        QFETCH(QString, title);
        QFETCH(bool, saves);
        TaskEditorModel model(PipelineTask{}, true);
        model.task().title = title;
        QCOMPARE(model.canSave(), saves);
    }

    void aNewTaskIsStoredAsTypedWithoutRights()
    {
        const Project shop = addProject("shop");
        PipelineTask blank;
        blank.projectID = shop.id;
        TaskEditorModel model(blank, true);
        QCOMPARE(model.heading(), "Neue Aufgabe");
        QCOMPARE(model.saveLabel(), "Anlegen");
        model.task().title = "  Titel  ";
        // Picks a mode and goes back to the first entry, which means no mode. The detour must
        // leave no trace in the task or in the file.
        model.setMode(2);
        model.setMode(0);
        model.save(ProjectStore::shared());
        const PipelineTask stored = *ProjectStore::shared().task(blank.id);
        // canSave ignores the blanks around a title when judging it, but save stores them as
        // typed.
        QCOMPARE(stored.title, "  Titel  ");
        QCOMPARE(stored.created, blank.created);
        QVERIFY(!stored.permissionMode);
        // Reads the file itself: the key must be missing altogether, not written with an empty
        // value. This also needs save to have reached the disk by the time it returns.
        QVERIFY(!TestEnv::readText(ProjectStore::fileURL()).contains("permissionMode"));
    }

    void theRightsChoicesStoreTheirValues()
    {
        TaskEditorModel model(PipelineTask{}, false);
        QStringList values;
        for (int i = 0; i < TaskEditorModel::modes().size(); ++i) {
            model.setMode(i);
            values.append(model.task().permissionMode.value_or("<none>"));
            // Setting a mode and asking for its index must lead back to the same entry, or the
            // sheet would show another choice than the one stored.
            QCOMPARE(model.modeIndex(), i);
        }
        QCOMPARE(values, (QStringList{"<none>", "default", "plan", "auto"}));
    }

    void theProjectPickerNeedsTwoProjectsAndANewTask()
    {
        const Project shop = addProject("shop");
        PipelineTask blank;
        blank.projectID = shop.id;
        // With a single project there is nothing to choose from. This relies on the store being
        // empty before "shop" is added.
        QVERIFY(!TaskEditorModel(blank, true).showsProjectPicker(ProjectStore::shared()));
        addProject("blog");
        QVERIFY(TaskEditorModel(blank, true).showsProjectPicker(ProjectStore::shared()));
        // Two projects exist by now, so it is the flag for an existing task that hides the picker.
        QVERIFY(!TaskEditorModel(blank, false).showsProjectPicker(ProjectStore::shared()));
    }

    void theWorktreeToggleFollowsTheProjectsAgent_data()
    {
        QTest::addColumn<std::optional<Agent>>("projectAgent");
        QTest::addColumn<QString>("defaultAgent");
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("shown");
        // The task itself is set to claude in every row, so a hidden toggle here shows that the
        // project's agent is what counts.
        QTest::newRow("codex project, claude task") << std::optional(Agent::codex) << "claude" << true << false;
        QTest::newRow("claude project") << std::optional(Agent::claude) << "codex" << true << true;
        // A project without an agent of its own takes the default agent, and so does a project id
        // the store does not know, as in the last row.
        QTest::newRow("no agent, default codex") << std::optional<Agent>() << "codex" << true << false;
        QTest::newRow("no agent, default claude") << std::optional<Agent>() << "claude" << true << true;
        QTest::newRow("unknown project, default codex") << std::optional<Agent>() << "codex" << false << false;
    }
    void theWorktreeToggleFollowsTheProjectsAgent()
    {
        QFETCH(std::optional<Agent>, projectAgent);
        QFETCH(QString, defaultAgent);
        QFETCH(bool, known);
        QFETCH(bool, shown);
        Defaults::shared().set(kDefaultAgent, defaultAgent);
        const Project shop = addProject("shop", projectAgent);
        PipelineTask task;
        task.projectID = known ? shop.id : QUuid::createUuid();
        task.agent = Agent::claude;
        QCOMPARE(TaskEditorModel(task, false).showsWorktree(ProjectStore::shared()), shown);
    }

    void commentsAndResultShowOnlyWithContent()
    {
        PipelineTask task;
        // Both fields are present but empty, which must look the same as unset: no comment section
        // and no result title.
        task.comments = QList<TaskComment>{};
        task.result = "";
        TaskEditorModel empty(task, false);
        QVERIFY(!empty.showsComments());
        QVERIFY(!empty.resultTitle());
        task.addComment("Bitte größer");
        task.result = "Fertig gebaut";
        QVERIFY(TaskEditorModel(task, false).showsComments());
        Defaults::shared().set(kDefaultAgent, QStringLiteral("codex"));
        // The task has no agent yet, so the title names the default one. Once the task gets
        // claude, that wins although the default is still codex.
        QCOMPARE(TaskEditorModel(task, false).resultTitle(), "Letztes Ergebnis von Codex");
        task.agent = Agent::claude;
        QCOMPARE(TaskEditorModel(task, false).resultTitle(), "Letztes Ergebnis von Claude");
    }

    void aCommentLineNamesItsStageAndLocalDate()
    {
        TaskComment comment;
        comment.stage = Stage::review;
        // The line shows local time, so the expected day and hour are computed from it. Mid-month
        // at 09:05 UTC, a time zone can move the day (twelve hours behind UTC gives 21:05 on the
        // 15th) but not the month or year, so these can stand as fixed text.
        comment.date = QDateTime(QDate(2026, 12, 16), QTime(9, 5), Qt::UTC);
        const QDateTime local = comment.date.toLocalTime();
        // The locale is passed in, so the month name does not depend on the machine running the
        // test.
        const QString line = TaskEditorModel::commentLine(comment, QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(line, QString("Zum Abnehmen · %1. Dez. 2026, %2")
                           .arg(local.date().day())
                           .arg(local.time().toString("HH:mm")));
    }

    void cancelledEditsLeaveTheStoreAlone()
    {
        const Project shop = addProject("shop");
        const PipelineTask stored = addTask(shop, "alt", Stage::ready, 5);
        TaskEditorModel model(stored, false);
        model.task().title = "neu";
        // Compares the whole task, so a changed time stamp would be noticed as well as a changed
        // title.
        QCOMPARE(*ProjectStore::shared().task(stored.id), stored);
    }

    void savingAnUnchangedTaskStillBringsItToTheTop()
    {
        const Project shop = addProject("shop");
        const PipelineTask stored = addTask(shop, "alt", Stage::ready, 60);
        TaskEditorModel(stored, false).save(ProjectStore::shared());
        // The stored task is about an hour old. Saving sets the time to now, so it must move ahead
        // by more than 59 minutes; the missing minute is slack for the clock.
        QVERIFY(ProjectStore::shared().task(stored.id)->updated > stored.updated.addSecs(60 * 59));
    }

    // The agent handed the task in while the sheet was open: only the new title is the user's.
    void aSaveKeepsWhatTheAgentHandedInMeanwhile()
    {
        const Project shop = addProject("shop");
        PipelineTask opened = addTask(shop, "alt", Stage::running, 5);
        TaskEditorModel model(opened, false);
        model.task().title = "neuer Titel";
        // Copied from the task as it was opened, not from the model, so the agent's version still
        // carries the title "alt". Save has to combine both: the title from the model, everything
        // else from the store.
        PipelineTask handedIn = opened;
        handedIn.stage = Stage::review;
        handedIn.result = "Fertig gebaut";
        handedIn.sessionID = "s1";
        handedIn.addComment("Automatische Qualitätsprüfung: bestanden");
        ProjectStore::shared().update(handedIn);
        model.save(ProjectStore::shared());
        const PipelineTask saved = *ProjectStore::shared().task(opened.id);
        QCOMPARE(saved.title, "neuer Titel");
        QCOMPARE(saved.stage, Stage::review);
        QCOMPARE(saved.result, "Fertig gebaut");
        QCOMPARE(saved.sessionID, "s1");
        QCOMPARE(saved.comments->size(), 1);
    }

    void aSaveOfADeletedTaskWritesNothing()
    {
        const Project shop = addProject("shop");
        const PipelineTask opened = addTask(shop, "weg", Stage::ready);
        TaskEditorModel model(opened, false);
        model.task().title = "doch nicht";
        // The deleted task was the sole one in the store, so a save that put it back would leave
        // the list not empty.
        ProjectStore::shared().remove(opened.id);
        model.save(ProjectStore::shared());
        QVERIFY(ProjectStore::shared().tasks().isEmpty());
    }

    void theSheetCreatesATaskOnlyWithATitle()
    {
        const Project shop = addProject("shop");
        PipelineTask blank;
        blank.projectID = shop.id;
        TaskEditor editor(blank, true);
        editor.show();
        auto* save = editor.findChild<QPushButton*>("save");
        QCOMPARE(save->text(), "Anlegen");
        QVERIFY(!save->isEnabled());
        // findChild also finds hidden widgets, so null means the picker was not built at all. The
        // same goes for the two group boxes below.
        QVERIFY(!editor.findChild<QComboBox*>("project"));
        QVERIFY(!editor.findChild<QGroupBox*>("comments") && !editor.findChild<QGroupBox*>("result"));
        // Two blanks enable nothing. The next keys are added behind them, which makes the stored
        // title "  Titel  ".
        QTest::keyClicks(editor.findChild<QLineEdit*>("title"), "  ");
        QVERIFY(!save->isEnabled());
        QTest::keyClicks(editor.findChild<QLineEdit*>("title"), "Titel  ");
        QVERIFY(save->isEnabled());
        save->click();
        QCOMPARE(ProjectStore::shared().task(blank.id)->title, "  Titel  ");
    }

    void returnSavesAndEscapeCancels()
    {
        const Project shop = addProject("shop");
        QWidget host;
        host.show();
        PipelineTask first;
        first.projectID = shop.id;
        TaskEditor* editor = TaskEditor::open(first, true, &host);
        auto* title = editor->findChild<QLineEdit*>("title");
        QTest::keyClicks(title, "Per Eingabetaste");
        // The key goes to the title field, not to the button, so Return has to save from inside
        // the field.
        QTest::keyClick(title, Qt::Key_Return);
        QCOMPARE(ProjectStore::shared().task(first.id)->title, "Per Eingabetaste");

        PipelineTask second;
        second.projectID = shop.id;
        // Becomes null once the sheet is destroyed, which lets the test watch it close without
        // touching a dead pointer.
        QPointer<TaskEditor> cancelled = TaskEditor::open(second, true, &host);
        QTest::keyClicks(cancelled->findChild<QLineEdit*>("title"), "Verworfen");
        QTest::keyClick(cancelled->findChild<QLineEdit*>("title"), Qt::Key_Escape);
        // Keeps the event loop running while it waits, since the sheet may be deleted a little
        // after the key press.
        QTRY_VERIFY(!cancelled);
        QVERIFY(!ProjectStore::shared().task(second.id));
    }

    void theSheetPresetsTheCallersProjectAndFollowsItsAgent()
    {
        // Takes the first place in the picker, so the presets below cannot pass by simply showing
        // the first entry. The claude project is then at index 2.
        addProject("shop");
        const Project codex = addProject("codex-projekt", Agent::codex);
        const Project claude = addProject("claude-projekt", Agent::claude);
        PipelineTask blank;
        blank.projectID = codex.id;
        TaskEditor editor(blank, true);
        // A child of a window that is not shown is never visible, so without this the worktree
        // check after the project change could not succeed.
        editor.show();
        auto* picker = editor.findChild<QComboBox*>("project");
        QVERIFY(picker);
        QCOMPARE(picker->currentText(), "codex-projekt");
        auto* worktree = editor.findChild<QCheckBox*>("worktree");
        QVERIFY(!worktree->isVisible());
        picker->setCurrentIndex(2);
        QVERIFY(worktree->isVisible());
        QCOMPARE(editor.model().task().projectID, claude.id);
    }

    void theSheetSavesOnlyWhatTheUserChanged()
    {
        const Project shop = addProject("shop");
        const PipelineTask opened = addTask(shop, "alt", Stage::running, 5);
        TaskEditor editor(opened, false);
        editor.show();
        PipelineTask handedIn = opened;
        handedIn.stage = Stage::review;
        handedIn.result = "Fertig gebaut";
        ProjectStore::shared().update(handedIn);
        // setText sends textChanged but not textEdited, so the sheet must not depend on the latter
        // to notice a new title.
        editor.findChild<QLineEdit*>("title")->setText("neuer Titel");
        editor.findChild<QPushButton*>("save")->click();
        const PipelineTask saved = *ProjectStore::shared().task(opened.id);
        QCOMPARE(saved.title, "neuer Titel");
        QCOMPARE(saved.stage, Stage::review);
        QCOMPARE(saved.result, "Fertig gebaut");
    }
};

NUBRIK_TEST(TaskEditorTests);
#include "TaskEditorTests.moc"
