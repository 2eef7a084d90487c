/*
 * Checks the menus as data, as built QMenus and through real key presses, and follows the
 * resulting actions to the dashboard window. Menu items come from AppMenu, MenuBuilder turns them
 * into QActions, and AppActions or a recording callback receives the chosen item. The dashboard,
 * the selection and the event signals are shared by the whole process, so tests that need a fresh
 * dashboard delete the old one first, and init hides all windows left over from earlier tests.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "app/AppMenu.h"
#include "app/views/AppActions.h"
#include "app/views/AppShortcuts.h"
#include "app/views/DashboardWindow.h"
#include "app/views/MenuBuilder.h"
#include "core/AppEvents.h"
#include "core/Defaults.h"
#include "ui/DashboardSelection.h"
#include "ui/views/BrandWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace {
// Separators become a dash, so one list comparison covers the texts, their order and the grouping.
QStringList titles(const QList<QAction*>& actions)
{
    QStringList out;
    for (const QAction* action : actions)
        out.append(action->isSeparator() ? QStringLiteral("—") : action->text());
    return out;
}

// Hidden dashboards stay among the top-level widgets and are not counted; a minimized one still
// is, since Qt regards it as visible.
int visibleDashboards()
{
    int count = 0;
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && qobject_cast<const DashboardWindow*>(window))
            ++count;
    return count;
}
}

// The menus, the app-wide shortcuts and the one dashboard window.
class AppMenuTests : public QObject {
    Q_OBJECT

    AppShortcuts* shortcuts = nullptr;

private slots:
    // Lives as long as the test object. The tests for Ctrl+0, Ctrl+Shift+N and Ctrl+W press keys
    // in plain windows without a menu, so they depend on this instance to act on them.
    void initTestCase() { shortcuts = new AppShortcuts(this); }

    void init()
    {
        // The home is replaced before the reload, so that settings are not read again from the old
        // one.
        TestEnv::freshHome();
        Defaults::shared().reload();
        for (QWidget* window : QApplication::topLevelWidgets())
            window->hide();
    }

    void menuBarHoldsTheFiveMenusAndTheHelpHead()
    {
        DashboardWindow window;
        QCOMPARE(titles(window.menuBar()->actions()),
                 (QStringList{"NUBRIK", "Datei", "Bearbeiten", "Fenster", "Hilfe"}));
        const QList<QAction*> help = window.menuBar()->actions().last()->menu()->actions();
        QCOMPARE(help[0]->text(), QStringLiteral("Jorin Haldek – Profil, Downloads, Shop"));
        QVERIFY(help[1]->isSeparator());
        QVERIFY(help[2]->text().startsWith(QStringLiteral("Jorin Haldek · ")));
        QVERIFY(!help[2]->isEnabled());
        // Index 1 is "Datei", the second menu of the bar.
        const QList<QAction*> file = window.menuBar()->actions()[1]->menu()->actions();
        QCOMPARE(file[1]->text(), QStringLiteral("Neues Projekt …"));
        QCOMPARE(file[1]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+N")));
    }

    void personaLinksMarkNewOnesAndSkipBadAddresses()
    {
        // The two links differ in their last flag, and the one with true is the one expected to
        // carry "NEU".
        const QList<Persona::Link> links{{"shop", "Shop", "", "/shop", "cart", false, false},
                                         {"kurs", "Kurs", "", "/kurs", "book", false, true}};
        // The second address holds a space and no scheme, so its entry must be missing from the
        // list below.
        const QList<Persona::Social> socials{{"instagram", "Instagram", "@jorin", "https://instagram.example/jorin"},
                                             {"kaputt", "Kaputt", "@x", "kein link"}};
        QStringList shown;
        for (const AppMenu::Item& item : AppMenu::personaLinks(links, socials, "hilfe-menue"))
            shown.append(item.title);
        // The first two entries are left out, so "Shop" is index 2 of the whole list and "Kurs"
        // index 3, the one whose address is checked next.
        QCOMPARE(shown.mid(2), (QStringList{"Shop", "Kurs  ·  NEU", "", "Instagram  @jorin", "WhatsApp an Jorin"}));
        // The last argument of personaLinks comes back as utm_content, which tells apart the menus
        // a link was opened from.
        QCOMPARE(AppMenu::personaLinks(links, socials, "hilfe-menue")[3].url.query(),
                 QStringLiteral("utm_source=nubrik&utm_medium=app&utm_content=hilfe-menue"));
    }

    void trayMenuListsItsItemsInOrder()
    {
        QMenu menu;
        MenuBuilder::fill(&menu, AppMenu::statusMenu("dev", AppMenu::personaLinks("menueleiste")), AppActions::perform);
        QCOMPARE(titles(menu.actions()),
                 (QStringList{"NUBRIK dev", "—", "Dashboard öffnen", "Neue Sitzung …", "Notch auf-/zuklappen",
                              "Agenten-Verlauf …", "Neuen Funnel bauen …", "Neu von KALMORA …",
                              "Einrichtungs-Assistent …", "—", "KALMORA · Jorin Haldek", "Über NUBRIK", "—",
                              "NUBRIK beenden"}));
        // The head line only names the app and can't be chosen.
        QVERIFY(!menu.actions().first()->isEnabled());
        // Separators count too: index 10 is the entry right after the second dash, and it must
        // open a submenu.
        QVERIFY(menu.actions()[10]->menu());
    }

    // Every key the tray menu shows does what its item does: in the open menu, which then
    // closes, and in any other Nubrik window.
    void trayMenuKeysWork_data()
    {
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("inMenu");
        // The rows come from the menu itself, so an item that gains a key is tested without a
        // change here. Items without a key give no row.
        for (const AppMenu::Item& item : AppMenu::statusMenu("dev", {})) {
            if (item.key.isEmpty())
                continue;
            for (const bool inMenu : {true, false})
                QTest::addRow("%s %s", qPrintable(item.title), inMenu ? "in the menu" : "in a window")
                    << item.key << int(item.action) << inMenu;
        }
    }
    void trayMenuKeysWork()
    {
        QFETCH(QKeySequence, key);
        QFETCH(int, action);
        QFETCH(bool, inMenu);
        QList<AppMenu::Action> done;
        // Records the action instead of performing it, so keys such as the one for quitting can be
        // pressed without ending the test run.
        AppShortcuts recorder(nullptr, [&done](const AppMenu::Item& item) { done.append(item.action); });
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QMenu menu;
        // The menu's own callback does nothing, so an entry in the list can come only from the
        // recorder.
        MenuBuilder::fill(&menu, AppMenu::statusMenu("dev", {}), [](const AppMenu::Item&) {});
        QWidget* target = &window;
        if (inMenu) {
            menu.popup(QPoint(20, 20));
            QVERIFY(QTest::qWaitForWindowExposed(&menu));
            target = &menu;
        }
        // Only the first combination of the sequence is pressed.
        QTest::keyClick(target, Qt::Key(key[0].key()), key[0].keyboardModifiers());
        // Comparing the whole list also fails when the action ran twice.
        QCOMPARE(done, QList<AppMenu::Action>{AppMenu::Action(action)});
        QVERIFY(!menu.isVisible());
    }

    void ctrlDInTheOpenTrayMenuOpensTheDashboard()
    {
        // Without an old dashboard, the one counted below must have been opened by this key press.
        delete AppActions::dashboard();
        QMenu menu;
        MenuBuilder::fill(&menu, AppMenu::statusMenu("dev", {}), AppActions::perform);
        menu.popup(QPoint(20, 20));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QTest::keyClick(&menu, Qt::Key_D, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(visibleDashboards(), 1, 10000);
        QVERIFY(!menu.isVisible());
    }

    void ctrlZeroTwiceKeepsOneDashboard()
    {
        QWidget other;
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        QTest::keyClick(&other, Qt::Key_0, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(visibleDashboards(), 1, 10000);
        DashboardWindow* first = AppActions::dashboard();
        // Minimizing checks that the second Ctrl+0 brings the same window back rather than leaving
        // it or building another.
        first->showMinimized();
        QTest::keyClick(&other, Qt::Key_0, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!first->isMinimized(), 10000);
        QCOMPARE(visibleDashboards(), 1);
        QCOMPARE(AppActions::dashboard(), first);
        QCOMPARE(first->windowTitle(), QStringLiteral("NUBRIK"));
    }

    void newProjectFollowsTheOpenedDashboard()
    {
        delete AppActions::dashboard();
        QWidget other;
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        // The spy has to listen before the key press, or an early signal would go unnoticed.
        QSignalSpy asked(&AppEvents::shared(), &AppEvents::newProject);
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(&other, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(AppActions::dashboard());
        QVERIFY(AppActions::dashboard()->isVisible());
        // The dashboard is already on screen, but the request for a new project must not have been
        // sent yet.
        QCOMPARE(asked.size(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 10000);
        // The clock started before the key press, so the signal may not have been seen until at
        // least 150 ms after it.
        QVERIFY(clock.elapsed() >= 150);
    }

    void aSessionIdSwitchesTheSelection()
    {
        // Starts from another page, so the change to the session can be seen.
        DashboardSelection::shared().setItem(SidebarItem(SidebarItem::Kind::inbox));
        AppActions::openDashboard(QStringLiteral("s-42"));
        QCOMPARE(DashboardSelection::shared().item(), std::optional(SidebarItem::session("s-42")));
    }

    void ctrlWClosesTheActiveWindowOnly()
    {
        AppMenu::Item close;
        close.action = AppMenu::Action::closeWindow;
        AppActions::perform(close); // nothing active: nothing happens
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The close action goes to the active window, so this one must be active before the key is
        // pressed.
        QApplication::setActiveWindow(&window);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), &window, 10000);
        QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 10000);
    }

    void aNewWindowTakesTheSavedGeometry()
    {
        {
            // The inner block destroys the first window before the second is built, so the size
            // can only reach it through what was saved.
            DashboardWindow first;
            // 1000 × 640 where the screen has the room, never below the window's smallest size.
            const QSize room = first.screen()->availableSize() - BrandWindow::frameRoom;
            // With room for 900 × 600 the expected size is 900 × 600. expandedTo comes last, so a
            // larger minimum size wins over the room.
            QCOMPARE(first.size(), QSize(1000, 640).boundedTo(room).expandedTo(first.minimumSizeHint()));
            first.show();
            first.setGeometry(40, 60, 900, 580);
            first.close();
        }
        DashboardWindow second;
        // 900 × 580 differs from the default 1000 × 640, so a window that ignored the saved size
        // fails. The position is not compared.
        QCOMPARE(second.geometry().size(), QSize(900, 580));
    }
};

NUBRIK_TEST(AppMenuTests);
#include "AppMenuTests.moc"
