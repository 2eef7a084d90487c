/*
 * Translates menu data into Qt menus: the menu bar version adds one menu per entry and fills it
 * with the QMenu version, which calls itself for submenus.
 */
#include "MenuBuilder.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"

#include <QMenu>
#include <QMenuBar>

void MenuBuilder::fill(QMenu* menu, const QList<AppMenu::Item>& items, const Run& run)
{
    for (const AppMenu::Item& item : items) {
        if (item.isSeparator()) {
            menu->addSeparator();
            continue;
        }
        // An item with a submenu becomes only a titled menu; its own action, key, symbol and
        // enabled state are not used.
        if (!item.submenu.isEmpty()) {
            fill(menu->addMenu(item.title), item.submenu, run);
            continue;
        }
        QAction* action = menu->addAction(item.title);
        action->setEnabled(item.enabled);
        action->setShortcut(item.key);
        if (!item.symbol.isEmpty())
            action->setIcon(Symbols::icon(item.symbol, 16, Brand::text));
        // Item and callback are captured by value, because the caller's list may be gone when the
        // user chooses the entry.
        if (item.action != AppMenu::Action::none)
            QObject::connect(action, &QAction::triggered, menu, [run, item] { run(item); });
    }
}

void MenuBuilder::fill(QMenuBar* bar, const QList<AppMenu::Menu>& menus, const Run& run)
{
    for (const AppMenu::Menu& menu : menus)
        fill(bar->addMenu(menu.title), menu.items, run);
}
