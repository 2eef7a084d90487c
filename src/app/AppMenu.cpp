/*
 * Builds the menus as plain lists of items, each carrying an action code instead of a callback, so
 * nothing here runs a command. The persona links are built first and passed in: the main menu
 * appends them to its help menu, the tray menu hangs them under one entry as a submenu. Entries
 * that only label something have the action none.
 */
#include "AppMenu.h"
#include "ui/Symbols.h"

using AppMenu::Action;
using AppMenu::Item;

namespace {
// The key defaults to an empty sequence, meaning no shortcut; the remaining fields keep their
// defaults and are set by the callers that need them.
Item item(const QString& title, Action action, const QKeySequence& key = {})
{
    Item entry;
    entry.title = title;
    entry.action = action;
    entry.key = key;
    return entry;
}

QKeySequence ctrl(Qt::Key key)
{
    return QKeySequence(Qt::CTRL | key);
}

QKeySequence ctrlShift(Qt::Key key)
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | key);
}

QList<Item> applicationItems()
{
    return {item("Über NUBRIK", Action::about),
            AppMenu::separator(),
            item("Einstellungen …", Action::settings, ctrl(Qt::Key_Comma)),
            item("Einrichtungs-Assistent …", Action::setup),
            AppMenu::separator(),
            item("NUBRIK beenden", Action::quit, ctrl(Qt::Key_Q))};
}

QList<Item> fileItems()
{
    return {item("Neue Sitzung …", Action::newSession, ctrl(Qt::Key_N)),
            item("Neues Projekt …", Action::newProject, ctrlShift(Qt::Key_N)),
            item("Neuen Funnel bauen …", Action::funnel, ctrlShift(Qt::Key_F)),
            AppMenu::separator(),
            item("Dashboard", Action::openDash, ctrl(Qt::Key_0)),
            item("Notch auf-/zuklappen", Action::toggleNotch, ctrlShift(Qt::Key_J)),
            item("Agenten-Verlauf", Action::showRuns, ctrlShift(Qt::Key_L)),
            AppMenu::separator(),
            item("Fenster schließen", Action::closeWindow, ctrl(Qt::Key_W))};
}

QList<Item> editItems()
{
    return {item("Widerrufen", Action::undo, ctrl(Qt::Key_Z)),
            item("Wiederholen", Action::redo, ctrlShift(Qt::Key_Z)),
            AppMenu::separator(),
            item("Ausschneiden", Action::cut, ctrl(Qt::Key_X)),
            item("Kopieren", Action::copy, ctrl(Qt::Key_C)),
            item("Einsetzen", Action::paste, ctrl(Qt::Key_V)),
            item("Alles auswählen", Action::selectAll, ctrl(Qt::Key_A))};
}

QList<Item> windowItems()
{
    return {item("In der Taskleiste ablegen", Action::minimize, ctrl(Qt::Key_M)), item("Zoomen", Action::zoom)};
}
}

Item AppMenu::separator()
{
    // A default item has an empty title, which is exactly what isSeparator tests. An ordinary
    // entry must therefore never have an empty title.
    return {};
}

bool AppMenu::isAppWide(Action action)
{
    // The editing actions, minimize, zoom, quit and the two link actions fall to the default, as
    // does a newly added action until it is listed here.
    switch (action) {
    case Action::about: case Action::settings: case Action::setup: case Action::newSession:
    case Action::newProject: case Action::funnel: case Action::openDash: case Action::toggleNotch:
    case Action::showRuns: case Action::closeWindow: case Action::persona: case Action::openFeed:
        return true;
    default:
        return false;
    }
}

QList<AppMenu::Menu> AppMenu::mainMenu(const QList<Item>& personaLinks)
{
    // The passed list brings its own disabled header, so the help menu reads: profile entry,
    // separator, header, links.
    QList<Item> help{item("Jorin Haldek – Profil, Downloads, Shop", Action::persona), separator()};
    help += personaLinks;
    return {{"NUBRIK", applicationItems()},
            {"Datei", fileItems()},
            {"Bearbeiten", editItems()},
            {"Fenster", windowItems()},
            {"Hilfe", help}};
}

QList<Item> AppMenu::statusMenu(const QString& version, const QList<Item>& personaLinks)
{
    Item header = item("NUBRIK " + version, Action::none);
    // Disabled because the version line is there to be read, not chosen.
    header.enabled = false;
    Item persona = item("KALMORA · Jorin Haldek", Action::none);
    // Its action is none because choosing it just opens the submenu.
    persona.submenu = personaLinks;
    // Shortcuts are set separately from the main menu and can differ: the dashboard has Ctrl+D
    // here but Ctrl+0 there.
    return {header,
            separator(),
            item("Dashboard öffnen", Action::openDash, ctrl(Qt::Key_D)),
            item("Neue Sitzung …", Action::newSession, ctrl(Qt::Key_N)),
            item("Notch auf-/zuklappen", Action::toggleNotch),
            item("Agenten-Verlauf …", Action::showRuns),
            item("Neuen Funnel bauen …", Action::funnel),
            item("Neu von KALMORA …", Action::openFeed),
            item("Einrichtungs-Assistent …", Action::setup),
            separator(),
            persona,
            item("Über NUBRIK", Action::about),
            separator(),
            item("NUBRIK beenden", Action::quit, ctrl(Qt::Key_Q))};
}

QList<Item> AppMenu::personaLinks(const QList<Persona::Link>& links, const QList<Persona::Social>& socials,
                                  const QString& placement)
{
    Item header = item(Persona::name() + " · " + Persona::tagline(), Action::none);
    header.enabled = false;
    QList<Item> items{header, separator()};
    for (const Persona::Link& link : links) {
        // A link titled "Kurs" that is marked new shows as "Kurs  ·  NEU"; the mark is part of the
        // title, not a field of its own.
        Item entry = item(link.neu ? link.title + "  ·  NEU" : link.title, Action::openUrl);
        entry.url = Persona::url(link.path, placement);
        entry.symbol = link.symbol;
        // A link whose address can't be built is left out, so no entry opens nothing.
        if (entry.url.isValid())
            items.append(entry);
    }
    items.append(separator());
    for (const Persona::Social& social : socials) {
        // Strict mode rejects malformed addresses instead of repairing them.
        const QUrl address(social.url, QUrl::StrictMode);
        // Validity alone isn't enough: a bare word like "profil" is a valid relative URL without
        // scheme or host. Requiring a host also drops addresses of the mailto kind.
        if (!address.isValid() || address.scheme().isEmpty() || address.host().isEmpty())
            continue;
        Item entry = item(social.label + "  " + social.handle, Action::openUrl);
        entry.url = address;
        items.append(entry);
    }
    // Added unconditionally, so the chat is the last entry even when no link or social qualified.
    Item chat = item("WhatsApp an Jorin", Action::chat);
    chat.url = Persona::chatAddress(Persona::chatGreeting());
    chat.symbol = u"message"_symbol;
    items.append(chat);
    return items;
}

QList<Item> AppMenu::personaLinks(const QString& placement)
{
    return personaLinks(Persona::links(), Persona::socials(), placement);
}
