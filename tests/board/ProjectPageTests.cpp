/*
 * Opens whole project pages and checks the header, the step bar and the sheets against the shared
 * project store. init empties the store through the rig and makes a new session store, then
 * showPage builds a visible page for a project id. Buttons and menus are clicked as a user would,
 * while agent starts are recorded in rig.r.starts, where tests can read their options. Requests
 * from elsewhere in the app arrive through DashboardSelection, and the page clears those it takes.
 * Git reads, file checks and requested sheets come later and are awaited with QTRY macros; checks
 * without them require an immediate reaction.
 */
#include "../projects/LifecycleRig.h"
#include "TestEnv.h"
#include "TestGit.h"
#include "TestRegistry.h"
#include "ui/views/BrandPrimaryButton.h"
#include "board/ProjectPageModel.h"
#include "board/views/PlanSheet.h"
#include "board/views/ProjectHeader.h"
#include "board/views/ProjectPage.h"
#include "board/views/StepBar.h"
#include "board/views/StepChip.h"
#include "ui/views/Stat.h"
#include "sessions/Store.h"
#include "ui/DashboardSelection.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

// Lets the optional kind serve as a column of the data tables.
Q_DECLARE_METATYPE(std::optional<ProjectKind>)

namespace {
// Titles in the order of the tiles, so one comparison covers which figures are shown and where
// they stand.
QStringList figureTitles(const ProjectPage& page)
{
    QStringList out;
    for (const Stat* tile : page.header()->figureTiles())
        out.append(tile->title());
    return out;
}

// Works on its own copy, stores it and returns it, so the caller holds the same state as the
// store. nullopt leaves the kind open and the page has to guess.
Project withKind(Project project, std::optional<ProjectKind> kind)
{
    project.kind = kind;
    ProjectStore::shared().updateProject(project);
    return project;
}
}

class ProjectPageTests : public QObject {
    Q_OBJECT
    LifecycleRig rig;
    // The pages take a reference to this store. They are locals of the tests, so they are gone
    // before init replaces it.
    std::unique_ptr<Store> sessions;

    std::unique_ptr<ProjectPage> showPage(const Project& project)
    {
        return showPage(project.id.toString(QUuid::WithoutBraces));
    }
    // Takes plain text rather than a QUuid so that tests can also open a page with an id that
    // cannot be parsed.
    std::unique_ptr<ProjectPage> showPage(const QString& id)
    {
        auto page = std::make_unique<ProjectPage>(id, *sessions);
        page->resize(1100, 760);
        page->show();
        return page;
    }

private slots:
    void init()
    {
        rig.freshStore();
        // A new store for every test, so sessions reported in one do not count in the next.
        sessions = std::make_unique<Store>();
    }

