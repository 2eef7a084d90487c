#pragma once
#include "app/AppMenu.h"

#include <QString>
#include <functional>

class QWidget;
class DashboardWindow;

// The app's windows and the actions of its menus: the one dashboard window and the one About
// window, each made on first use and kept for the life of the process. Main thread only.
namespace AppActions {
// The dashboard window once it was made, else null.
DashboardWindow* dashboard();
// The About window once it was made, else null.
QWidget* about();

// Shows the dashboard, making it once; a session id first selects that session's page.
void openDashboard(const QString& sessionID = QString());
// Open the dashboard, then 150 ms later ask it for its new-project / new-session sheet.
void newProject();
void newSessionPrompt();
void showAbout();

// Runs a menu item's action; quitting goes to the handler the app sets.
void perform(const AppMenu::Item& item);
std::function<void()>& onQuit();
}
