/*
 * Operates the project sheets as a user would: finds widgets by object name, types or clicks, and
 * checks what is visible and enabled. The git test goes further and follows a project from the
 * sheet through ProjectStore to the notes of ProjectPageModel. Work on git runs in WaitPool and
 * reaches the store and the widgets later, so that test has to wait before it compares. The object
 * names and the German labels are therefore part of what these tests hold fixed.
 */
#include "ProjectTestFiles.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "ProjectTestFiles.h"
#include "board/ProjectPageModel.h"
#include "core/WaitPool.h"
#include "platform/Git.h"
#include "projects/ProjectStore.h"
#include "projects/views/BriefEditor.h"
#include "projects/views/BriefingSheet.h"
#include "sessions/views/NewProjectSheet.h"
#include "ui/views/SegmentedControl.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

namespace {
// addProject() takes no kind, so the kind is set on the returned project and stored with a second
// call.
Project registered(ProjectKind kind)
{
    const QString folder = TestEnv::home() + "/p";
    QDir().mkpath(folder);
    auto project = ProjectStore::shared().addProject("Kaffee", folder, "Mehr Kunden gewinnen");
    project.kind = kind;
    ProjectStore::shared().updateProject(project);
    return project;
}

// Ends the whole test program when the widget is missing, so callers can use the pointer without a
// check. A renamed object shows up here by its name and not as a crash.
template <typename T>
T* child(QWidget& parent, const QString& name)
{
    T* found = parent.findChild<T*>(name);
    if (!found)
        qFatal("no child %s", qPrintable(name));
    return found;
}

// Needs the exact text and returns null when no label has it, which lets a test use the result
// directly as a condition.
QLabel* labelWith(QWidget& parent, const QString& text)
{
    for (QLabel* label : parent.findChildren<QLabel*>())
        if (label->text() == text)
            return label;
    return nullptr;
}
}

class ProjectSheetViewTests : public QObject {
    Q_OBJECT
private slots:
    // The shared store outlives a test, so it has to be reloaded once the home folder is fresh;
    // otherwise it would still hold the projects of the test before.
    void init()
    {
        TestEnv::freshHome();
        ProjectStore::persist = true;
        ProjectStore::shared().reload();
    }

    void newProjectSheetFollowsItsEntries()
    {
        NewProjectSheet sheet;
        // isVisible() is false for every child of a window that is not shown, so the visibility
        // checks below mean something only after this.
        sheet.show();
        child<QLineEdit>(sheet, "name")->setText("Kunde A!");
        QVERIFY(child<QLabel>(sheet, "folderLine")->text().endsWith("/kunde-a"));
        auto* create = child<QAbstractButton>(sheet, "create");
        QVERIFY(!create->isEnabled());
        child<QPlainTextEdit>(sheet, "brief0")->setPlainText("Eine Seite f\u00FCr Kunden");
        QVERIFY(create->isEnabled());
        // At first the sheet asks for the goal alone; further questions such as brief1 appear with
        // the kind picked in the next line.
        QVERIFY(!child<QPlainTextEdit>(sheet, "brief1")->isVisible());
        child<SegmentedControl>(sheet, "kind")->segment(QStringLiteral("2"))->click();
        QVERIFY(child<QPlainTextEdit>(sheet, "brief1")->isVisible());
        QVERIFY(child<QAbstractButton>(sheet, "kickoff")->text().contains("(Projektstart)"));
        child<SegmentedControl>(sheet, "mode")->segment(QStringLiteral("1"))->click();
        // Name and goal are still filled in, but the existing-folder mode has no folder yet, so
        // creation is disabled again. The line about the derived folder has no meaning there and
        // is hidden.
        QVERIFY(!create->isEnabled());
        QVERIFY(!child<QLabel>(sheet, "folderLine")->isVisible());
    }