    // Text that is no UUID and a valid UUID without a project must end in the same notice, with
    // the header hidden and no board built.
    void anUnknownProjectShowsOnlyTheNotice_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("no id at all") << "kein-projekt";
        QTest::newRow("an id no project has") << QUuid::createUuid().toString();
    }
    void anUnknownProjectShowsOnlyTheNotice()
    {
        QFETCH(QString, id);
        const auto page = showPage(id);
        QVERIFY(!page->showsProject());
        QCOMPARE(page->missingLabel()->text(), "Projekt nicht gefunden");
        QVERIFY(page->missingLabel()->isVisible());
        QVERIFY(!page->header()->isVisible());
        QVERIFY(!page->board());
    }

    void aRemovedProjectLeavesTheNotice()
    {
        const Project shop = rig.project("shop");
        const auto page = showPage(shop);
        QVERIFY(page->showsProject() && page->board());
        ProjectStore::shared().removeProject(shop);
        // The page is checked right after the removal, without turning the event loop, so it has
        // to react within the call.
        QVERIFY(!page->showsProject());
        QVERIFY(page->missingLabel()->isVisible());
    }

    // The same FUNNEL.md is written for each row. A kind that is set overrules it; without a kind
    // it makes the project a web project.
    void theKindDecidesTheWebControls_data()
    {
        QTest::addColumn<std::optional<ProjectKind>>("kind");
        QTest::addColumn<bool>("web");
        QTest::newRow("software") << std::optional(ProjectKind::software) << false;
        QTest::newRow("other") << std::optional(ProjectKind::other) << false;
        QTest::newRow("no kind, FUNNEL.md guessed") << std::optional<ProjectKind>() << true;
    }
    void theKindDecidesTheWebControls()
    {
        QFETCH(std::optional<ProjectKind>, kind);
        QFETCH(bool, web);
        const Project shop = withKind(rig.project("shop"), kind);
        // Written before the page opens, so the first look at the folder already finds it.
        TestEnv::writeFile(shop.path + "/FUNNEL.md", "# Funnel\n");
        const auto page = showPage(shop);
        const ProjectHeader* header = page->header();
        QCOMPARE(page->stepBar()->isVisible(), web);
        QCOMPARE(header->previewButton()->isVisible(), web);
        QCOMPARE(header->publishButton()->isVisible(), web);
        QCOMPARE(header->autopilotButton()->isVisible(), web);
        // Planning is offered for every kind, web or not.
        QVERIFY(header->planButton()->isVisible());
    }

    // The goal is not trimmed: three blanks count as a goal and hide the warning. The warning
    // button and the goal label take turns, so exactly one of them is visible.
    void aGoalOfBlanksIsStillAGoal_data()
    {
        QTest::addColumn<QString>("goal");
        QTest::addColumn<bool>("warning");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("blanks") << "   " << false;
        QTest::newRow("text") << "Mehr Anfragen" << false;
    }
    void aGoalOfBlanksIsStillAGoal()
    {
        QFETCH(QString, goal);
        QFETCH(bool, warning);
        Project shop = rig.project("shop");
        shop.goal = goal;
        ProjectStore::shared().updateProject(shop);
        const auto page = showPage(shop);
        QCOMPARE(page->header()->goalButton()->isVisible(), warning);
        QCOMPARE(page->header()->goalLabel()->isVisible(), !warning);
        if (warning) {
            // The warning is also the way to fix it: a click opens the brief editor at once.
            page->header()->goalButton()->click();
            QVERIFY(page->briefEditor());
        }
    }

    void gitTilesAppearOnlyForARepository()
    {
        const Project plain = rig.project("plain");
        auto page = showPage(plain);
        // That something does not appear cannot be awaited, so the git read gets 300 ms in which
        // it could have added its tiles.
        QTest::qWait(300);
        QCOMPARE(figureTitles(*page), (QStringList{"Aktive Sitzungen", "Offene Aufgaben"}));
        QVERIFY(!page->header()->branchAction()->isVisible());

        const Project repo = rig.project("repo");
        TestEnv::writeFile(repo.path + "/index.html", "<h1>Hallo</h1>\n");
        TestGit::run(repo.path, {"init", "-q", "-b", "main"});
        TestGit::run(repo.path, {"add", "-A"});
        TestGit::run(repo.path, {"commit", "-qm", "Erster Stand"});
        // Written after the commit, so it is the one changed file that the second tile reports as
        // "1 Datei". A new file git does not track yet counts as a change.
        TestEnv::writeFile(repo.path + "/neu.html", "neu\n");
        // The assignment also destroys the page of the first project.
        page = showPage(repo);
        // Git is read in the background; the tiles for it join when the answer is there.
        QTRY_VERIFY_WITH_TIMEOUT(figureTitles(*page).contains("Zuletzt gesichert"), 30000);
        QCOMPARE(figureTitles(*page),
                 (QStringList{"Zuletzt gesichert", "Seitdem geändert", "Aktive Sitzungen", "Offene Aufgaben"}));
        QVERIFY(page->header()->figureTiles().first()->value().startsWith("Erster Stand · "));
        QCOMPARE(page->header()->figureTiles().at(1)->value(), "1 Datei");
        QVERIFY(page->header()->branchAction()->isVisible());
        QCOMPARE(page->header()->branchAction()->text(), "Branch main");
    }

    // A repository without a commit: the page says how the first is made and makes it on a click.
    void theFirstCommitIsMadeWhereTheUserAsks()
    {
        // The commit is made by the app under test, which needs a name for it. Without an identity
        // the note would give that reason instead of the general how-to.
        TestEnv::writeFile(TestEnv::home() + "/.gitconfig", "[user]\n\tname = Test\n\temail = t@example.org\n");
        const Project fresh = rig.project("neu");
        TestEnv::writeFile(fresh.path + "/index.html", "<h1>Hallo</h1>\n");
        // init alone leaves a repository without a commit, which is the state that brings up the
        // offer.
        TestGit::run(fresh.path, {"init", "-q", "-b", "main"});
        const auto page = showPage(fresh);
        // The button exists from the start and is merely hidden, so the pointer can be fetched
        // before git has been read.
        QPushButton* commit = page->header()->firstCommitButton();
        QTRY_VERIFY_WITH_TIMEOUT(commit->isVisible(), 30000);
        QCOMPARE(page->header()->findChild<QLabel*>("gitNote")->text(), ProjectPageModel::kFirstCommitHow);
        QCOMPARE(page->header()->figureTiles().first()->value(), "noch nie");

        commit->click();
        // The wait covers both the commit and the new git read after it. "Projekt angelegt" is the
        // message the app gives its first commit.
        QTRY_VERIFY_WITH_TIMEOUT(page->header()->figureTiles().first()->value().startsWith("Projekt angelegt · "), 30000);
        QVERIFY(!commit->isVisible());
        QVERIFY(!page->header()->findChild<QLabel*>("gitNote")->isVisible());
    }

    void activeSessionsFollowTheLiveStore()
    {
        const Project shop = rig.project("shop");
        const auto page = showPage(shop);
        QCOMPARE(page->header()->figureTiles().last()->title(), "Offene Aufgaben");
        // Counted from the end, because git tiles would stand in front: the sessions are the last
        // but one.
        const Stat* active = page->header()->figureTiles().at(page->header()->figureTiles().size() - 2);
        QCOMPARE(active->value(), "0");
        // A session start as an agent's hook reports it. The folder src lies below the project and
        // therefore counts for it; the reply is of no interest here.
        sessions->handle({{"_path", "/hook"}, {"session_id", "s1"}, {"hook_event_name", "SessionStart"},
                          {"cwd", shop.path + "/src"}},
                         [](const QString&) {});
        // The tile pointer from before is read again, so the page has to update the value in the
        // existing tile rather than replace the tile.
        QTRY_COMPARE(active->value(), "1");
    }

    void theActionRowWrapsInANarrowWindow()
    {
        const Project shop = withKind(rig.project("shop"), ProjectKind::website);
        const auto page = showPage(shop);
        page->resize(460, 760);
        // Lets the new width work through the layout before positions are read.
        QApplication::processEvents();
        const QWidget* row = page->header()->findChild<QWidget*>("actionRow");
        const QWidget* first = row->findChild<QWidget*>("newTask");
        const QWidget* last = row->findChild<QWidget*>("refreshGit");
        // The button may sit in a container inside the row, so its position is translated to the
        // row before it is compared.
        const QRect lastInRow(last->mapTo(row, QPoint(0, 0)), last->size());
        QVERIFY(lastInRow.y() > first->y());
        // A wrapped row has to grow, and the header with it; otherwise the lower line would be cut
        // off.
        QVERIFY(lastInRow.bottom() < row->height());
        QVERIFY(row->geometry().bottom() < page->header()->height());
    }

    // At no width does the refresh symbol wrap alone onto a line of its own, with the web
    // project's buttons or without them.
    void theRefreshButtonNeverWrapsAlone_data()
    {
        QTest::addColumn<std::optional<ProjectKind>>("kind");
        QTest::newRow("website") << std::optional(ProjectKind::website);
        QTest::newRow("software") << std::optional(ProjectKind::software);
    }
    void theRefreshButtonNeverWrapsAlone()
    {
        QFETCH(std::optional<ProjectKind>, kind);
        const Project shop = withKind(rig.project("shop"), kind);
        const auto page = showPage(shop);
        const QWidget* row = page->header()->findChild<QWidget*>("actionRow");
        const QWidget* refresh = row->findChild<QWidget*>("refreshGit");
        // Steps of 8 pixels from 400 to 1600 give 151 widths, enough to pass the points where the
        // row breaks differently.
        for (int width = 400; width <= 1600; width += 8) {
            page->resize(width, 760);
            QApplication::processEvents();
            // The middle of the refresh button, measured in the row. Example: at top 36 with a
            // height of 28 the line is 36 + 14 = 50. A button spanning 36 to 63 shares it, one
            // spanning 0 to 27 does not.
            const int line = refresh->mapTo(row, QPoint(0, refresh->height() / 2)).y();
            int sharing = 0;
            for (const QWidget* control : row->findChildren<QWidget*>()) {
                // Candidates are direct children of the row and the neighbours inside the refresh
                // button's own container. Deeper children would count parts of a control as
                // controls.
                const bool inRow = control->parentWidget() == row || control->parentWidget() == refresh->parentWidget();
                // The container around the refresh button must be left out: it covers the line at
                // any width and would hide that the button stands alone.
                if (!inRow || control == refresh || control->isAncestorOf(refresh) || !control->isVisible())
                    continue;
                const QRect box(control->mapTo(row, QPoint(0, 0)), control->size());
                // The comparison yields 0 or 1, so this counts the controls that cross the line.
                sharing += box.top() <= line && line <= box.bottom();
            }
            QVERIFY2(sharing > 0, qPrintable(QStringLiteral("alone at %1 px").arg(width)));
        }
    }

    void trustAndAutopilotAreStored()
    {
        Project shop = withKind(rig.project("shop"), ProjectKind::website);
        shop.autopilot = true;
        ProjectStore::shared().updateProject(shop);
        const auto page = showPage(shop);
        ProjectHeader* header = page->header();
        QCOMPARE(header->trustButton()->text(), "Vertrauen: Normal");
        // The same action pointers are used before and after the choice, so the menu has to keep
        // its entries and just move the check mark.
        const QList<QAction*> levels = header->trustMenu()->actions();
        QCOMPARE(levels.size(), 3);
        // No level has been chosen yet, and the menu shows that as Normal.
        QVERIFY(levels[1]->isChecked() && levels[1]->text().startsWith("Normal – "));
        levels[0]->trigger();
        // The choice is in the store as soon as the trigger returns, and the button's text has
        // followed.
        QCOMPARE(ProjectStore::shared().project(shop.id)->trust, std::optional(TrustLevel::careful));
        QCOMPARE(header->trustButton()->text(), "Vertrauen: Vorsichtig");
        QVERIFY(levels[0]->isChecked() && !levels[1]->isChecked());

        QCOMPARE(header->autopilotButton()->text(), "Autopilot an");
        header->autopilotButton()->click();
        // Off means no value at all rather than false; the second click brings back true.
        QCOMPARE(ProjectStore::shared().project(shop.id)->autopilot, std::optional<bool>());
        QCOMPARE(header->autopilotButton()->text(), "Autopilot aus");
        header->autopilotButton()->click();
        QCOMPARE(ProjectStore::shared().project(shop.id)->autopilot, std::optional(true));
    }

    // The page holds the draft, not the sheet. Cancelling keeps it for the next opening, and
    // starting the plan clears it.
    void planningKeepsTheTextUntilPlanned()
    {
        const Project shop = rig.project("shop", Agent::claude);
        const auto page = showPage(shop);
        QCOMPARE(page->header()->planButton()->text(), "Von Claude planen lassen");
        QCOMPARE(page->header()->terminalAction()->text(), "Claude im Terminal öffnen");
        page->header()->planButton()->click();
        PlanSheet* sheet = page->planSheet();
        QVERIFY(sheet);
        QVERIFY(!sheet->planButton()->isEnabled());
        sheet->setText(" \t ");
        QVERIFY(!sheet->planButton()->isEnabled());
        // A line break is text for this rule, whereas the blanks and the tab before it were not.
        sheet->setText("\n");
        QVERIFY(sheet->planButton()->isEnabled());
        sheet->cancelButton()->click();
        // The sheet goes away some time after the click, so its absence is awaited.
        QTRY_VERIFY(!page->planSheet());
        QCOMPARE(page->planText(), "\n");

        page->openPlan();
        QCOMPARE(page->planSheet()->text(), "\n");
        page->planSheet()->setText("Eine Kontaktseite");
        page->planSheet()->planButton()->click();
        // The rig has recorded one start, so the options can be examined without an agent having
        // to answer.
        QCOMPARE(rig.r.starts.size(), 1);
        const AgentRun::Options& options = rig.r.starts.first().options;
        QCOMPARE(options.name, std::optional<QString>("Planung"));
        QVERIFY(options.allowNubrik);
        QVERIFY(options.prompt->contains("Eine Kontaktseite"));
        // Planning belongs to no task and sets no permission mode of its own.
        QVERIFY(!options.taskID && !options.permissionMode);
        QCOMPARE(page->planText(), "");
        QTRY_VERIFY(!page->planSheet());
    }

    // A second request for a sheet that is open keeps the first one, so what was typed there is
    // not lost. The two kinds do not exclude each other: the brief opens while the task editor is
    // still up.
    void sheetsOpenOneOfAKind()
    {
        const Project shop = withKind(rig.project("shop"), ProjectKind::website);
        const auto page = showPage(shop);
        page->openNewTask();
        TaskEditor* editor = page->taskEditor();
        QVERIFY(editor);
        page->openNewTask();
        QCOMPARE(page->taskEditor(), editor);
        // Opening the editor stores nothing; a new task would show up here if it did.
        QVERIFY(ProjectStore::shared().tasks().isEmpty());
        page->openBrief();
        BriefEditor* brief = page->briefEditor();
        QVERIFY(brief);
        page->openBrief();
        QCOMPARE(page->briefEditor(), brief);
    }

    void requestsToOpenTheBriefing_data()
    {
        QTest::addColumn<QString>("whose");
        QTest::addColumn<bool>("opens");
        QTest::newRow("this project") << "this" << true;
        QTest::newRow("another project") << "other" << false;
        QTest::newRow("a removed project") << "removed" << false;
    }
    void requestsToOpenTheBriefing()
    {
        QFETCH(QString, whose);
        QFETCH(bool, opens);
        const Project shop = rig.project("shop");
        const Project other = rig.project("other");
        const auto page = showPage(shop);
        // The case "removed" uses a new id that no project has, which is what a removed project
        // looks like to the page.
        const QUuid request = whose == "this" ? shop.id : whose == "other" ? other.id : QUuid::createUuid();
        QElapsedTimer waited;
        // Started before the request, so the time measured cannot come out shorter than the page's
        // own delay.
        waited.start();
        DashboardSelection::shared().setBriefingFor(request);
        // A matching request is taken and cleared within the call, so it cannot be served twice.
        // One for another project stays for whoever it concerns.
        QCOMPARE(DashboardSelection::shared().briefingFor(), opens ? std::nullopt : std::optional(request));
        QVERIFY(!page->briefingSheet());
        if (!opens) {
            // Longer than the delay before a sheet opens, so a wrongly accepted request would have
            // shown itself by then.
            QTest::qWait(600);
            QVERIFY(!page->briefingSheet());
            QCOMPARE(DashboardSelection::shared().briefingFor(), std::optional(request));
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(page->briefingSheet(), 3000);
        // The sheet must not come at once: at least 350 ms lie between the request and its
        // opening.
        QVERIFY2(waited.elapsed() >= 350, qPrintable(QString::number(waited.elapsed())));
    }

    void aDraftsRequestWaitsForThePageToShow()
    {
        const Project shop = withKind(rig.project("shop"), ProjectKind::website);
        // Built directly because showPage would show it at once, and the request has to arrive
        // while the page is still hidden.
        ProjectPage page(shop.id.toString(), *sessions);
        DashboardSelection::shared().setDraftsFor(shop.id);
        QTest::qWait(100);
        // After 100 ms the request is still there: a hidden page leaves it alone.
        QCOMPARE(DashboardSelection::shared().draftsFor(), std::optional(shop.id));
        page.show();
        // Showing the page takes the request immediately, but the sheet follows after a delay, so
        // it is not there yet on the next line.
        QVERIFY(!DashboardSelection::shared().draftsFor());
        QVERIFY(!page.draftsSheet());
        QTRY_VERIFY_WITH_TIMEOUT(page.draftsSheet(), 3000);
    }

    // The files are looked at again off the main thread on a store change; the bar follows.
    void theStepBarFollowsTheFilesAfterAStoreChange()
    {
        const Project shop = withKind(rig.project("shop"), ProjectKind::funnel);
        const auto page = showPage(shop);
        StepBar* bar = page->stepBar();
        // Without a BRIEFING.md in the folder, filling in the briefing is the next step.
        QCOMPARE(bar->nextButton()->text(), "Briefing ausfüllen");
        TestEnv::writeFile(shop.path + "/BRIEFING.md", "# Briefing\n");
        // The task belongs to no build step. It serves to change the store, which makes the page
        // look at the files again.
        rig.addTask(shop, "Sonstiges", Stage::ready);
        QTRY_COMPARE(bar->nextButton()->text(), "In 4 Stufen bauen");
        QVERIFY(bar->briefingChip()->chip().done);
    }

    void theStepBarActsThroughThePage()
    {
        const Project shop = withKind(rig.project("shop"), ProjectKind::funnel);
        TestEnv::writeFile(shop.path + "/BRIEFING.md", "# Briefing\n");
        // Not valid JSON, so it cannot be opened as a document. The step bar still offers to
        // build, and the last click below depends on this content.
        TestEnv::writeFile(shop.path + "/funnel-builder.json", "{ kaputt");
        const auto page = showPage(shop);
        StepBar* bar = page->stepBar();
        QVERIFY(bar->nextButton()->isVisible());
        QCOMPARE(bar->nextButton()->text(), "In 4 Stufen bauen");
        bar->nextButton()->click();
        // One task per build step is created, but one agent start is recorded: the steps do not
        // all begin together.
        QCOMPARE(ProjectStore::shared().tasks().size(), 4);
        QCOMPARE(rig.r.starts.size(), 1);
        QCOMPARE(bar->stepChips()[0]->chip().title, "Struktur und Texte …");
        // While the first step is running, its chip carries the ellipsis and no next step is
        // offered.
        QVERIFY(!bar->nextButton()->isVisible());

        // The click above has created this task, so the lookup can be dereferenced.
        const PipelineTask structure = *ProjectStore::shared().stepTask(shop, BuildStep::structure);
        ProjectStore::shared().move(structure.id, Stage::review);
        // A step waiting for review turns amber, and a click on its chip then opens the review.
        QCOMPARE(bar->stepChips()[0]->chip().tone, StepBarModel::Tone::amber);
        bar->stepChips()[0]->click();
        QVERIFY(bar->reviewing());

        // The document does not open in the builder: the briefing sheet comes instead.
        bar->briefingChip()->click();
        // Opened by a click, the sheet is there at once, without the delay a request from
        // elsewhere has.
        QVERIFY(page->briefingSheet());
    }
};

NUBRIK_TEST(ProjectPageTests);
#include "ProjectPageTests.moc"
