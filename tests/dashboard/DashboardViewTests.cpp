/*
 * Drives the main dashboard widget on a session store from the test kit and a fresh home, and
 * checks that sidebar, pages and sheets follow the shared state. Projects, selection and defaults
 * live in process-wide objects; the tests write to them directly and then look at what the widgets
 * show. Clicks and menu actions go the other way, from the widget into those stores. Some changes
 * show at once, others after the event loop has run, which is why certain checks follow
 * processEvents() or use a QTRY macro.
 */
#include "FakeAgents.h"
#include "../sessions/StoreTestKit.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/AppEvents.h"
#include "board/views/ProjectPage.h"
#include "ui/DashboardSelection.h"
#include "dashboard/SidebarModel.h"
#include "dashboard/NewSessionModel.h"
#include "dashboard/views/DashboardView.h"
#include "dashboard/views/NewSessionSheet.h"
#include "dashboard/views/PromptEditor.h"
#include "dashboard/views/RunNoticeBar.h"
#include "runs/views/RunWindow.h"
#include "dashboard/views/SessionDetail.h"
#include "dashboard/views/SideHeader.h"
#include "dashboard/views/SideRow.h"
#include "dashboard/views/Sidebar.h"
#include "dashboard/views/StartView.h"
#include "funnel/wizard/views/FunnelBuilderView.h"
#include "projects/ProjectStore.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QTest>
#include <QTimer>

namespace {
using Section = SidebarModel::Section;

Project addProject(const QString& name)
{
    return ProjectStore::shared().addProject(name, TestEnv::home() + "/" + name, "");
}

// isVisibleTo() asks about the chain of widgets up to the view, so a header inside a hidden parent
// is left out even though it is not hidden itself.
QStringList visibleHeaders(const QWidget& view)
{
    QStringList out;
    for (const SideHeader* header : view.findChildren<SideHeader*>())
        if (header->isVisibleTo(&view))
            out.append(header->visibleText());
    return out;
}

// The titles of the visible project rows, in order.
QStringList projectRows(const QWidget& view)
{
    QStringList out;
    for (const SideRow* row : view.findChildren<SideRow*>())
        if (row->isVisibleTo(&view) && row->item().kind() == SidebarItem::Kind::project)
            out.append(row->visibleText());
    return out;
}

QPushButton* button(const QWidget& view, const char* name)
{
    return view.findChild<QPushButton*>(QLatin1String(name));
}

// Texts must match exactly, ellipsis included. Callers trigger the result directly, so a renamed
// menu entry has to be renamed in the tests too.
QAction* action(QMenu* menu, const QString& text)
{
    for (QAction* entry : menu->actions())
        if (entry->text() == text)
            return entry;
    return nullptr;
}

void closeDialogs()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(window) && window->isVisible())
            window->close();
}

// The view is built on the store in kit, so kit has to be declared first: members are built in
// this order and destroyed in reverse.
struct Dashboard {
    StoreKit kit;
    std::unique_ptr<DashboardView> view = std::make_unique<DashboardView>(*kit.store);

    Dashboard()
    {
        view->resize(1000, 640);
        view->show();
        QApplication::processEvents();
    }
    // Dialogs are closed while the view they belong to still exists. Events left over after its
    // end run here, with the store still alive, and not in the next test.
    ~Dashboard()
    {
        closeDialogs();
        view.reset();
        QApplication::processEvents();
    }
    Sidebar& side() const { return *view->sidebar(); }
    // A section's rows are the widget right behind its header in the same layout: a header at
    // index 3 has its rows at index 4. A widget put between the two would be measured instead.
    bool rowsShown(Section section) const
    {
        QWidget* header = side().header(section);
        const int at = header->parentWidget()->layout()->indexOf(header);
        return header->parentWidget()->layout()->itemAt(at + 1)->widget()->isVisibleTo(view.get());
    }
};
}

// The main window's content: sections, project list, removal and archive, pages and sheets.
class DashboardViewTests : public QObject {
    Q_OBJECT

private slots:
    // The home must be replaced before the reload, so that the project store, which outlives a
    // test, drops the previous test's projects and reads the new folder.
    void init()
    {
        TestEnv::freshHome();
        ProjectStore::shared().reload();
        DashboardSelection::shared().setItem(SidebarItem::Kind::start);
    }

