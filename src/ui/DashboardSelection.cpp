/*
 * Keeps the destination and three independent requests in one shared object and signals after
 * storing a value; an unchanged destination stays silent, while a request signals even when set to
 * the value it already has.
 */
#include "DashboardSelection.h"
#include "core/AppEvents.h"

DashboardSelection& DashboardSelection::shared()
{
    static DashboardSelection* selection = new DashboardSelection;
    return *selection;
}

void DashboardSelection::setItem(const std::optional<SidebarItem>& item)
{
    if (item == current)
        return;
    current = item;
    emit changed();
}

void DashboardSelection::show(const SidebarItem& item)
{
    // Stored first, so whoever answers openDashboard already reads the new destination.
    setItem(item);
    Q_EMIT AppEvents::shared().openDashboard(QString());
}

void DashboardSelection::setBriefingFor(const std::optional<QUuid>& projectId)
{
    briefingRequest = projectId;
    emit sheetRequestsChanged();
}

void DashboardSelection::setDraftsFor(const std::optional<QUuid>& projectId)
{
    draftsRequest = projectId;
    emit sheetRequestsChanged();
}

void DashboardSelection::setSettingsSection(const std::optional<QString>& header)
{
    sectionRequest = header;
    emit sheetRequestsChanged();
}
