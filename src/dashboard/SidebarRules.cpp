/*
 * Derives a header's text, count visibility and tooltip from an optional open flag, whose absence
 * stands for a section that cannot collapse.
 */
#include "SidebarRules.h"

QString SidebarRules::headerTitle(const QString& title)
{
    return title.toUpper();
}

bool SidebarRules::headerShowsCount(std::optional<bool> open, std::optional<int> count)
{
    return open && !*open && count && *count > 0;
}

QString SidebarRules::headerToolTip(std::optional<bool> open)
{
    if (!open)
        return {};
    return *open ? QStringLiteral("Einklappen") : QStringLiteral("Ausklappen");
}
