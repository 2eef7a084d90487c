#pragma once
#include <QList>
#include <QMenu>

class QAction;
class Store;

// The tray icon's menu: the version line, then the live section (TrayLiveSection), made anew
// each time the menu opens so its counts and runs are those of that moment, then the fixed
// items of AppMenu::statusMenu.
class TrayMenu : public QMenu {
    Q_OBJECT
public:
    explicit TrayMenu(Store& store, QWidget* parent = nullptr);

    // Replaces the live section with the current one; the menu does so before it shows.
    void rebuildLive();
    const QList<QAction*>& liveActions() const { return live; }

signals:
    // "Status anzeigen": the status panel should open at the cursor.
    void statusRequested();

private:
    Store& store;
    QList<QAction*> live;
};
