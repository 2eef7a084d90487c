#pragma once
#include "app/AppMenu.h"

#include <QObject>

// The app's own menu actions as shortcuts in every Nubrik window, not only in the one with the
// menu bar. Keys the focused widget or the active window handle themselves stay theirs.
class AppShortcuts : public QObject {
    Q_OBJECT
public:
    explicit AppShortcuts(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<AppMenu::Item> items;
};
