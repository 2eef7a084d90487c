#pragma once
#include "ui/SidebarItem.h"

#include <QObject>
#include <optional>

// The one destination the main window shows. Screens inside the window navigate by setting it;
// the others show it, which also asks for the window. Starts on `start` at every launch and is
// never saved; no item shows the home page too. Main thread only.
class DashboardSelection : public QObject {
    Q_OBJECT
public:
    static DashboardSelection& shared();

    const std::optional<SidebarItem>& item() const { return current; }
    // Sends `changed` only when the destination really changes.
    void setItem(const std::optional<SidebarItem>& item);
    // Sets the destination, then asks the shell for the main window (AppEvents::openDashboard).
    void show(const SidebarItem& item);

signals:
    void changed();

private:
    DashboardSelection() = default;

    std::optional<SidebarItem> current = SidebarItem(SidebarItem::Kind::start);
};
