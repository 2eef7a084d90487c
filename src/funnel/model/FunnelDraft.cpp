#include "FunnelDraft.h"
#include "dashboard/DashboardSelection.h"

FunnelDraft& FunnelDraft::shared()
{
    static FunnelDraft draft;
    return draft;
}

void FunnelDraft::begin()
{
    DashboardSelection::shared().setItem(SidebarItem(SidebarItem::Kind::funnelBuilder));
}
