/*
 * Fills the fixed items once in the constructor and swaps only the live entries each time the menu
 * is about to show. The entries come from TrayLiveSection as plain kinds and titles; rebuildLive()
 * turns them into actions, connects each by its kind and keeps them in `live` so that the next
 * rebuild can remove them.
 */
#include "TrayMenu.h"
#include "runs/views/RunWindow.h"
#include "app/AppMenu.h"
#include "ui/Brand.h"
#include "app/TrayLiveSection.h"
#include "widget/VoiceBridge.h"
#include "app/views/AppActions.h"
#include "ui/DashboardSelection.h"
#include "app/views/MenuBuilder.h"
#include "projects/ProjectStore.h"

#include <QTimer>

TrayMenu::TrayMenu(Store& store, QWidget* parent)
    : QMenu(parent), store(store)
{
    MenuBuilder::fill(this, AppMenu::statusMenu(Brand::version(), AppMenu::personaLinks(QStringLiteral("menueleiste"))),
                      AppActions::perform);
    connect(this, &QMenu::aboutToShow, this, &TrayMenu::rebuildLive);
}

void TrayMenu::rebuildLive()
{
    // Deleting a QAction also takes it out of the menu, so afterwards actions() holds the fixed
    // items alone and index 1 is again the item after the version line. The list is cleared
    // because its pointers now dangle.
    qDeleteAll(live);
    live.clear();
    // Right after the version line.
    QAction* before = actions().value(1);
    using Kind = TrayLiveSection::Entry::Kind;
    for (const TrayLiveSection::Entry& entry : TrayLiveSection::current(store, ProjectStore::shared())) {
        auto* action = new QAction(entry.title, this);
        action->setSeparator(entry.kind == Kind::separator);
        switch (entry.kind) {
        case Kind::status:
            // Once the menu is gone, so the panel can take the keyboard.
            connect(action, &QAction::triggered, this,
                    [this] { QTimer::singleShot(0, this, &TrayMenu::statusRequested); });
            break;
        case Kind::inbox:
            connect(action, &QAction::triggered, this, [] { DashboardSelection::shared().show(SidebarItem(SidebarItem::Kind::inbox)); });
            break;
        case Kind::newProject: connect(action, &QAction::triggered, this, [] { AppActions::newProject(); }); break;
        case Kind::voice:
            connect(action, &QAction::triggered, this, [] { VoiceBridge::shared().showWindow(); });
            break;
        case Kind::run: connect(action, &QAction::triggered, this, [] { RunWindow::show(); }); break;
        case Kind::separator: break;
        }
        // Inserting each action before the same fixed item keeps the entries in order: A, then B
        // gives version, A, B, fixed items. Were there no item at index 1, `before` would be null
        // and the action would go to the end.
        insertAction(before, action);
        live.append(action);
    }
}
