#pragma once
#include "ui/SidebarItem.h"

#include <QObject>
#include <QString>
#include <QUuid>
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

    // Requests from other screens to open a project's briefing or design-drafts sheet; the
    // project's page takes them when it is on screen (and sets them back to none).
    const std::optional<QUuid>& briefingFor() const { return briefingRequest; }
    void setBriefingFor(const std::optional<QUuid>& projectId);
    const std::optional<QUuid>& draftsFor() const { return draftsRequest; }
    void setDraftsFor(const std::optional<QUuid>& projectId);
    // A request to bring one section of the settings page into view, by its header ("Diktat");
    // the settings page takes it when it is on screen (and sets it back to none).
    const std::optional<QString>& settingsSection() const { return sectionRequest; }
    void setSettingsSection(const std::optional<QString>& header);

signals:
    void changed();
    // A sheet or section request was set or taken back.
    void sheetRequestsChanged();

private:
    DashboardSelection() = default;

    std::optional<SidebarItem> current = SidebarItem(SidebarItem::Kind::start);
    std::optional<QUuid> briefingRequest;
    std::optional<QUuid> draftsRequest;
    std::optional<QString> sectionRequest;
};
