/*
 * Drives the review sheet the way a user would and checks wording, footer pages and the effect on
 * the stored task. The tests put a project and a task into the shared ProjectStore, since the
 * sheet is given only the task, and then read the outcome from child widgets found by object name
 * or from the stored task. Some tests ask ReviewSheetModel directly, without a widget. Changed
 * files are read on WaitPool, so those checks poll, while footer and store changes are compared
 * right after the click or call.
 */
#include "../projects/LifecycleRig.h"
#include "TestEnv.h"
#include "TestGit.h"
#include "TestRegistry.h"
#include "core/WaitPool.h"
#include "notch/ReviewSheetModel.h"
#include "notch/views/ReviewSheet.h"
#include "projects/ProjectStore.h"

#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

namespace {
// Asks isVisibleTo, which also works when the sheet itself was never shown. A missing label and a
// hidden one both give "<hidden>", while a visible label without text gives an empty string.
QString text(const QWidget& sheet, const char* name)
{
    const auto* label = sheet.findChild<QLabel*>(QLatin1String(name));
    return label && label->isVisibleTo(&sheet) ? label->text() : QStringLiteral("<hidden>");
}

// Callers dereference the result at once, so the name has to match an object name set in the
// sheet.
QPushButton* button(const QWidget& sheet, const char* name)
{
    return sheet.findChild<QPushButton*>(QLatin1String(name));
}

bool shows(const QWidget& sheet, const char* name)
{
    const auto* widget = sheet.findChild<QWidget*>(QLatin1String(name));
    return widget && widget->isVisibleTo(&sheet);
}

QStringList menuItems(const QWidget& sheet)
{
    // The menu is never popped up here, so aboutToShow is emitted by hand: whatever the sheet does
    // on that signal has happened before the actions are read. Disabled entries get " (aus)"
    // appended, so one string list checks both order and state.
    QMenu* menu = button(sheet, "more")->menu();
    emit menu->aboutToShow();
    QStringList out;
    for (const QAction* action : menu->actions())
        out.append(action->text() + (action->isEnabled() ? "" : " (aus)"));
    return out;
}

// A repository with one committed file.
QString repository()
{
    return TestGit::repositoryWithOneFile(TestEnv::home() + "/repo");
}

// Sets the kind explicitly, so nothing has to be guessed from the folder, and writes the project
// back because a sheet can find it only through the store.
Project webProject(const QString& name = "Seite")
{
    Project project = LifecycleRig::project(name);
    project.kind = ProjectKind::website;
    ProjectStore::shared().updateProject(project);
    return project;
}
}

class ReviewSheetTests : public QObject {
    Q_OBJECT
private slots:
    void init() { rig.freshStore(); }
    // A sheet can leave a read of changes on the shared pool. Waiting here keeps that work from
    // running into the next test's fresh store.
    void cleanup() { QVERIFY(WaitPool::shared().waitForDone(30000)); }

    void textsFollowTheStep_data()
    {
        // An empty step is a single task outside the staged build. Of the staged rows only
        // structure shows texts instead of a preview, and only polish, the last one, drops "und
        // weiter" from the button.
        QTest::addColumn<std::optional<BuildStep>>("step");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("accept");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<bool>("texts");
        QTest::newRow("single") << std::optional<BuildStep>() << "Lies die Zusammenfassung und nimm das Ergebnis ab oder lass es ändern."
                                << "Abnehmen" << true << false;
        QTest::newRow("structure") << std::optional(BuildStep::structure) << "Lies die Texte unten. Stimmen Angebot, Ton und Fakten?"
                                   << "Abnehmen und weiter" << false << true;
        QTest::newRow("design") << std::optional(BuildStep::design) << "Sieh dir das Muster an. Passt der Look zu dir?"
                                << "Abnehmen und weiter" << true << false;
        QTest::newRow("pages") << std::optional(BuildStep::pages)
                               << "Klick dich in der Vorschau durch alle Seiten, auch am Handy." << "Abnehmen und weiter" << true << false;
        QTest::newRow("polish") << std::optional(BuildStep::polish) << "Letzter Blick. Danach kannst du online stellen."
                                << "Abnehmen" << true << false;
    }
    void textsFollowTheStep()
    {
        QFETCH(std::optional<BuildStep>, step);
        QFETCH(QString, hint);
        QFETCH(QString, accept);
        QFETCH(bool, preview);
        QFETCH(bool, texts);
        const Project project = webProject();
        PipelineTask task = LifecycleRig::addTask(project, "Aufgabe", Stage::review, step);
        QCOMPARE(ReviewSheetModel::reviewHint(task), hint);
        QCOMPARE(ReviewSheetModel::acceptLabel(task), accept);
        QCOMPARE(ReviewSheetModel::showsPreview(task, project), preview);
        QCOMPARE(ReviewSheetModel::showsTexts(task, project), texts);
        // Without a project there is no preview, whatever the step.
        QVERIFY(!ReviewSheetModel::showsPreview(task, std::nullopt));
    }

