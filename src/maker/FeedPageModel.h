#pragma once
#include "maker/FeedStore.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

// The rules of the feed page: what its header, chips, cards and empty text say and where
// their buttons lead. The widgets in views/ only show these and call the store.
namespace FeedPageModel {
struct Chip {
    FeedKanal kanal;
    QString titel;
    QString symbol;
    int count; // unread entries of the channel; no badge at 0
};

// The button of an event card, or the text standing in for it.
struct EventAction {
    QString label;
    std::optional<QString> link; // nothing: a plain text ("Aufzeichnung folgt")
};

QString title();
// "News, Ratgeber, Updates und Events von <domain>".
QString subtitle();
// "Auf <domain>".
QString siteButtonLabel();
// The site's page of a channel: "/news/" for all, else "/<channel>/", tracked as "feed-webseite".
QUrl siteLink(FeedKanal kanal);
QString symbol(FeedKanal kanal);
QList<Chip> chips(const FeedStore& store);
// The text of an empty channel: loading, the site not reachable, or nothing published yet.
QString emptyText(const FeedStore& store);

// "DEMNÄCHST", "JETZT LIVE", "VERGANGEN".
QString pillText(FeedItem::Status status);
// Highlighted while hovered or live.
bool isHighlighted(const FeedItem& item, bool hover, const QDateTime& now);
std::optional<EventAction> eventAction(const FeedItem& item, const QDateTime& now);
// "5. Jan. 2026" in local time.
QString dateText(const QDateTime& date);
// "Montag, 5. Jan. 2026, 18:00" in local time.
QString eventDateText(const QDateTime& date);
// "NUBRIK 1.10 ist verfügbar".
QString updateHeadline(const FeedItem& item);
// The update banner's download: the entry's download link, else its link.
QString updateLink(const FeedItem& item);
}
