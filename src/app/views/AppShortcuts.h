#pragma once
#include "app/AppMenu.h"
#include "app/views/AppActions.h"
#include "app/views/MenuBuilder.h"

#include <QObject>

// The app's own menu actions, and the keys the tray menu shows, as shortcuts in every Nubrik
// window and in the open tray menu, not only in the window with the menu bar. Keys the focused
// widget or the active window handle themselves stay theirs.
class AppShortcuts : public QObject {
    Q_OBJECT
public:
    // `run` does what a key asks for.
    explicit AppShortcuts(QObject* parent = nullptr, MenuBuilder::Run run = AppActions::perform);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void closePopups();

    MenuBuilder::Run run;
    QList<AppMenu::Item> items;
};
