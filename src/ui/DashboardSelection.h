#pragma once
#include "ui/SidebarItem.h"

#include <QObject>
#include <optional>

// The one destination the main window shows. Every screen navigates by setting it, then asking
// for the window (AppEvents::openDashboard). Starts on `start` at every launch and is never
// saved; no item shows the home page too. Main thread only.
class DashboardSelection : public QObject {
    Q_OBJECT
public:
    static DashboardSelection& shared();

    const std::optional<SidebarItem>& item() const { return current; }
    // Sends `changed` only when the destination really changes.
    void setItem(const std::optional<SidebarItem>& item);

signals:
    void changed();

private:
    DashboardSelection() = default;

    std::optional<SidebarItem> current = SidebarItem(SidebarItem::Kind::start);
};
