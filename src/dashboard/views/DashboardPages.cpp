/*
 * Turns a sidebar destination into a newly built page widget. The pages are created without a
 * parent, so the caller has to take ownership, which DashboardView does by adding them to its
 * layout. Sessions take a detour through session(), which looks the id up in the store and falls
 * back to a plain notice.
 */
#include "DashboardPages.h"
#include "ui/Brand.h"
#include "ui/views/BrandText.h"
#include "board/views/PipelineOverview.h"
#include "board/views/ProjectPage.h"
#include "dashboard/SidebarModel.h"
#include "dashboard/TemplateStore.h"
#include "dashboard/views/SessionDetail.h"
#include "dashboard/views/SettingsView.h"
#include "dashboard/views/StartView.h"
#include "dashboard/views/TemplatesView.h"
#include "dashboard/views/UsageView.h"
#include "projects/PremiumStore.h"
#include "framework/views/FrameworkView.h"
#include "framework/views/VorlagenView.h"
#include "funnel/wizard/views/FunnelBuilderView.h"
#include "funnelscan/views/FunnelHackView.h"
#include "maker/FeedStore.h"
#include "maker/LiveEvents.h"
#include "maker/views/FeedView.h"
#include "maker/views/PersonaView.h"
#include "notch/views/InboxView.h"
#include "sessions/Store.h"

#include <QLabel>
#include <QVBoxLayout>

QWidget* DashboardPages::make(const std::optional<SidebarItem>& item, Store& store)
{
    using Kind = SidebarItem::Kind;
    // No selection counts as start, so the cases that read item-> are reached only when item holds
    // a value. There is no default case, which lets a compiler warn when a new Kind is not
    // handled.
    switch (item.value_or(Kind::start).kind()) {
    case Kind::session: return session(item->sessionID(), store);
    case Kind::project: return new ProjectPage(item->projectID().toString(), store);
    case Kind::start: return new StartView;
    case Kind::inbox: return new InboxView(store);
    case Kind::pipeline: return new PipelineOverview(store);
    case Kind::templates: return new TemplatesView(TemplateStore::shared(), store);
    case Kind::usage: return new UsageView(store);
    case Kind::settings: return new SettingsView(store);
    case Kind::persona: return new PersonaView(LiveEvents::shared());
    case Kind::feed: return new FeedView(FeedStore::shared());
    case Kind::vorlagen: return new VorlagenView(PremiumStore::shared());
    case Kind::funnelhack: return new FunnelHackView;
    case Kind::framework: return new FrameworkView;
    case Kind::funnelBuilder: return new FunnelBuilderView;
    }
    // Reached for a kind without a case above; the start page is shown so that callers never get
    // null.
    return new StartView;
}

QWidget* DashboardPages::session(const QString& id, Store& store)
{
    // value() gives null for an id the store does not hold, which leads to the notice below.
    if (AgentSession* live = store.sessions().value(id))
        return new SessionDetail(*live, store);
    auto* page = new QWidget;
    // The name is how DashboardView recognises this page and avoids replacing it with another copy
    // on each store change.
    page->setObjectName(QLatin1String(kSessionGone));
    auto* column = new QVBoxLayout(page);
    auto* text = BrandText::label(SidebarModel::kSessionGone, Brand::font(13), BrandText::secondary());
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    return page;
}
