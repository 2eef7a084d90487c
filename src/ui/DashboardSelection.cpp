#include "DashboardSelection.h"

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
