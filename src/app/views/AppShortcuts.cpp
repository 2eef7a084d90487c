#include "AppShortcuts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

AppShortcuts::AppShortcuts(QObject* parent, MenuBuilder::Run run)
    : QObject(parent)
    , run(std::move(run))
{
    for (const AppMenu::Menu& menu : AppMenu::mainMenu({}))
        for (const AppMenu::Item& item : menu.items)
            if (AppMenu::isAppWide(item.action) && !item.key.isEmpty())
                items.append(item);
    // The tray menu shows its keys beside its items: each works wherever Nubrik has the keyboard.
    for (const AppMenu::Item& item : AppMenu::statusMenu({}, {}))
        if (!item.key.isEmpty())
            items.append(item);
    qApp->installEventFilter(this);
}

// An open menu (the tray's, drawn by Qt) gives way to what its key started.
void AppShortcuts::closePopups()
{
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        if (QApplication::activePopupWidget() == popup)
            return;
    }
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
            closePopups();
            run(item);
            return true;
        }
    }
    return false;
}
