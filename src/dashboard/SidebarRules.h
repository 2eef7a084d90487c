#pragma once
#include <QString>
#include <optional>

// The rules of the sidebar's section headers. `open` is absent for a fixed section.
namespace SidebarRules {
// The title as the header prints it: upper case.
QString headerTitle(const QString& title);
// The count shows only on a collapsed, collapsible section with more than nothing in it.
bool headerShowsCount(std::optional<bool> open, std::optional<int> count);
// "Einklappen" while open, "Ausklappen" while collapsed, nothing for a fixed section.
QString headerToolTip(std::optional<bool> open);
}
