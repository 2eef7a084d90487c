#pragma once
#include "ui/SidebarItem.h"

#include <optional>

class QWidget;
class Store;

// The page of each destination, made anew for every switch. A destination without its page
// in this version gets the placeholder page.
namespace DashboardPages {
// The object name of the page saying that a session is gone.
constexpr const char* kSessionGone = "sessionGone";

QWidget* make(const std::optional<SidebarItem>& item, Store& store);
// A live session's page, or the notice that the store no longer knows it.
QWidget* session(const QString& id, Store& store);
}