    void previewUsesTheGuessedKind()
    {
        Project project = LifecycleRig::project();
        TestEnv::writeFile(project.path + "/index.html", "<html></html>");
        const PipelineTask task = LifecycleRig::addTask(project, "Aufgabe", Stage::review);
        // The expected value is computed by the same guess instead of being written down, so the
        // test ties the preview to the guess and not to what the guess makes of index.html.
        QCOMPARE(ReviewSheetModel::showsPreview(task, project), ProjectKinds::isWeb(ProjectKinds::guess(project.path, project.goal)));
        // A kind that is set wins over the folder, where index.html still lies. The model takes
        // the project as an argument, so this change need not be stored.
        project.kind = ProjectKind::software;
        QVERIFY(!ReviewSheetModel::showsPreview(task, project));
    }

    void structureTaskWithoutTexts()
    {
        const Project project = webProject();
        const PipelineTask task = LifecycleRig::addTask(project, "Stufe 1: Struktur und Texte", Stage::review, BuildStep::structure);
        ReviewSheet sheet(task);
        sheet.show();
        QCOMPARE(sheet.size(), QSize(740, 520));
        QCOMPARE(text(sheet, "hint"), QString("Lies die Texte unten. Stimmen Angebot, Ton und Fakten?"));
        // No TEXTE.md was written into the project folder, so the sheet explains how to get one
        // instead of showing texts.
        QCOMPARE(text(sheet, "missing"), QString("TEXTE.md fehlt. Lass die Stufe noch einmal laufen („Ändern lassen“)."));
        QCOMPARE(button(sheet, "accept")->text(), QString("Abnehmen und weiter"));
        QCOMPARE(text(sheet, "after"), QString("Danach startet Stufe 2 von 4: Design-Richtung."));
        QVERIFY(!shows(sheet, "preview"));
        QCOMPARE(text(sheet, "projectName"), QString("Seite"));
        // The task has no result yet, which makes the sheet fall back to this sentence.
        QCOMPARE(text(sheet, "summary"),
                 QString("Keine Zusammenfassung erhalten. Schau in die Vorschau oder in die geänderten Dateien."));
        QVERIFY(!shows(sheet, "checking"));
    }

    void singleTaskOffersPreviewAndItsAgentsWords()
    {
        const Project project = webProject();
        PipelineTask task = LifecycleRig::addTask(project, "Footer", Stage::review);
        task.agent = Agent::codex;
        task.result = "Footer gebaut.";
        // The stored task gets the same agent and result as the local copy handed to the sheet, so
        // both sources agree.
        ProjectStore::shared().update(task);
        ReviewSheet sheet(task);
        sheet.show();
        QCOMPARE(button(sheet, "accept")->text(), QString("Abnehmen"));
        QVERIFY(shows(sheet, "preview"));
        QCOMPARE(text(sheet, "summary"), QString("Footer gebaut."));
        QCOMPARE(sheet.findChild<QWidget*>("summaryBox")->property("title").toString(), QString("Was Codex gemacht hat"));
        // Handing over names the other agent: a Codex task offers Claude, and the task without an
        // explicit agent further down offers Codex.
        QCOMPARE(menuItems(sheet), (QStringList{"An Claude übergeben", "Ordner im Dateimanager"}));
        QVERIFY(!shows(sheet, "texts"));
    }

