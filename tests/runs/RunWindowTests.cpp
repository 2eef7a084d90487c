/*
 * Runs short shell scripts through the shared run store and compares the run window's widgets with
 * the state of the run behind them. A test starts a run with launch or finishedRun, shows it with
 * RunWindow::show and then reads the widgets through view() and detail(), which find nothing until
 * the window exists. The store, the list selection and the environment outlive a single test, so
 * init resets them and cleanup stops what still runs. The last two tests need no process: they
 * fill a Run by hand and put a step model on it.
 */
#include "BackgroundRunTestSupport.h"
#include "ShownText.h"
#include "TestRegistry.h"
#include "runs/RunListModel.h"
#include "runs/RunStepsModel.h"
#include "runs/RunWindowModel.h"
#include "runs/views/RunDetail.h"
#include "runs/views/RunWindow.h"
#include "runs/views/RunsView.h"
#include "runs/views/StepView.h"
#include "preview/views/PreviewWindow.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>

using RunPtr = BackgroundRuns::RunPtr;
using State = BackgroundRuns::State;
using Step = BackgroundRuns::Step;

namespace {
BackgroundRuns& runs()
{
    return BackgroundRuns::shared();
}

// Looks the view up anew on each call. The result is null as long as no window has been built, so
// a test calls RunWindow::show before it uses it.
RunsView* view()
{
    return RunWindow::window() ? RunWindow::window()->findChild<RunsView*>() : nullptr;
}

// Passes on the null of view(); the tests use the result unchecked and therefore depend on an
// earlier RunWindow::show.
RunDetail* detail()
{
    return view() ? view()->detail() : nullptr;
}

// The flag is read first because a run that ended earlier sends no further signal, and waiting for
// one would last the whole timeout. It is read again at the end for a run that is marked finished
// although the wait saw no signal.
bool ended(const RunPtr& run)
{
    QSignalSpy finished(&runs(), &BackgroundRuns::runFinished);
    return run->finished || finished.wait(kRunTimeout) || run->finished;
}

// A shell command that prints a recorded stream, so a run gets the agent's output without starting
// an agent. The quotes keep a path with spaces in one piece.
QString stream(const QString& name)
{
    return "cat '" + TestEnv::fixture("streams/" + name) + "'";
}

// The hints an empty reply field showed each time its viewport was painted.
class PaintedHints : public QObject {
public:
    // A QPlainTextEdit paints on its viewport, so the filter has to sit there; on the field itself
    // it would miss the painting of the hint.
    explicit PaintedHints(QPlainTextEdit* field) : field(field) { field->viewport()->installEventFilter(this); }
    QStringList hints;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // With text in the field the hint is not drawn, so such a paint says nothing about it and
        // is left out.
        if (event->type() == QEvent::Paint && field->toPlainText().isEmpty())
            hints.append(field->placeholderText());
        // Returning true would swallow the event, and the field would no longer paint itself.
        return false;
    }

private:
    // Not owned. Qt drops the filter when this object goes, so the field may live longer.
    QPlainTextEdit* field;
};
}

// The run window offscreen, built on the shared run store with real (short) shell runs and the
// fake claude; checks what it shows and what its controls call.
class RunWindowTests : public QObject {
    Q_OBJECT
    FakeLoginShell shell;
    RunsFixture fixture;
    // Where a follow-up's command line is recorded. Set in init after the fixture's reset, because
    // it lies in the test's home folder.
    QString argsFile;

    // The parameters put the session before the task, while the store's launch takes the task
    // first; the call below swaps them. The fixed title "Startseite bauen" is what the header is
    // later compared with.
    RunPtr launch(const QString& script, const std::optional<QString>& sessionID = std::nullopt,
                  const std::optional<QUuid>& taskID = std::nullopt, const QString& folder = {})
    {
        // The last part of the folder shows up in the header: the default gives "shop · Claude
        // Code · …".
        const QString where = folder.isEmpty() ? TestEnv::home() + "/shop" : folder;
        QDir().mkpath(where);
        return runs().launch(Agent::claude, where, "Startseite bauen", script, {}, taskID, sessionID);
    }

