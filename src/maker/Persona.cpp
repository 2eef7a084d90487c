/*
 * Supplies the persona's fixed facts and builds link cards, ticker lines, brand images and
 * outgoing addresses from them. Cards and ticker both ask `LiveEvents::next` for the event to
 * show, so at the same moment they name the same one. A card holds only a path; `url` joins it to
 * the site's address and has MakerSite add the tracking items. The brand folder and the image
 * cache are the only state kept here between calls.
 */
#include "Persona.h"
#include "ui/Symbols.h"
#include "maker/FeedStore.h"
#include "maker/LiveEvents.h"
#include "maker/MakerSite.h"
#include "platform/DesktopOpener.h"
#include "platform/Resources.h"

#include <QFileInfo>
#include <QHash>

namespace {
// The persona's facts, fixed at build time. The person, the award and the profiles are
// invented; the number lies in a range reserved for fiction.
const QString kName = QStringLiteral("Jorin Haldek");
const QString kTagline = QStringLiteral("Webdesign mit KI-Agenten");
const QString kAwardTitle = QStringLiteral("Webdesigner des Jahres");
const QString kAwardMagazine = QStringLiteral("Magazin Klickwerk");
// Digits only, country code first and no "+", as wa.me expects it in the path.
const QString kWhatsappNumber = QStringLiteral("447700900123");
const QString kInstagramHandle = QStringLiteral("jorin.haldek");
const QString kInstagramUrl = QStringLiteral("https://www.instagram.com/jorin.haldek/");
const QString kLinkedinUrl = QStringLiteral("https://www.linkedin.com/in/jorin-haldek/");
const QString kFacebookUrl = QStringLiteral("https://www.facebook.com/solvantik/");
const QString kFacebookPrivateUrl = QStringLiteral("https://www.facebook.com/jorin.haldek/");

const QString kWorkshopSymbol = u"dot.radiowaves.left.and.right"_symbol;
const QString kMiddleDot = QStringLiteral(" · ");

// Empty means that `image` reads the shipped "Brand" folder.
QString& brandFolder()
{
    static QString folder;
    return folder;
}

QHash<QString, QImage>& imageCache()
{
    static QHash<QString, QImage> cache;
    return cache;
}

// A planned event gives a highlighted card that leads to the event's own path; without one the
// card is plain and leads to a section of the start page. The id is the same in both cases, so
// code that picks cards by id finds either.
Persona::Link workshopCard(const LiveEvents& live)
{
    if (const auto event = live.next())
        return {QStringLiteral("workshop"), event->title,
                event->shortTitle + kMiddleDot + (event->free ? QStringLiteral("kostenlos") : QStringLiteral("Anmeldung")),
                event->path(), kWorkshopSymbol, true, false};
    return {QStringLiteral("workshop"), live.fallback().title, live.fallback().sub, QStringLiteral("/#platz"),
            kWorkshopSymbol, false, false};
}

// Chooses as `workshopCard` does, but puts everything into one line and words the paid case as a
// call to sign up.
QString liveLine(const LiveEvents& live)
{
    if (const auto event = live.next())
        return event->title + kMiddleDot + event->shortTitle + kMiddleDot
               + (event->free ? QStringLiteral("kostenlos") : QStringLiteral("jetzt anmelden"));
    return live.fallback().title + kMiddleDot + live.fallback().sub;
}
}

// Only tests reach this (declared in their own file): they point the brand images elsewhere.
void setPersonaBrandFolderForTests(const QString& folder)
{
    // Cached images are keyed by name alone, so without clearing them a name already loaded would
    // still show the picture from the former folder.
    brandFolder() = folder;
    imageCache().clear();
}

QString Persona::name()
{
    return kName;
}

QString Persona::tagline()
{
    return kTagline;
}

QString Persona::awardTitle()
{
    return kAwardTitle;
}

QString Persona::awardMagazine()
{
    return kAwardMagazine;
}

QString Persona::pressBadgeImage()
{
    return QStringLiteral("auszeichnung.png");
}

QString Persona::chatGreeting()
{
    return QStringLiteral("Hey Jorin, ich nutze NUBRIK und habe eine Frage: ");
}

QList<Persona::Link> Persona::links()
{
    return links(LiveEvents::shared());
}