    void changeRequestKeepsItsTextAndIsSentAsTyped()
    {
        const Project project = webProject();
        const PipelineTask task = LifecycleRig::addTask(project, "Footer", Stage::review);
        ReviewSheet sheet(task);
        sheet.show();
        auto* pages = sheet.findChild<QStackedWidget*>();
        button(sheet, "change")->click();
        QCOMPARE(pages->currentIndex(), int(ReviewSheetModel::Footer::editor));
        QCOMPARE(button(sheet, "send")->text(), QString("An Claude senden"));
        auto* feedback = sheet.findChild<QPlainTextEdit*>("feedback");
        // Blanks, tabs and line breaks alone do not count as feedback, so sending stays disabled.
        feedback->setPlainText("  \n\t ");
        QVERIFY(!button(sheet, "send")->isEnabled());
        // The outer blanks are there on purpose: they must survive going back and reopening the
        // editor, and also reach the stored task untrimmed.
        feedback->setPlainText("  Logo größer \n");
        button(sheet, "back")->click();
        QCOMPARE(pages->currentIndex(), int(ReviewSheetModel::Footer::decide));
        button(sheet, "change")->click();
        QCOMPARE(feedback->toPlainText(), QString("  Logo größer \n"));
        QVERIFY(button(sheet, "send")->isEnabled());
        QSignalSpy closed(&sheet, &ReviewSheet::closeRequested);
        button(sheet, "send")->click();
        QCOMPARE(closed.size(), 1);
        QCOMPARE(LifecycleRig::stored(task).feedback, QStringList{"  Logo größer \n"});
        QCOMPARE(LifecycleRig::stored(task).stage, Stage::running);
    }

    void acceptedElsewhereTurnsTheFooterToDone()
    {
        const Project project = webProject();
        const PipelineTask task = LifecycleRig::addTask(project, "Footer", Stage::review);
        ReviewSheet sheet(task);
        sheet.show();
        button(sheet, "change")->click();
        // Accepts through the store while the editor is open. The footer is compared without
        // running the event loop, so the sheet has to follow the store within this call.
        ProjectStore::shared().accept(task.id);
        QCOMPARE(sheet.findChild<QStackedWidget*>()->currentIndex(), int(ReviewSheetModel::Footer::done));
        QCOMPARE(text(sheet, "done"), QString("Schon erledigt: steht unter „Fertig“."));
        QVERIFY(!shows(sheet, "hint"));
    }

    void acceptClosesTheSheet()
    {
        const Project project = webProject();
        const PipelineTask task = LifecycleRig::addTask(project, "Footer", Stage::review);
        ReviewSheet sheet(task);
        QSignalSpy closed(&sheet, &ReviewSheet::closeRequested);
        // The sheet is never shown in this test; click() works on a hidden button as long as it is
        // enabled.
        button(sheet, "accept")->click();
        QCOMPARE(closed.size(), 1);
        QCOMPARE(LifecycleRig::stored(task).stage, Stage::done);
    }

    // Sending back and handing over do nothing without the project, so they are not offered.
    void unknownProjectOffersNeitherChangeNorHandOver()
    {
        PipelineTask task;
        task.title = "Verwaist";
        task.stage = Stage::review;
        // A random ID that belongs to no stored project makes the task an orphan.
        task.projectID = QUuid::createUuid();
        ProjectStore::shared().addTask(task);
        ReviewSheet sheet(task);
        sheet.show();
        QVERIFY(!button(sheet, "change")->isEnabled());
        QCOMPARE(button(sheet, "change")->toolTip(), QString("Projekt nicht gefunden"));
        // The folder entry is gone altogether, as there is no path to open, while the hand-over
        // stays visible but disabled.
        QCOMPARE(menuItems(sheet), QStringList{"An Codex übergeben (aus)"});
        QVERIFY(!shows(sheet, "preview"));
        QCOMPARE(text(sheet, "projectName"), QString());
        QVERIFY(button(sheet, "accept")->isEnabled());
        // The label is hidden yet already carries its text, so the second check has to bypass the
        // visibility test in text().
        QCOMPARE(text(sheet, "diff"), QString("<hidden>"));
        QCOMPARE(sheet.findChild<QLabel*>("diff")->text(), QString("Keine Änderungen erkannt"));
    }

