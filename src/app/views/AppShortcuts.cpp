#include "AppShortcuts.h"
#include "AppActions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

AppShortcuts::AppShortcuts(QObject* parent)
    : QObject(parent)
{
    for (const AppMenu::Menu& menu : AppMenu::mainMenu({}))
        for (const AppMenu::Item& item : menu.items)
            if (AppMenu::isAppWide(item.action) && !item.key.isEmpty())
                items.append(item);
    qApp->installEventFilter(this);
}

// A key press reaches here only when no shortcut of the window took it (the dashboard's menu
// bar does in its own window).
bool AppShortcuts::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    for (const AppMenu::Item& item : items) {
        if (item.key == pressed) {
            AppActions::perform(item);
            return true;
        }
    }
    return false;
}