QList<Persona::Link> Persona::links(const LiveEvents& live)
{
    // The order matters beyond this list: PersonaWelcomeModel takes the first three offers it
    // meets. The ids are matched as text there and in the About and page models, so a renamed id
    // drops a chip or changes an arrow without an error. Cards that leave out the last two values
    // are neither highlighted nor badged.
    return {workshopCard(live),
            {"addon", "Gratis Browser-Add-on", "Prompt-Generator, Funnel-Quiz, Seiten-Check", "/downloads/addons/",
             u"puzzlepiece.extension"_symbol, true, true},
            {"downloads", "Alle Downloads", "Kostenlos, Premium und was bald kommt", "/downloads/", u"arrow.down.circle"_symbol},
            {"nubrik", "NUBRIK weitergeben", "Download-Seite dieser App für Kollegen und Kunden", "/downloads/nubrik/",
             u"laptopcomputer.and.arrow.down"_symbol},
            {"framework", "NB Premium Framework", "Das System hinter meinen Premium-Webseiten", "/framework/",
             u"square.stack.3d.up"_symbol},
            {"shop", "KALMORA Shop", "Add-ons, Mentoring, Workshops, Done-for-you", "/shop/", u"bag"_symbol},
            {"web", MakerSite::domain(), "Meine Webseite", "/", u"globe"_symbol}};
}

QList<Persona::Social> Persona::socials()
{
    return {{"instagram", "Instagram", QLatin1Char('@') + kInstagramHandle, kInstagramUrl},
            {"linkedin", "LinkedIn", kName, kLinkedinUrl},
            {"facebook", "Facebook", "Offizieller Kanal", kFacebookUrl},
            {"facebook-privat", "Facebook privat", "Persönliches Profil", kFacebookPrivateUrl}};
}

std::optional<QImage> Persona::image(const QString& name)
{
    if (const auto cached = imageCache().constFind(name); cached != imageCache().constEnd())
        return *cached;
    // Names come from the views; one that reaches out of the folder is no brand image.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return std::nullopt;
    const QString folder = brandFolder().isEmpty() ? Resources::path(QStringLiteral("Brand")) : brandFolder();
    // A missing file would have the reader try every image format's suffix in turn.
    const QString path = folder + QLatin1Char('/') + name;
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const QImage loaded(path);
    // The file exists but does not decode as an image; returning before the insert keeps the
    // failure out of the cache.
    if (loaded.isNull())
        return std::nullopt;
    imageCache().insert(name, loaded);
    return loaded;
}

QStringList Persona::ticker()
{
    return ticker(LiveEvents::shared(), FeedStore::shared());
}

QStringList Persona::ticker(const LiveEvents& live, const FeedStore& feed)
{
    // The three steps below depend on their order, as each one shifts the positions after it. With
    // news and an update the list goes from name, expert to name, news, expert, then update, name,
    // news, expert, and ends as update, live line, name, news, expert. Without an update it starts
    // name, live line, news. Adding the live line before the news would put the news ahead of it.
    QStringList lines{kName + kMiddleDot + kTagline,
                      QStringLiteral("KI-Experte für Premium-Webseiten & Funnels"),
                      QStringLiteral("100 % KI. 0 % KI-Slop."),
                      QStringLiteral("250+ Kunden vertrauen auf Jorin und SOLVANTIK"),
                      kAwardTitle + kMiddleDot + kAwardMagazine,
                      QStringLiteral("Gratis Browser-Add-on und NUBRIK: ") + MakerSite::domain() + QStringLiteral("/downloads"),
                      QStringLiteral("Taktwerk 3.0 · Premium bauen mit Claude")};
    if (const auto news = feed.latestNews())
        lines.insert(1, QStringLiteral("Neu: ") + news->title);
    if (const auto update = feed.appUpdate())
        lines.prepend(QStringLiteral("Update: NUBRIK ") + update->version.value_or(QString()) + QStringLiteral(" ist verfügbar"));
    lines.insert(1, liveLine(live));
    return lines;
}

// For example, "/shop/" with placement "dashboard-shop" gives the site's address followed by
// "/shop/?utm_source=nubrik&utm_medium=app&utm_content=dashboard-shop". A fragment stays last: in
// "/#platz" the query goes in before the "#".
QUrl Persona::url(const QString& path, const QString& placement)
{
    const MakerSite::QueryItems tracking{{QStringLiteral("utm_content"), placement}};
    // Strict parsing rejects a blank, which the default tolerant mode would encode, so the test
    // below can catch it.
    QUrl joined(MakerSite::address() + path, QUrl::StrictMode);
    // A path that makes no valid address (a blank, say) leads to the start page instead.
    if (!joined.isValid())
        joined = QUrl(MakerSite::address() + QLatin1Char('/'));
    // Should the tracked form be invalid, the link still works, only without tracking.
    return MakerSite::withTracking(joined, tracking).value_or(joined);
}

// The encoder works on UTF-8 and returns plain ASCII, so reading it as Latin-1 loses nothing: "ä &
// b" becomes "%C3%A4%20%26%20b".
QUrl Persona::chatAddress(const QString& message)
{
    // Every character but the unreserved ones encoded, so "&", "?", "+" and blanks arrive as typed.
    return QUrl(QStringLiteral("https://wa.me/") + kWhatsappNumber + QStringLiteral("?text=")
                    + QString::fromLatin1(QUrl::toPercentEncoding(message)),
                QUrl::StrictMode);
}

void Persona::whatsapp(const QString& message)
{
    DesktopOpener::open(chatAddress(message));
}