    // The changes are still being read (every waiting thread is busy): the user already writes
    // feedback, and the changes appear once read, the feedback kept.
    void theSheetStaysUsableWhileChangesAreRead()
    {
        Project project = webProject();
        project.path = repository();
        ProjectStore::shared().updateProject(project);
        TestEnv::writeFile(project.path + "/a.txt", "anders\n");
        const PipelineTask task = LifecycleRig::addTask(project, "Footer", Stage::review);
        // busy counts workers that have started, release holds them back, and left counts those
        // that are done with waiting.
        QSemaphore busy;
        QSemaphore release;
        QSemaphore left;
        const int threads = WaitPool::shared().maxThreadCount();
        for (int i = 0; i < threads; ++i)
            WaitPool::shared().start([&] {
                busy.release();
                release.acquire();
                left.release();
            });
        // Returns only when every pool thread is blocked, so a read started by the sheet from here
        // on has to queue.
        busy.acquire(threads);
        bool released = false;
        // Runs its body once, although it is called both in the test and by the guard. Waiting for
        // left makes sure the workers have come past release before the semaphores go out of
        // scope.
        const auto letGo = [&] {
            if (std::exchange(released, true))
                return;
            release.release(threads);
            left.acquire(threads);
        };
        // A failing QCOMPARE returns early. Without the guard the workers would stay blocked and
        // cleanup would wait its full 30 seconds.
        const auto atEnd = qScopeGuard(letGo);

        ReviewSheet sheet(task);
        sheet.show();
        button(sheet, "change")->click();
        QCOMPARE(sheet.findChild<QStackedWidget*>()->currentIndex(), int(ReviewSheetModel::Footer::editor));
        auto* feedback = sheet.findChild<QPlainTextEdit*>("feedback");
        QTest::keyClicks(feedback, "Bitte kleiner");
        // Nothing can have been read yet, so the sheet shows the same text as for a project
        // without changes.
        QCOMPARE(sheet.changedFiles(), QString());
        QCOMPARE(sheet.findChild<QLabel*>("diff")->text(), QString("Keine Änderungen erkannt"));

        letGo();
        // The result arrives from another thread, hence the polling. Only the start is fixed: M
        // for modified, then the file name.
        QTRY_VERIFY_WITH_TIMEOUT(sheet.changedFiles().startsWith("M a.txt"), 20000);
        QCOMPARE(sheet.findChild<QLabel*>("diff")->text(), sheet.changedFiles());
        QCOMPARE(feedback->toPlainText(), QString("Bitte kleiner"));
        // Arriving changes must fill the diff label without sending the user back to the decide
        // page.
        QCOMPARE(sheet.findChild<QStackedWidget*>()->currentIndex(), int(ReviewSheetModel::Footer::editor));
    }

    void sheetShowsTheChangesOfTheProject()
    {
        Project project = webProject();
        const QString folder = repository();
        project.path = folder;
        ProjectStore::shared().updateProject(project);
        // Overwrites the committed file before the sheet exists, so the sheet's first read already
        // finds the change.
        TestEnv::writeFile(folder + "/a.txt", "anders\n");
        const PipelineTask task = LifecycleRig::addTask(project, "Footer", Stage::review);
        ReviewSheet sheet(task);
        sheet.show();
        QTRY_VERIFY_WITH_TIMEOUT(sheet.changedFiles().startsWith("M a.txt"), 20000);
        QCOMPARE(sheet.findChild<QLabel*>("diff")->text(), sheet.changedFiles());
    }

private:
    LifecycleRig rig;
};

// The moc include below is needed because a Q_OBJECT class is declared in this source file and not
// in a header.
NUBRIK_TEST(ReviewSheetTests);
#include "ReviewSheetTests.moc"
