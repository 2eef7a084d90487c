/*
 * Fills a menu from the persona's links and social profiles, with one handler for each entry. The
 * handlers capture copies of the path, address and placement, so they don't depend on the lists
 * read here.
 */
#include "PersonaMenuItems.h"
#include "maker/Persona.h"
#include "platform/DesktopOpener.h"

namespace {
void openProfile(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    // Only well-formed web addresses are opened; choosing an entry with another scheme does
    // nothing.
    if (url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")))
        DesktopOpener::open(url);
}
}

PersonaMenuItems::PersonaMenuItems(const QString& placement, QWidget* parent)
    : QMenu(parent)
{
    for (const Persona::Link& link : Persona::links())
        addAction(link.title, this, [path = link.path, placement] { DesktopOpener::open(Persona::url(path, placement)); });
    addSeparator();
    for (const Persona::Social& social : Persona::socials())
        addAction(social.label, this, [url = social.url] { openProfile(url); });
    addAction(QStringLiteral("WhatsApp an Jorin"), this, [] { Persona::whatsapp(Persona::chatGreeting()); });
}