    // The default session "abc" makes the run one that can be answered. Passing std::nullopt
    // instead would block replies and resuming.
    RunPtr finishedRun(const std::optional<QString>& sessionID = QString("abc"),
                       const std::optional<QUuid>& taskID = std::nullopt, const QString& folder = {})
    {
        RunPtr run = launch(stream("claude-run.jsonl"), sessionID, taskID, folder);
        // QVERIFY leaves its function with a plain return, which does not compile in one that
        // returns a RunPtr. The lambda gives it a void function; a failure is still recorded, but
        // the run is returned all the same.
        [&] { QVERIFY(ended(run)); }();
        return run;
    }

    // Stopping changes the state at once, while the process ends a little later. Waiting for that
    // end keeps a run of this test from reaching into the next one.
    void stopAll()
    {
        for (const RunPtr& run : runs().active()) {
            runs().stop(run);
            QVERIFY(ended(run));
        }
    }

private slots:
    void initTestCase()
    {
        // The system folders stay in the path because the scripts call cat and sleep.
        shell.usePath({shell.folderWith({"claude", "codex"}), "/usr/bin", "/bin"});
        TestEnv::useFakeTools();
    }

    void init()
    {
        fixture.reset();
        // The selection sits in a shared model. Left over from the test before, it would keep
        // RunWindow::show() from picking the first run.
        RunListModel::shared().setSelected(std::nullopt);
        argsFile = TestEnv::home() + "/args.txt";
        qputenv("NUBRIK_FAKE_ARGS_FILE", argsFile.toUtf8());
        qputenv("NUBRIK_OPEN_LOG", (TestEnv::home() + "/open.log").toUtf8());
        // Cleared so that no value from outside the test stays in the environment.
        qunsetenv("NUBRIK_FAKE_STREAM");
        qunsetenv("NUBRIK_FAKE_SLEEP");
    }

    void cleanup() { stopAll(); }