    void cleanup() { DashboardSelection::shared().setItem(SidebarItem::Kind::start); }

    // With background runs on, a typed prompt makes the sheet say where the agent goes; when
    // that run fails at once, the window says why (notifications may go nowhere) and opens it.
    void aFailingStartFromTheSheetSpeaksInTheWindow()
    {
        FakeLoginShell shell;
        shell.usePath({shell.folderWith({"claude"}), "/usr/bin", "/bin"});
        // The agent refuses as claude does without a login: an error result, then status 1.
        qputenv("NUBRIK_FAKE_STREAM", TestEnv::fixture("streams/claude-error.jsonl").toUtf8());
        qputenv("NUBRIK_FAKE_STATUS", "1");
        AgentRun::upcalls().startInBackground = &BackgroundRuns::startIfEnabled;
        const auto notify = BackgroundRuns::notifier();
        BackgroundRuns::notifier() = [](const QString&, const QString&, bool) {};
        // Runs on an early return from a failed check too, so later tests see neither the fake
        // stream and status nor the silenced notifier.
        const auto restore = qScopeGuard([notify] {
            AgentRun::upcalls() = {};
            BackgroundRuns::notifier() = notify;
            qunsetenv("NUBRIK_FAKE_STREAM");
            qunsetenv("NUBRIK_FAKE_STATUS");
        });
        const QString folder = TestEnv::home() + "/kunde-a";
        QVERIFY(QDir().mkpath(folder));
        // The sheet takes its folder from this default and enables its start button for an
        // existing folder only, so both the folder and the default come before the sheet is
        // opened.
        Defaults::shared().set(NewSessionModel::kLastFolder, folder);

        Dashboard dashboard;
        RunNoticeBar* notice = dashboard.view->runNotice();
        QVERIFY(!notice->isVisibleTo(dashboard.view.get()));
        dashboard.view->openNewSession();
        auto* sheet = dashboard.view->newSessionSheet()->findChild<NewSessionSheet*>();
        QVERIFY(!sheet->backgroundHint()->isVisibleTo(sheet));
        sheet->promptEditor()->setText(QStringLiteral("Baue die Startseite"));
        QVERIFY(sheet->backgroundHint()->isVisibleTo(sheet));
        QVERIFY(sheet->backgroundHint()->text().contains(QStringLiteral("im Hintergrund")));
        sheet->startButton()->click();

        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisibleTo(dashboard.view.get()), 20000);
        QCOMPARE(notice->titleLabel()->text(), QStringLiteral("kunde-a: Claude mit Fehler beendet"));
        QVERIFY(notice->reasonLabel()->text().startsWith(QStringLiteral("Nicht angemeldet")));
        const BackgroundRuns::RunPtr run = BackgroundRuns::shared().runs().first();
        QCOMPARE(run->folder, folder);
        QCOMPARE(run->state, BackgroundRuns::State::failed);
        notice->openButton()->click();
        QVERIFY(RunWindow::window() && RunWindow::window()->isVisible());
        RunWindow::window()->close();
        notice->dismissButton()->click();
        QVERIFY(!notice->isVisibleTo(dashboard.view.get()));
    }

    void freshHomeShowsTheOpenSectionsAndFollowsOutsideWrites()
    {
        Dashboard dashboard;
        const DashboardView& view = *dashboard.view;
        QCOMPARE(visibleHeaders(view),
                 (QStringList{"STEUERUNG", "PREMIUM", "PROJEKTE", "AKTIVE SITZUNGEN", "WERKZEUGE"}));
        QVERIFY(projectRows(view).isEmpty());
        QVERIFY(!button(view, "showAllProjects")->isVisibleTo(&view));
        QVERIFY(button(view, "newProject")->isVisibleTo(&view));
        QCOMPARE(view.splitter()->sizes().first(), DashboardView::kSidebarWidth);
        QVERIFY(qobject_cast<StartView*>(view.page()));

        QPushButton* hint = button(view, "noSessions");
        QCOMPARE(hint->text(), QStringLiteral("Keine läuft. Strg+N startet eine."));
        hint->click();
        QVERIFY(view.newSessionSheet() && view.newSessionSheet()->isVisible());

        QVERIFY(dashboard.rowsShown(Section::projects));
        // Written past the sidebar, straight into the defaults. The next check runs without an
        // event loop turn between, so the section must fold within set() itself.
        Defaults::shared().set(SidebarModel::kProjects, false);
        QVERIFY(!dashboard.rowsShown(Section::projects));
        QCOMPARE(dashboard.side().header(Section::projects)->isOpen(), std::optional(false));
    }

    void shortListAndShowAllToggle_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("toggle");
        // Six is the limit of the short list: six projects fit and need no toggle, while with
        // seven one is left out and the button counts them all. An empty toggle text stands for a
        // hidden button.
        QTest::newRow("six") << 6 << QString();
        QTest::newRow("seven") << 7 << QStringLiteral("Alle 7 zeigen");
    }

    void shortListAndShowAllToggle()
    {
        QFETCH(int, count);
        QFETCH(QString, toggle);
        QList<Project> projects;
        for (int i = 0; i < count; ++i)
            projects.append(addProject(QStringLiteral("p%1").arg(i)));
        Dashboard dashboard;
        const DashboardView& view = *dashboard.view;
        QPushButton* showAll = button(view, "showAllProjects");
        QCOMPARE(showAll->isVisibleTo(&view), !toggle.isEmpty());
        if (toggle.isEmpty()) {
            QCOMPARE(projectRows(view).size(), count);
            return;
        }
        QCOMPARE(showAll->text(), toggle);
        // Which project is left out is worked out from the visible names. Seven distinct names
        // minus six rows leave exactly one, so the search below finds it.
        const QStringList shortList = projectRows(view);
        QCOMPARE(shortList.size(), 6);
        // The one left out joins the list while it is selected.
        const auto left = std::find_if(projects.begin(), projects.end(),
                                       [&](const Project& p) { return !shortList.contains(p.name); });
        DashboardSelection::shared().setItem(SidebarItem::project(left->id));
        QTRY_VERIFY(projectRows(view).contains(left->name));
        QCOMPARE(projectRows(view).size(), 7);
        // Back to start, so the extra row goes and the seven rows checked below come from the
        // toggle, not from the selection.
        DashboardSelection::shared().setItem(SidebarItem::Kind::start);
        QApplication::processEvents();
        showAll->click();
        QCOMPARE(showAll->text(), QStringLiteral("Weniger zeigen"));
        QTRY_COMPARE(projectRows(view).size(), 7);
        QVERIFY(Defaults::shared().boolValue(SidebarModel::kAllProjects));
    }

    void removeAsksAndArchiveKeepsOtherPages()
    {
        const Project p = addProject(QStringLiteral("P"));
        const Project other = addProject(QStringLiteral("Q"));
        DashboardSelection::shared().setItem(SidebarItem::project(p.id));
        Dashboard dashboard;
        const DashboardView& view = *dashboard.view;

        // trigger() returns while the question is still open, which shows that it does not block
        // in exec(); the test can then press its button.
        action(dashboard.side().projectMenu(p), QStringLiteral("Aus NUBRIK entfernen …"))->trigger();
        QMessageBox* question = view.removeQuestion();
        QVERIFY(question && question->isVisible());
        QCOMPARE(question->text(), QStringLiteral("Projekt entfernen?"));
        QCOMPARE(question->informativeText(),
                 QStringLiteral("0 Aufgaben verschwinden aus der App. Der Ordner auf deinem Rechner bleibt."));
        auto* remove = question->findChild<QPushButton*>(QStringLiteral("remove"));
        QCOMPARE(remove->text(), QStringLiteral("„P“ entfernen"));
        remove->click();
        QVERIFY(!ProjectStore::shared().project(p.id));
        QCOMPARE(DashboardSelection::shared().item(), std::optional(SidebarItem(SidebarItem::Kind::start)));
        QVERIFY(qobject_cast<StartView*>(view.page()));

        DashboardSelection::shared().setItem(SidebarItem::Kind::usage);
        QWidget* usage = view.page();
        action(dashboard.side().projectMenu(other), QStringLiteral("Ins Archiv"))->trigger();
        QVERIFY(ProjectStore::shared().project(other.id)->isArchived());
        // Comparing the pointers shows that archiving a project that is not selected leaves the
        // open page in place and does not rebuild it.
        QCOMPARE(view.page(), usage);
        QApplication::processEvents();
        QVERIFY(visibleHeaders(view).contains(QStringLiteral("ARCHIV 1")));

        // The project is fetched again because other is a copy taken before it was archived, and
        // the menu's entries depend on that state.
        action(dashboard.side().projectMenu(*ProjectStore::shared().project(other.id)), QStringLiteral("Aus dem Archiv holen"))
            ->trigger();
        const QJsonObject saved = QJsonDocument::fromJson(TestEnv::readBytes(ProjectStore::fileURL())).object();
        // With P removed, Q is the first entry in the file. A project back from the archive loses
        // the key altogether; it is not stored as null or false.
        QVERIFY(!saved[QStringLiteral("projects")].toArray().first().toObject().contains(QStringLiteral("archived")));
    }

    void pagesFollowTheSelectionAndTheSheetSignal()
    {
        Dashboard dashboard;
        const DashboardView& view = *dashboard.view;
        DashboardSelection::shared().setItem(SidebarItem::session(QStringLiteral("nope")));
        QCOMPARE(view.page()->findChild<QLabel*>()->text(), QStringLiteral("Sitzung nicht mehr vorhanden"));
        dashboard.kit.event("s1", "SessionStart", {{"cwd", "/home/u/shop"}});
        DashboardSelection::shared().setItem(SidebarItem::session(QStringLiteral("s1")));
        QVERIFY(qobject_cast<SessionDetail*>(view.page()));
        // Removing the session while it is selected must swap the page at once, as no event loop
        // turn follows before the check.
        dashboard.kit.store->removeSession(QStringLiteral("s1"));
        QCOMPARE(view.page()->findChild<QLabel*>()->text(), QStringLiteral("Sitzung nicht mehr vorhanden"));
        DashboardSelection::shared().setItem(SidebarItem::Kind::funnelBuilder);
        QVERIFY(qobject_cast<FunnelBuilderView*>(view.page()));
        DashboardSelection::shared().setItem(SidebarItem::project(QUuid::createUuid()));
        QVERIFY(qobject_cast<ProjectPage*>(view.page()));

        emit AppEvents::shared().newProject();
        QVERIFY(view.newProjectSheet() && view.newProjectSheet()->isVisible());
    }

    void clickingDownTheSidebarNeverWaitsOnASheet()
    {
        addProject(QStringLiteral("kunde-a"));
        Dashboard dashboard;
        Sidebar& side = dashboard.side();
        const QStringList keys{"side.projects", "side.sessions", "side.premium"};
        // A click that opened a sheet with exec() would run this timer inside the click.
        bool waited = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // The timer can fire only if the click runs an event loop of its own, since the test
        // enters none between start and stop. Closing the dialogs then ends that loop, so the test
        // fails with the position instead of hanging.
        connect(&watchdog, &QTimer::timeout, this, [&waited] {
            waited = true;
            closeDialogs();
        });
        for (int y = 0; y < side.height(); y += 6) {
            // Looked up anew for each step, because a click can fold a section and move or replace
            // what lies below it. The point is given in the sidebar's coordinates and mapped into
            // the deepest child found there.
            QWidget* target = side.childAt(70, y);
            if (!target)
                continue;
            watchdog.start(1000);
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&side, QPoint(70, y)));
            watchdog.stop();
            QVERIFY2(!waited, qPrintable(QStringLiteral("Ein Klick bei y = %1 hat gewartet").arg(y)));
            QApplication::processEvents();
            closeDialogs();
        }
        // A stored value proves that the clicks really hit these section headers; without this
        // check a sweep that missed them would pass.
        for (const QString& key : keys)
            QVERIFY2(Defaults::shared().stored({key.toUtf8().constData(), Defaults::Type::Bool, true}).has_value(),
                     qPrintable(key));
    }
};

NUBRIK_TEST(DashboardViewTests);
#include "DashboardViewTests.moc"
