/*
 * Tests the start page on top of the real project store, and the rules behind it in StartModel
 * with tasks built in memory. Before each case the home folder is replaced and the store reloaded.
 * Page tests fill the store first, then construct the page and inspect its child widgets by object
 * name. Model tests skip both store and page and pass projects and tasks in directly. The last
 * test goes from a click on the page to the sheet opened by a separate dashboard view.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "../sessions/StoreTestKit.h"
#include "core/AppEvents.h"
#include "ui/DashboardSelection.h"
#include "dashboard/StartModel.h"
#include "dashboard/views/DashboardView.h"
#include "dashboard/views/StartRow.h"
#include "dashboard/views/StartView.h"
#include "dashboard/views/WayCard.h"
#include "sessions/NewProjectModel.h"
#include "projects/ProjectStore.h"
#include "sessions/views/NewProjectSheet.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>

namespace {
// A fixed reference for relative dates, so the sorting test does not depend on the real clock.
const QDateTime kNow(QDate(2026, 3, 2), QTime(10, 0), QTimeZone::utc());

// The project's folder path lies under the test home, which init() replaces before each case.
Project addProject(const QString& name)
{
    return ProjectStore::shared().addProject(name, TestEnv::home() + "/" + name, "");
}

// Saves the task in the shared store. Without a step it is a single task, a difference the recent
// rows depend on.
PipelineTask addTask(const Project& project, Stage stage, std::optional<BuildStep> step = std::nullopt,
                     const QString& title = QStringLiteral("Aufgabe"))
{
    PipelineTask task;
    task.projectID = project.id;
    task.title = title;
    task.stage = stage;
    task.step = step;
    ProjectStore::shared().addTask(task);
    return task;
}

// Collects label texts first, then the non-empty button texts. isVisibleTo asks whether a widget
// would show if the page did, so hidden parts are left out even on a page that was never shown.
QStringList visibleTexts(const QWidget& page)
{
    QStringList out;
    for (const QLabel* label : page.findChildren<QLabel*>())
        if (label->isVisibleTo(&page))
            out.append(label->text());
    for (const QAbstractButton* button : page.findChildren<QAbstractButton*>())
        if (button->isVisibleTo(&page) && !button->text().isEmpty())
            out.append(button->text());
    return out;
}

// The section must exist under this object name, because the lookup result is used without a null
// check. A hidden section is still found, and its rows are then filtered out.
QList<StartRow*> rowsIn(const QWidget& page, const char* section)
{
    QList<StartRow*> out;
    for (StartRow* row : page.findChild<QWidget*>(QLatin1String(section))->findChildren<StartRow*>())
        if (row->isVisibleTo(&page))
            out.append(row);
    return out;
}

bool sectionShown(const QWidget& page, const char* section)
{
    return page.findChild<QWidget*>(QLatin1String(section))->isVisibleTo(&page);
}

// Gathers tasks for one project in memory, so the state text can be computed without the store.
struct Steps {
    QList<PipelineTask> tasks;
    Project project;

    void add(BuildStep step, Stage stage, const QString& title)
    {
        PipelineTask task;
        task.projectID = project.id;
        task.step = step;
        task.stage = stage;
        task.title = title;
        tasks.append(task);
    }
    // Leaves the step unset. That is what makes the state text count open tasks instead of
    // finished steps.
    void add(Stage stage)
    {
        PipelineTask task;
        task.projectID = project.id;
        task.stage = stage;
        tasks.append(task);
    }
};
}

// The home page and its rules.
class StartViewTests : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row. The home has to change before
    // the reload, or the store would read the previous case's folder again.
    void init()
    {
        TestEnv::freshHome();
        ProjectStore::shared().reload();
    }

    // Runs after failed cases too, so a changed selection cannot leak into the next one.
    void cleanup() { DashboardSelection::shared().setItem(SidebarItem::Kind::start); }

    void freshHomeShowsTheWaysInOnly()
    {
        StartView page;
        page.resize(980, 820);
        page.show();
        const QStringList texts = visibleTexts(page);
        // The literals contain umlauts, hence the explicit UTF-8 conversion before comparing.
        for (const char* text : {"Was möchtest du bauen?", "Webseite", "Für dein Unternehmen, ein Angebot oder eine Person.",
                                 "Funnel", "Vorhandenes verbessern", "Von einem Vorbild lernen",
                                 "Software oder etwas anderes"})
            QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
        for (const char* section : {"resultsSection", "runningSection", "recentSection"})
            QVERIFY2(!sectionShown(page, section), section);
    }

    void resultsShowFourRowsAndTheRestBehindALink_data()
    {
        QTest::addColumn<int>("results");
        QTest::addColumn<QString>("all");
        // Four results fit exactly, so no link is offered. With five, four rows remain and the
        // link names the total, not the one that is left over.
        QTest::newRow("four") << 4 << QString();
        QTest::newRow("five") << 5 << QStringLiteral("Alle 5 zeigen");
    }

    void resultsShowFourRowsAndTheRestBehindALink()
    {
        QFETCH(int, results);
        QFETCH(QString, all);
        const Project shop = addProject(QStringLiteral("shop"));
        // The steps cycle through the values 0 to 3, so a fifth result repeats step 0 and must
        // still be counted separately.
        for (int i = 0; i < results; ++i)
            addTask(shop, Stage::review, BuildStep(i % 4));
        StartView page;
        QCOMPARE(rowsIn(page, "resultsSection").size(), 4);
        QCOMPARE(rowsIn(page, "resultsSection").first()->subtitle(), QStringLiteral("shop"));
        // The link is looked up in both cases and must exist even when hidden, since it is
        // dereferenced right away.
        auto* link = page.findChild<QPushButton*>(QStringLiteral("allResults"));
        QCOMPARE(link->isVisibleTo(&page), !all.isEmpty());
        if (!all.isEmpty())
            QCOMPARE(link->text(), all);
    }

    void anArchivedProjectsResultLeavesButRecentStays()
    {
        const Project shop = addProject(QStringLiteral("shop"));
        addTask(shop, Stage::review, BuildStep::structure);
        ProjectStore::shared().setArchived(*ProjectStore::shared().project(shop.id), true);
        StartView page;
        QVERIFY(!sectionShown(page, "resultsSection"));
        // The recent section itself remains although the archived project has no row in it, so an
        // empty row list does not hide it.
        QVERIFY(sectionShown(page, "recentSection"));
        QVERIFY(rowsIn(page, "recentSection").isEmpty());
    }

    void recentRowsOfferTheStepWaitingForAcceptance()
    {
        const Project quiet = addProject(QStringLiteral("quiet"));
        const Project busy = addProject(QStringLiteral("busy"));
        // Both projects have a task in review, but only this one belongs to a build step. That is
        // the difference that brings up the review button.
        addTask(busy, Stage::review, BuildStep::structure, QStringLiteral("Stufe 1: Struktur"));
        addTask(quiet, Stage::review);
        StartView page;
        const QList<StartRow*> rows = rowsIn(page, "recentSection");
        QCOMPARE(rows.size(), 2);
        // Rows are matched by title, so this test does not fix their order.
        for (StartRow* row : rows) {
            const bool offers = row->findChild<QPushButton*>(QStringLiteral("review"))->isVisibleTo(&page);
            QCOMPARE(offers, row->title() == QStringLiteral("busy"));
        }
    }

    void stateTexts_data()
    {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("state");
        // A step that is running or in review supplies the text with its own title. If there is
        // none, finished steps are counted: structure done and design in backlog gives "1 von 2".
        QTest::newRow("design runs") << "structure:done,design:running" << "Stufe 2: Design-Richtung läuft";
        QTest::newRow("design waits") << "structure:done,design:review" << "Stufe 2: Design-Richtung ist fertig, bitte abnehmen";
        QTest::newRow("one of two") << "structure:done,design:backlog" << "1 von 2 Stufen fertig";
        QTest::newRow("all done") << "structure:done,design:done" << "Alle Stufen fertig";
        // Tasks without a step are counted as open unless they are done, so backlog and review
        // together give two. One open task takes the singular wording.
        QTest::newRow("one open") << "-:ready,-:done" << "1 offene Aufgabe";
        QTest::newRow("two open") << "-:backlog,-:review" << "2 offene Aufgaben";
        QTest::newRow("nothing open") << "-:done" << "Nichts offen";
        QTest::newRow("no tasks") << "" << "Nichts offen";
    }

    void stateTexts()
    {
        QFETCH(QString, plan);
        QFETCH(QString, state);
        // Indexed by the numeric value of the step, so plans may name only structure and design
        // unless this list grows.
        const QStringList titles{"Stufe 1: Struktur", "Stufe 2: Design-Richtung"};
        Steps steps;
        for (const QString& entry : plan.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList parts = entry.split(QLatin1Char(':'));
            const Stage stage = *fromRaw<Stage>(parts[1]);
            if (parts[0] == QLatin1String("-"))
                steps.add(stage);
            else
                steps.add(*fromRaw<BuildStep>(parts[0]), stage, titles[int(*fromRaw<BuildStep>(parts[0]))]);
        }
        // Another project's tasks never count.
        PipelineTask stranger;
        // This task does not carry the tested project's id. Placed first and running, it would
        // disturb results such as "Nichts offen" if the filter by project failed.
        stranger.stage = Stage::running;
        steps.tasks.prepend(stranger);
        QCOMPARE(StartModel::state(steps.project, steps.tasks), state);
    }

    void recentSortsByLatestActivityNeverBeforeCreation()
    {
        Project old;
        old.name = QStringLiteral("old");
        old.created = kNow.addDays(-30);
        Project fresh;
        fresh.name = QStringLiteral("fresh");
        fresh.created = kNow.addDays(-1);
        Project stale;
        stale.name = QStringLiteral("stale");
        stale.created = kNow.addDays(-10);
        PipelineTask touched;
        touched.projectID = old.id;
        touched.updated = kNow;
        PipelineTask before;
        before.projectID = stale.id;
        before.updated = kNow.addDays(-40);
        QStringList order;
        // The latest activity is day 0 for "old" through its task, day -1 for "fresh" and day -10
        // for "stale", whose task at -40 lies before its creation. Sorting by creation alone would
        // put "old" last.
        for (const Project& project : StartModel::recent({old, fresh, stale}, {touched, before}))
            order.append(project.name);
        QCOMPARE(order, (QStringList{"old", "fresh", "stale"}));
    }

    void waysInPresetTheNewProjectSheet()
    {
        // Declared before the view, which takes the store by reference, so the kit is destroyed
        // after it.
        StoreKit kit;
        DashboardView view(*kit.store);
        view.show();
        // The page is not a child of the view, so the click has to reach the view by a shared
        // route and not through the widget tree.
        StartView page;
        for (WayCard* card : page.findChildren<WayCard*>())
            if (card->title() == QStringLiteral("Vorhandenes verbessern"))
                card->click();
        auto* sheet = view.newProjectSheet()->findChild<NewProjectSheet*>();
        QCOMPARE(sheet->model().mode, NewProjectModel::Mode::existingFolder);
        // Both presets are static and must be empty once the sheet has taken them over; a leftover
        // would also shape the next sheet opened.
        QVERIFY(!NewProjectModel::presetExisting);
        QVERIFY(!NewProjectModel::preset);
        view.newProjectSheet()->close();
        // The remaining ways are checked on the mapping itself, without opening another sheet.
        QCOMPARE(StartModel::preset(StartModel::Way::website), (StartModel::Preset{ProjectKind::website, false}));
        QCOMPARE(StartModel::preset(StartModel::Way::software), (StartModel::Preset{ProjectKind::software, false}));
    }
};

NUBRIK_TEST(StartViewTests);
#include "StartViewTests.moc"
