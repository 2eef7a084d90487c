#pragma once
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class FeedStore;
class LiveEvents;

// The maker persona: link cards into the maker's site, social profiles, brand images, the
// ticker's lines and a WhatsApp chat. Cards and lines keep no state: every read works them out
// from the live events and the news feed, whose `changed()` tells views to redraw. Main
// thread only.
namespace Persona {
struct Link {
    QString id;    // screens pick cards by it
    QString title;
    QString sub;   // the second line, also a chip's tooltip
    QString path;  // below the maker's site, made an address by `url`
    QString symbol; // icon name
    bool highlight = false; // drawn in the accent colour
    bool neu = false;       // carries a "NEU" badge

    bool operator==(const Link&) const = default;
};

struct Social {
    QString id;
    QString label;  // the network's name
    QString handle; // the profile's handle or what it is
    QString url;

    bool operator==(const Social&) const = default;
};

QString name();
// One claim of at most 28 characters, the same wherever it shows.
QString tagline();
// The press award (invented) that the badge and a fact chip name.
QString awardTitle();
QString awardMagazine();
// The file name of the press badge among the brand images.
QString pressBadgeImage();
// The text the persona's chat buttons prefill.
QString chatGreeting();

// Seven cards: the workshop card (the next live event, else the fallback), then the six fixed
// ones. The first form reads the shared live events.
QList<Link> links();
QList<Link> links(const LiveEvents& live);
// Instagram, LinkedIn and the two Facebook profiles.
QList<Social> socials();
// The brand image `name` ("avatar.jpg") from the shipped "Brand" folder. A load is kept for
// the process; a missing or unreadable file gives nothing and is looked for again next time.
std::optional<QImage> image(const QString& name);
// Eight to ten lines: an app update first when there is one, the live-event line after the
// next line, the persona's seven lines with the latest news after the first of them. The
// first form reads the shared live events and news feed.
QStringList ticker();
QStringList ticker(const LiveEvents& live, const FeedStore& feed);

// The address of `path` (with "/" first, may carry a query or fragment) on the maker's site,
// with the tracking items and "utm_content" `placement`; the start page when `path` makes no
// valid address.
QUrl url(const QString& path, const QString& placement);
// WhatsApp's chat address for the maker with `message` percent-encoded as its text.
QUrl chatAddress(const QString& message);
// Opens a chat with the maker prefilled with `message`; what the browser does is not watched.
void whatsapp(const QString& message);
}
