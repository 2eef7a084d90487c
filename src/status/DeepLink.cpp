/*
 * Turns a link's text into a destination and goes there. split() cuts the string by hand, item()
 * maps scheme, host and path to a sidebar item and looks projects up in the shared store, and
 * open() acts on the result.
 */
#include "DeepLink.h"
#include "core/UuidText.h"
#include "ui/DashboardSelection.h"
#include "notch/InboxActions.h"
#include "projects/ProjectStore.h"

#include <QUrl>

namespace {
// The project a "project" link names by the last component of its path.
std::optional<SidebarItem> projectItem(const QString& path)
{
    // Percent escapes are decoded after the cut, so an escaped slash does not split the component.
    const QString last = QUrl::fromPercentEncoding(path.section(QLatin1Char('/'), -1).toUtf8());
    const auto id = UuidText::parse(last);
    if (!id || !ProjectStore::shared().project(*id))
        return std::nullopt;
    return SidebarItem::project(*id);
}
}

DeepLink::Parts DeepLink::split(const QString& link)
{
    Parts parts;
    const qsizetype colon = link.indexOf(QLatin1Char(':'));
    // A missing or leading colon leaves the scheme empty, which item() then refuses.
    if (colon <= 0)
        return parts;
    parts.scheme = link.left(colon);
    QString rest = link.mid(colon + 1);
    // Query and fragment lead nowhere.
    for (const QChar stop : {QLatin1Char('?'), QLatin1Char('#')})
        if (const qsizetype end = rest.indexOf(stop); end >= 0)
            rest.truncate(end);
    // Without "//" there is no host: "nubrik2:tasks" has the path "tasks" and leads to the home
    // page, not to the tasks.
    if (!rest.startsWith(QStringLiteral("//"))) {
        parts.path = rest;
        return parts;
    }
    rest.remove(0, 2);
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    QString authority = slash < 0 ? rest : rest.left(slash);
    parts.path = slash < 0 ? QString() : rest.mid(slash);
    authority = authority.section(QLatin1Char('@'), -1);
    parts.host = authority.section(QLatin1Char(':'), 0, 0);
    return parts;
}

std::optional<SidebarItem> DeepLink::item(const QString& link)
{
    const Parts parts = split(link);
    if (parts.scheme != kScheme)
        return std::nullopt;
    if (parts.host == QLatin1String("inbox"))
        return SidebarItem(SidebarItem::Kind::inbox);
    if (parts.host == QLatin1String("funnel"))
        return SidebarItem(SidebarItem::Kind::funnelBuilder);
    if (parts.host == QLatin1String("tasks"))
        return SidebarItem(SidebarItem::Kind::pipeline);
    if (parts.host == QLatin1String("project"))
        return projectItem(parts.path);
    return SidebarItem(SidebarItem::Kind::start);
}

void DeepLink::open(const QStringList& links)
{
    if (links.isEmpty())
        return;
    const auto destination = item(links.first());
    if (!destination)
        return;
    // item() answers the home page for this host, so it has to be caught before show().
    if (split(links.first()).host == kRunsHost) {
        if (const auto& showRun = InboxActions::upcalls().showRun)
            showRun(nullptr);
        return;
    }
    DashboardSelection::shared().show(*destination);
}