    void withoutRunsTheWindowSaysSo()
    {
        RunWindow::show();
        QWidget* window = RunWindow::window();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), "Agenten-Verlauf");
        QCOMPARE(RunListModel::shared().selected(), std::nullopt);
        QVERIFY(view()->emptyText()->isVisible());
        QCOMPARE(view()->emptyText()->text(), "Noch keine Hintergrund-Läufe. Gib eine Aufgabe an Claude oder Codex – "
                                              "sie läuft dann hier, ohne Terminal.");
        QVERIFY(view()->placeholder()->isVisible());
        QCOMPARE(view()->placeholder()->text(), "Lauf auswählen");

        // Closing hides the window but keeps the object: showing it twice afterwards returns the
        // same pointer.
        window->close();
        RunWindow::show();
        RunWindow::show();
        QCOMPARE(RunWindow::window(), window);
        QVERIFY(window->isVisible());
        // window() alone could not reveal a second window, so the top-level widgets with this
        // title are counted.
        int titled = 0;
        for (const QWidget* each : QApplication::topLevelWidgets())
            titled += each->windowTitle() == "Agenten-Verlauf";
        QCOMPARE(titled, 1);
    }

    // Without an argument, show picks the first run when nothing is selected and otherwise keeps
    // the selection; with a run it selects that one. The newest run is listed first, so newer is
    // row 0 and older row 1.
    void showingSelectsRuns()
    {
        const RunPtr older = finishedRun();
        const RunPtr newer = finishedRun();
        RunWindow::show();
        QCOMPARE(RunListModel::shared().selected(), newer->id); // the first listed
        RunWindow::show(older);
        QCOMPARE(RunListModel::shared().selected(), older->id);
        RunWindow::show();
        QCOMPARE(RunListModel::shared().selected(), older->id); // kept
        QCOMPARE(detail()->run(), older);
        QCOMPARE(view()->list()->currentIndex().row(), 1);

        QListView* list = view()->list();
        // visualRect gives coordinates of the viewport, so the click has to go there and not to
        // the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        QCOMPARE(RunListModel::shared().selected(), newer->id);
        QCOMPARE(detail()->run(), newer);

        // The selection keeps the id of the removed run, yet the right side falls back to the
        // placeholder, since the id no longer leads to a listed run.
        runs().removeForSnapshot(newer); // a selected run that is no longer listed
        QTRY_VERIFY_WITH_TIMEOUT(view()->placeholder()->isVisible(), kRunTimeout);
        QCOMPARE(RunListModel::shared().selected(), newer->id);
    }

    // A task title comes from an agent's `nubrik2 add`: list and header show it as typed.
    void titlesOfAgentsShowAsText()
    {
        // Read as HTML, this title would lose its tags and the whole "versteckt" part, so any such
        // reading shows up as a difference.
        const QString title = "<b>Fertig</b>\n<!--\nversteckt\n-->";
        QDir().mkpath(TestEnv::home() + "/shop");
        // Goes straight to the store because the launch helper above fixes the title.
        const RunPtr run = runs().launch(Agent::claude, TestEnv::home() + "/shop", title, stream("claude-run.jsonl"), {},
                                         std::nullopt, QString("abc"));
        QVERIFY(ended(run));
        RunWindow::show(run);
        // A tooltip has no format setting: Qt guesses from the text whether it is HTML. So the
        // comparison is with what would be shown, not with the raw string.
        QCOMPARE(shownText(detail()->title()->toolTip()), title);
        // Without this format a QLabel would guess as well.
        QCOMPARE(detail()->title()->textFormat(), Qt::PlainText);
        const QAbstractItemModel* rows = view()->list()->model();
        QCOMPARE(shownText(rows->index(0, 0).data(Qt::ToolTipRole).toString()), title);
    }

    void aRunningRunCanBeStoppedButNotAnswered()
    {
        // The stream brings steps, then the sleep keeps the run going. With exec the sleep takes
        // the place of the shell, so there is no child left behind when the run is stopped.
        const RunPtr run = launch(stream("claude-run.jsonl") + "; exec sleep 600", QString("s1"));
        QTRY_VERIFY_WITH_TIMEOUT(!run->steps.isEmpty(), kRunTimeout);
        RunWindow::show(run);
        RunDetail* shown = detail();
        QCOMPARE(shown->run(), run);
        QCOMPARE(shown->title()->text(), "Startseite bauen");
        QCOMPARE(shown->subtitle()->text(), "shop · Claude Code · Läuft");
        QVERIFY(shown->stopButton()->isVisible());
        QCOMPARE(shown->replyField()->placeholderText(), "Antwort möglich, sobald der Lauf fertig ist");
        // Typing ahead is allowed while the run works; sending is not. The text is used again at
        // the end of the test.
        QTest::keyClicks(shown->replyField(), "schon mal");
        QVERIFY(shown->replyField()->isEnabled());
        QVERIFY(!shown->sendButton()->isEnabled());
        QVERIFY(!shown->resumeAction()->isEnabled());
        const auto* steps = static_cast<RunStepsModel*>(shown->stepsView()->model());
        // A working run has one row more than steps, the busy row at the end: with 4 steps there
        // are 5 rows, and row 4 is busy.
        QTRY_COMPARE_WITH_TIMEOUT(steps->rowCount(), int(run->steps.size()) + 1, kRunTimeout);
        QVERIFY(steps->isBusyRow(steps->rowCount() - 1));

        shown->stopButton()->click();
        // The state changes within the click. The end of the process arrives later, and the
        // button's disappearance is waited for after that.
        QCOMPARE(run->state, State::stopped);
        QVERIFY(ended(run));
        QTRY_VERIFY_WITH_TIMEOUT(!shown->stopButton()->isVisible(), kRunTimeout);
        QCOMPARE(shown->subtitle()->text(), "shop · Claude Code · Gestoppt");
        // The busy row is gone, so rows and steps are equal in number again.
        QCOMPARE(steps->rowCount(), int(run->steps.size()));
        QVERIFY(shown->sendButton()->isEnabled()); // the typed text may go now
    }

    void aFinishedRunTakesAFollowUp()
    {
        const RunPtr run = finishedRun();
        RunWindow::show(run);
        RunDetail* shown = detail();
        QCOMPARE(shown->replyField()->placeholderText(), "Nachfrage oder Korrektur an Claude …");
        QVERIFY(shown->resumeAction()->isEnabled());
        QVERIFY(!shown->sendButton()->isEnabled());
        // Blanks and tabs do not enable the button, but line breaks do. An answer of line breaks
        // alone is turned away when sent: no new run, and the field keeps its text.
        shown->replyField()->setPlainText(" \t ");
        QVERIFY(!shown->sendButton()->isEnabled());
        shown->replyField()->setPlainText("\n\n");
        QVERIFY(shown->sendButton()->isEnabled());
        shown->sendButton()->click();
        QCOMPARE(shown->replyField()->toPlainText(), "\n\n"); // nothing sent, the text stays
        QCOMPARE(runs().runs().size(), 1);

        shown->replyField()->setPlainText("bitte nochmal");
        QTest::keyClick(shown->replyField(), Qt::Key_Return, Qt::ControlModifier);
        // A follow-up is a run of its own, placed first in the list and selected at once. It takes
        // over the session of the run it answers.
        QCOMPARE(runs().runs().size(), 2);
        const RunPtr next = runs().runs().first();
        QCOMPARE(RunListModel::shared().selected(), next->id);
        QCOMPARE(next->sessionID, "abc");
        QCOMPARE(detail()->run(), next);
        QVERIFY(detail()->replyField()->toPlainText().isEmpty());
        // The arguments are read after the end of the run, when the fake has surely been called.
        QVERIFY(ended(next));
        const QStringList arguments = recordedArguments(argsFile);
        QVERIFY2(arguments.join(' ').contains("--resume abc"), qPrintable(arguments.join(' ')));
        QCOMPARE(arguments.last(), "bitte nochmal");
    }

    // The hint on screen changes when the shown run ends, however it ends, without
    // selecting another run first.
    void theReplyHintFollowsTheRun_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("finished") << false;
        QTest::newRow("stopped") << true;
    }
    void theReplyHintFollowsTheRun()
    {
        QFETCH(bool, stopped);
        const QString go = TestEnv::home() + "/go";
        // The run works until the file exists, so the test can see the hint for a working run
        // before it decides how the run ends.
        const RunPtr run = launch("while [ ! -e '" + go + "' ]; do sleep 0.1; done; " + stream("claude-run.jsonl"),
                                  QString("s1"));
        RunWindow::show(run);
        RunDetail* shown = detail();
        // A window that is not exposed gets no paint events, and the painted hint would never
        // arrive.
        QVERIFY(QTest::qWaitForWindowExposed(RunWindow::window()));
        const QString working = "Antwort möglich, sobald der Lauf fertig ist";
        QTRY_COMPARE_WITH_TIMEOUT(shown->replyField()->placeholderText(), working, kRunTimeout);
        PaintedHints painted(shown->replyField());

        // The two ways to end: the button stops the loop, or the new file lets it go on to print
        // the stream and finish.
        if (stopped)
            shown->stopButton()->click();
        else
            QVERIFY(QFile(go).open(QIODevice::WriteOnly));
        QVERIFY(ended(run));
        const QString answer = QString::fromUtf8("Nachfrage oder Korrektur an Claude …");
        QTRY_COMPARE_WITH_TIMEOUT(shown->replyField()->placeholderText(), answer, kRunTimeout);
        // The property can be right while the screen still shows the old hint, so an actual paint
        // with the new text is required.
        QTRY_VERIFY_WITH_TIMEOUT(painted.hints.contains(answer), kRunTimeout);
        // The same widget as before, so the hint was changed in place and not by building the
        // detail anew.
        QCOMPARE(detail(), shown);
        QVERIFY(!shown->sendButton()->isEnabled());
        shown->replyField()->setPlainText("weiter");
        QVERIFY(shown->sendButton()->isEnabled());
    }

    void aRunWithoutSessionTakesNoReply()
    {
        // The output names no session and none is passed, so there is nothing to resume.
        const RunPtr run = launch("printf 'fertig\\n'");
        QVERIFY(ended(run));
        QCOMPARE(run->sessionID, std::nullopt);
        RunWindow::show(run);
        // With text in the field, an empty reply is ruled out as the reason for the disabled
        // button.
        detail()->replyField()->setPlainText("hallo");
        QVERIFY(!detail()->sendButton()->isEnabled());
        QVERIFY(!detail()->resumeAction()->isEnabled());
        // Sending checks for the session itself and does not rely on the button being disabled.
        QVERIFY(!RunWindowModel::send(run, "hallo"));
        QCOMPARE(runs().runs().size(), 1);
    }

    void theTaskCanBeAcceptedFromTheHeader()
    {
        const PipelineTask task = fixture.runningTask();
        const RunPtr run = finishedRun(QString("abc"), task.id, RunsFixture::folderOf(task));
        RunWindow::show(run);
        QVERIFY(detail()->stageChip()->isVisible());
        QCOMPARE(detail()->stageChip()->text(), "In Arbeit");
        QVERIFY(!detail()->acceptButton()->isVisible());

        // Starts from the task as the store has it now, not from the older copy above, so the
        // update changes the stage and nothing else.
        PipelineTask inReview = *ProjectStore::shared().task(task.id);
        inReview.stage = Stage::review;
        ProjectStore::shared().update(inReview);
        // Chip and button take turns: the chip for a running or done task, the button in review,
        // neither once the task is removed. The header follows the store directly, so nothing is
        // waited for.
        QVERIFY(detail()->acceptButton()->isVisible());
        QVERIFY(!detail()->stageChip()->isVisible());
        QCOMPARE(detail()->acceptButton()->toolTip(),
                 "Ergebnis passt: Aufgabe auf Fertig. Für Änderungen unten eine Nachfrage schreiben.");
        detail()->acceptButton()->click();
        QCOMPARE(RunsFixture::stageOf(task), Stage::done);
        QCOMPARE(detail()->stageChip()->text(), "Fertig");

        ProjectStore::shared().remove(task.id);
        QVERIFY(!detail()->stageChip()->isVisible() && !detail()->acceptButton()->isVisible());
    }

    void webProjectsOfferAPreview()
    {
        const QString folder = TestEnv::home() + "/laden";
        QDir().mkpath(folder + "/src");
        Project shop = ProjectStore::shared().addProject("laden", folder, "");
        shop.kind = ProjectKind::website;
        ProjectStore::shared().updateProject(shop);
        // Started in a subfolder, this run still counts as the project's. The other one lies in
        // "shop", outside the website's folder.
        const RunPtr inside = finishedRun(QString("abc"), std::nullopt, folder + "/src");
        const RunPtr elsewhere = finishedRun(QString("abc"));

        RunWindow::show(elsewhere);
        QVERIFY(!detail()->previewButton()->isVisible());
        RunWindow::show(inside);
        QVERIFY(detail()->previewButton()->isVisible());
        detail()->previewButton()->click();
        QVERIFY(PreviewWindow::window(shop.id) && PreviewWindow::window(shop.id)->isVisible());

        // The project's kind is looked at again when the store changes, so the button goes
        // although the same run stays shown.
        shop.kind = ProjectKind::software;
        ProjectStore::shared().updateProject(shop);
        QVERIFY(!detail()->previewButton()->isVisible());
    }

    void theRawLogOpensWithTheDefaultApplication()
    {
        const RunPtr run = finishedRun();
        RunWindow::show(run);
        detail()->logAction()->trigger();
        // The path reaches the log some time after the trigger, hence the polling; trimmed drops a
        // line break at its end.
        QTRY_COMPARE_WITH_TIMEOUT(RunsFixture::read(TestEnv::home() + "/open.log").trimmed(), run->logURL.toUtf8(),
                                  kRunTimeout);
    }

    void stepsFollowTheRun()
    {
        // This run is not in the store, so the test changes it by hand and emits the store's
        // signal itself to make the model look again.
        auto run = std::make_shared<BackgroundRuns::Run>();
        run->state = State::running;
        run->steps = {Step::make(Step::Kind::text, "a"), Step::make(Step::Kind::tool, "b")};
        RunStepsModel model(run);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy counted(&model, &RunStepsModel::stepCountChanged);
        // Two steps and the busy row make three rows; the busy row, 2, is also where the view
        // scrolls to.
        QCOMPARE(model.rowCount(), 3);
        QVERIFY(model.isBusyRow(2));
        QCOMPARE(RunWindowModel::scrollTarget(*run), 2);

        run->steps.append(Step::make(Step::Kind::result, "c"));
        Q_EMIT runs().changed();
        QCOMPARE(inserted.size(), 1);
        // Argument 1 is the first inserted row. "c" goes in at row 2, ahead of the busy row, which
        // moves to 3.
        QCOMPARE(inserted.first().at(1).toInt(), 2);
        QCOMPARE(model.index(2).data().toString(), "c");

        // From a, b, c to b, c, d: the model takes out row 0 and adds one at the end. A reset
        // instead would cost the view its selection and position.
        run->steps.removeFirst(); // the oldest dropped, a new one added
        run->steps.append(Step::make(Step::Kind::info, "d"));
        Q_EMIT runs().changed();
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.first().at(1).toInt(), 0);
        QCOMPARE(model.index(0).data().toString(), "b");
        QCOMPARE(model.index(2).data().toString(), "d");
        QVERIFY(reset.isEmpty());
        // One signal for each of the two changes, although the second left the number of steps at
        // three.
        QCOMPARE(counted.size(), 2);

        run->state = State::finished;
        Q_EMIT runs().changed();
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(counted.size(), 2); // the working row alone is no new step
        // Row 2 is now the last step, "d", as there is no busy row any more.
        QCOMPARE(RunWindowModel::scrollTarget(*run), 2);
        run->steps.clear();
        QCOMPARE(RunWindowModel::scrollTarget(*run), std::nullopt);
    }

    void longToolAndInfoStepsAreCut()
    {
        auto run = std::make_shared<BackgroundRuns::Run>();
        // 17 characters times 60 make 1020, far more than fits into three lines of 300 pixels.
        const QString longText = QString("npm run build && ").repeated(60);
        run->steps = {Step::make(Step::Kind::tool, longText), Step::make(Step::Kind::info, longText),
                      Step::make(Step::Kind::text, longText)};
        RunStepsModel model(run);
        StepView view(model);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 300, 10);
        // The size hint includes the gap between steps; without it, the height of the text
        // remains.
        const auto height = [&](int row) { return view.sizeHint(option, model.index(row)).height() - StepView::kSpacing; };
        const auto lines = [](Step::Kind kind) { return QFontMetricsF(StepView::look(kind).font).lineSpacing(); };
        // The height is rounded up to whole pixels: with a line spacing of 14.4, two lines are
        // 28.8 and the row 29.
        QCOMPARE(height(0), qCeil(2 * lines(Step::Kind::tool)));
        QCOMPARE(height(1), qCeil(3 * lines(Step::Kind::info)));
        // Text of the agent is not cut, so the same string takes more than ten lines here.
        QVERIFY(height(2) > 10 * lines(Step::Kind::text));
    }
};

NUBRIK_TEST(RunWindowTests);
#include "RunWindowTests.moc"
