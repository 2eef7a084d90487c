#pragma once
#include "app/AppMenu.h"

#include <functional>

class QMenu;
class QMenuBar;

// Real menus from the menu data; choosing an item calls `run` with it.
namespace MenuBuilder {
using Run = std::function<void(const AppMenu::Item&)>;

void fill(QMenu* menu, const QList<AppMenu::Item>& items, const Run& run);
void fill(QMenuBar* bar, const QList<AppMenu::Menu>& menus, const Run& run);
}
