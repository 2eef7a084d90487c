/*
 * Builds the sidebar destinations and hashes them consistently with their equality, so they can
 * serve as hash keys.
 */
#include "SidebarItem.h"

SidebarItem::SidebarItem(Kind kind) : which(kind)
{
}

SidebarItem SidebarItem::session(const QString& id)
{
    SidebarItem item(Kind::session);
    item.sessionText = id;
    return item;
}

SidebarItem SidebarItem::project(const QUuid& id)
{
    SidebarItem item(Kind::project);
    item.projectUuid = id;
    return item;
}

size_t qHash(const SidebarItem& item, size_t seed) noexcept
{
    // The kind goes into each hash, so payload-free items differ by it alone; the payload joins
    // only where a factory sets one.
    const int position = int(item.kind());
    switch (item.kind()) {
    case SidebarItem::Kind::session: return qHashMulti(seed, position, item.sessionID());
    case SidebarItem::Kind::project: return qHashMulti(seed, position, item.projectID());
    default: return qHashMulti(seed, position);
    }
}
