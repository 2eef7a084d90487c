#pragma once
#include "maker/Persona.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QUrl>

// Nubrik's menus as data: the main menu bar of the dashboard window, the tray menu and the
// persona's links. The views build real menus from these and run the actions.
namespace AppMenu {
enum class Action {
    none, about, settings, setup, quit, newSession, newProject, funnel, openDash, toggleNotch, showRuns,
    closeWindow, undo, redo, cut, copy, paste, selectAll, minimize, zoom, persona, openFeed, openUrl, chat
};

// One entry; a separator has no title.
struct Item {
    QString title;
    Action action = Action::none;
    QKeySequence key;
    bool enabled = true;
    QUrl url;           // for openUrl and chat
    QString symbol;     // icon name, may be empty
    QList<Item> submenu;

    bool isSeparator() const { return title.isEmpty(); }
};

struct Menu {
    QString title;
    QList<Item> items;
};

Item separator();
// Actions of the app itself that work as shortcuts in every Nubrik window.
bool isAppWide(Action action);

// "NUBRIK, Datei, Bearbeiten, Fenster, Hilfe".
QList<Menu> mainMenu(const QList<Item>& personaLinks);
// The tray menu, from the version line down to "NUBRIK beenden".
QList<Item> statusMenu(const QString& version, const QList<Item>& personaLinks);
// Header, links (new ones marked), socials with an address, and the chat.
QList<Item> personaLinks(const QList<Persona::Link>& links, const QList<Persona::Social>& socials,
                         const QString& placement);
// The same for the shared persona.
QList<Item> personaLinks(const QString& placement);
}