    // Without a git identity the sheet says before "Anlegen" why no first commit will be made,
    // and the project page says it after, until an identity is set; with one, the first commit is there.
    void firstCommitNeedsAGitIdentity_data()
    {
        QTest::addColumn<bool>("identity");
        QTest::newRow("fresh account") << false;
        QTest::newRow("identity in ~/.gitconfig") << true;
    }
    void firstCommitNeedsAGitIdentity()
    {
        QFETCH(bool, identity);
        // Starts from no identity in both rows, so that the .gitconfig written below is what makes
        // the difference.
        ProjectTestFiles::gitIdentity(false);
        if (identity)
            TestEnv::writeFile(TestEnv::home() + "/.gitconfig", "[user]\n\tname = Test\n\temail = t@example.org\n");
        NewProjectSheet sheet;
        sheet.show();
        child<QLineEdit>(sheet, "name")->setText("Ohne Namen");
        // Ten characters, the shortest goal that NewProjectModel accepts.
        child<QPlainTextEdit>(sheet, "brief0")->setPlainText("Eine Seite");
        child<QAbstractButton>(sheet, "kickoff")->setChecked(false);
        // Whether git knows an identity is found out in the pool. Waiting for the pool is not
        // enough: its result still has to be delivered to the sheet, which the event processing
        // after it does.
        QVERIFY(WaitPool::shared().waitForDone(30000));
        QCoreApplication::processEvents();
        auto* note = child<QLabel>(sheet, "gitNote");
        QCOMPARE(note->isVisible(), !identity);
        if (!identity) {
            QVERIFY(note->text().contains("git config --global user.name \"Dein Name\"\n"
                                          "git config --global user.email \"du@example.com\""));
            // Without a repository there is no first commit to explain, so the note goes. The box
            // is ticked again afterwards because the rest of the test needs the repository.
            child<QCheckBox>(sheet, "gitInit")->setChecked(false);
            QVERIFY(!note->isVisible());
            child<QCheckBox>(sheet, "gitInit")->setChecked(true);
        }

        sheet.create();
        const Project project = ProjectStore::shared().projects().constLast();
        QVERIFY(WaitPool::shared().waitForDone(30000));
        // The entry appears only when the event loop delivers the result, so the finished pool
        // alone does not guarantee it.
        QTRY_VERIFY_WITH_TIMEOUT(ProjectStore::shared().git().contains(project.id), 30000);
        const auto git = ProjectPageModel::git(ProjectStore::shared(), project);
        const auto figures = ProjectPageModel::figures(git, 0, 0);
        if (identity) {
            QCOMPARE(ProjectPageModel::gitNote(git), std::nullopt);
            // One subject line also means that there is exactly one commit.
            QCOMPARE(TestGit::output(project.path, {"log", "--format=%s"}), "Projekt angelegt");
            return;
        }
        QCOMPARE(figures.first().value, "noch nie");
        QCOMPARE(ProjectPageModel::gitNote(git), Git::noIdentity);

        // Once git knows a name, the advice goes and the page says how the first commit is made,
        // then makes it.
        TestEnv::writeFile(TestEnv::home() + "/.gitconfig", "[user]\n\tname = Test\n\temail = t@example.org\n");
        ProjectStore::shared().refreshGit(project);
        // Waits for the reason to vanish, not for an entry: the project has one from the first
        // reading, so contains() would be true at once with the old state.
        QTRY_VERIFY_WITH_TIMEOUT(ProjectStore::shared().git().value(project.id).whyNoCommit.isEmpty(), 30000);
        const auto known = ProjectPageModel::git(ProjectStore::shared(), project);
        QCOMPARE(ProjectPageModel::gitNote(known), ProjectPageModel::kFirstCommitHow);
        QVERIFY(ProjectPageModel::offersFirstCommit(known));
        ProjectStore::shared().commitEverything(project);
        // This commit carries the same subject as the one made during creation in the other row,
        // so the history looks alike whichever way it came about.
        QTRY_VERIFY_WITH_TIMEOUT(
            ProjectStore::shared().git().value(project.id).lastCommit.startsWith("Projekt angelegt · "), 30000);
        const auto committed = ProjectPageModel::git(ProjectStore::shared(), project);
        QCOMPARE(ProjectPageModel::gitNote(committed), std::nullopt);
        QVERIFY(!ProjectPageModel::offersFirstCommit(committed));
    }

    // Changing the kind changes the question shown above brief2 but must keep the answer typed
    // there.
    void briefEditorRelabelsAndGuardsTheGoal()
    {
        BriefEditor editor(registered(ProjectKind::website));
        editor.show();
        child<QPlainTextEdit>(editor, "brief2")->setPlainText("Bohnen");
        QVERIFY(labelWith(editor, "Angebot und Inhalte"));
        child<SegmentedControl>(editor, "kind")->segment(QStringLiteral("2"))->click();
        QVERIFY(labelWith(editor, "Wichtige Inhalte / Vorgaben"));
        QCOMPARE(child<QPlainTextEdit>(editor, "brief2")->toPlainText(), "Bohnen");

        // Ten characters as typed but five without the blanks at the end, so the goal is too
        // short: the warning shows and saving is off.
        child<QPlainTextEdit>(editor, "brief0")->setPlainText("Hallo     ");
        QVERIFY(child<QLabel>(editor, "goalWarning")->isVisible());
        QVERIFY(!child<QAbstractButton>(editor, "save")->isEnabled());
    }

    void briefingSheetNavigatesAndClosesUntouched()
    {
        const Project project = registered(ProjectKind::website);
        BriefingSheet sheet(project);
        sheet.show();
        // The key press at the end goes to a field in this window. Waiting for it to become active
        // makes a window that never does fail here, with a clear cause.
        sheet.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&sheet));
        QSignalSpy closed(&sheet, &BriefingSheet::closeRequested);
        QCOMPARE(child<QLabel>(sheet, "position")->text(), "Frage 1 von 9");
        QVERIFY(!child<QLabel>(sheet, "optional")->isVisible());
        // The pieces are numbered from 0 and the questions from 1, so piece4 leads to question 5
        // and piece8 to the last of the nine.
        child<QAbstractButton>(sheet, "piece4")->click();
        QCOMPARE(child<QLabel>(sheet, "position")->text(), "Frage 5 von 9");
        QVERIFY(child<QLabel>(sheet, "optional")->isVisible());
        child<QAbstractButton>(sheet, "piece8")->click();
        // Nothing has been answered yet, so even on the last question the sheet cannot be
        // finished; it lists what is still open.
        QVERIFY(!child<QAbstractButton>(sheet, "done")->isEnabled());
        QVERIFY(child<QLabel>(sheet, "openLine")->text().startsWith("Freiwillig noch offen: "));

        // Escape inside the answer field closes the sheet too, asks for it once, and leaves no
        // BRIEFING.md for a sheet in which nothing was entered.
        QTest::keyClick(child<QPlainTextEdit>(sheet, "answer"), Qt::Key_Escape);
        QCOMPARE(closed.size(), 1);
        QVERIFY(!QFile::exists(project.path + "/BRIEFING.md"));
    }
};

NUBRIK_TEST(ProjectSheetViewTests);
#include "ProjectSheetViewTests.moc"
