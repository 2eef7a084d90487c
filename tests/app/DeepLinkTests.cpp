#include "TestEnv.h"
#include "TestRegistry.h"
#include "runs/views/RunWindow.h"
#include "status/DeepLink.h"
#include "app/Intents.h"
#include "core/AppEvents.h"
#include "ui/DashboardSelection.h"
#include "notch/InboxActions.h"
#include "projects/ProjectStore.h"

#include <QSignalSpy>
#include <QWidget>
#include <QTest>

namespace {
const QString kLive = QStringLiteral("6F1C2A4E-3B7D-4C11-9A52-0D8E7F6A5B43");
// Never put into the store, so it stands for a project that no longer exists.
const QString kDeleted = QStringLiteral("0B5E9C1D-2A3F-4E6B-8C7D-1F2E3D4C5B6A");

// The destination as a short word: the kind, "project <id>", or "none".
QString described(const std::optional<SidebarItem>& item)
{
    // "none" means the link was refused, which differs from "start", the page for links that are
    // accepted but name no known page.
    if (!item)
        return QStringLiteral("none");
    switch (item->kind()) {
    case SidebarItem::Kind::inbox: return QStringLiteral("inbox");
    case SidebarItem::Kind::funnelBuilder: return QStringLiteral("funnel");
    case SidebarItem::Kind::pipeline: return QStringLiteral("tasks");
    case SidebarItem::Kind::start: return QStringLiteral("start");
    // QUuid writes lower case; upper case makes the text match kLive.
    case SidebarItem::Kind::project: return QStringLiteral("project ") + item->projectID().toString(QUuid::WithoutBraces).toUpper();
    default: return QStringLiteral("other");
    }
}
}

class DeepLinkTests : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // A fresh home, one stored project without tasks and a known selection: a test can then
        // tell whether a link moved the selection away from the start page.
        TestEnv::freshHome();
        Project live;
        live.id = QUuid::fromString(kLive);
        live.name = QStringLiteral("Shop");
        live.path = TestEnv::home() + "/shop";
        ProjectStore::shared().restore({{live}, {}});
        DashboardSelection::shared().setItem(SidebarItem(SidebarItem::Kind::start));
    }

    void linksLeadToPages_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("destination");
        QTest::newRow("inbox") << "nubrik2://inbox" << "inbox";
        QTest::newRow("funnel") << "nubrik2://funnel" << "funnel";
        QTest::newRow("tasks") << "nubrik2://tasks" << "tasks";
        QTest::newRow("live project") << "nubrik2://project/" + kLive << "project " + kLive;
        // Ids are compared as values, not as text, so the case of the letters doesn't matter.
        QTest::newRow("live project, lower case") << "nubrik2://project/" + kLive.toLower() << "project " + kLive;
        // This row and the next two cover an unknown, an unreadable and a missing id. All are
        // refused instead of falling back to the start page.
        QTest::newRow("deleted project") << "nubrik2://project/" + kDeleted << "none";
        QTest::newRow("malformed project id") << "nubrik2://project/quatsch" << "none";
        QTest::newRow("project without id") << "nubrik2://project" << "none";
        QTest::newRow("runs") << "nubrik2://runs" << "start";
        QTest::newRow("other host") << "nubrik2://irgendwo" << "start";
        // Hosts are matched with their case, so this one counts as unknown.
        QTest::newRow("host in capitals") << "nubrik2://INBOX" << "start";
        QTest::newRow("no host") << "nubrik2:" << "start";
        // With three slashes the host is empty and "inbox" is only the path, which is not looked
        // at.
        QTest::newRow("empty host") << "nubrik2:///inbox" << "start";
        QTest::newRow("query and fragment") << "nubrik2://inbox?von=widget#oben" << "inbox";
        // The scheme is checked first: a known host doesn't help under another scheme.
        QTest::newRow("https with host inbox") << "https://inbox" << "none";
        // Unlike a host in capitals, a scheme in capitals is refused altogether.
        QTest::newRow("scheme in capitals") << "NUBRIK2://inbox" << "none";
        QTest::newRow("no scheme") << "inbox" << "none";
    }

    void linksLeadToPages()
    {
        QFETCH(QString, link);
        QTEST(described(DeepLink::item(link)), "destination");
    }

    void onlyTheFirstLinkIsOpened()
    {
        QSignalSpy opened(&AppEvents::shared(), &AppEvents::openDashboard);
        // Both links are valid and lead to different pages, so the selection shows which one was
        // used.
        Intents::answer({"nubrik2://tasks", "nubrik2://inbox"});
        QCOMPARE(opened.count(), 1);
        QCOMPARE(described(DashboardSelection::shared().item()), QStringLiteral("tasks"));
    }

    void runsOpenTheRunWindowAlone()
    {
        QSignalSpy opened(&AppEvents::shared(), &AppEvents::openDashboard);
        // The test supplies the hook that brings up the run window; without it there would be
        // nothing to connect the link to RunWindow.
        InboxActions::upcalls().showRun = [](const BackgroundRuns::RunPtr& run) { RunWindow::show(run); };
        Intents::answer({"nubrik2://runs"});
        InboxActions::upcalls().showRun = nullptr;
        QVERIFY(RunWindow::window() && RunWindow::window()->isVisible());
        QCOMPARE(RunWindow::window()->windowTitle(), QStringLiteral("Agenten-Verlauf"));
        // The runs link maps to "start" as a page, yet it must not bring up the dashboard as well.
        QCOMPARE(opened.count(), 0);
        RunWindow::window()->close();
    }

    void aRefusedLinkOpensNothing()
    {
        QSignalSpy opened(&AppEvents::shared(), &AppEvents::openDashboard);
        int runs = 0;
        // The hook refers to the local counter, so it has to be cleared before this method
        // returns.
        InboxActions::upcalls().showRun = [&](const BackgroundRuns::RunPtr&) { ++runs; };
        // The second link is valid, but a refused first one must not make the app move on to it.
        DeepLink::open({"https://inbox", "nubrik2://inbox"});
        DeepLink::open({"nubrik2://project/" + kDeleted});
        InboxActions::upcalls().showRun = nullptr;
        QCOMPARE(opened.count(), 0);
        QCOMPARE(runs, 0);
        // An accepted link could also end on "start"; the two zero counts above rule that out.
        QCOMPARE(described(DashboardSelection::shared().item()), QStringLiteral("start"));
    }
};

NUBRIK_TEST(DeepLinkTests);
#include "DeepLinkTests.moc"
