#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// One of the maker's live events (webinars), as the site lists them.
struct LiveEvent {
    QString id;
    QString title;
    QString shortTitle; // "short"
    std::optional<QString> label;
    bool free = false;
    QDateTime start;
    QDateTime end;
    QString url; // the event's page

    bool operator==(const LiveEvent&) const = default;

    // The event's path on the maker's site with its fragment ("/webinar#termin"); "/#platz"
    // when its page is no address on that site.
    QString path() const;
};

// What the persona views show when no event is planned.
struct LiveFallback {
    QString title;
    QString sub;
    QString url;

    bool operator==(const LiveFallback&) const = default;

    // "Kostenloses Live-Webinar Taktwerk 3.0", pointing at the site's "/#platz".
    static LiveFallback builtIn();
};

// The site's live-events document: "events" (required) and "fallback" (optional, null alike).
// Every key of an event is required but "label"; one bad event or date fails the whole document.
struct LiveEventsDocument {
    QList<LiveEvent> events;
    std::optional<LiveFallback> fallback;

    bool operator==(const LiveEventsDocument&) const = default;

    static std::optional<LiveEventsDocument> decode(const QByteArray& bytes);
    // "2025-06-12T18:00:00Z", "…:00.250Z" or "…:00+02:00": upper-case "T" and "Z", an offset
    // with its colon; a bare date or a time without zone is none.
    static std::optional<QDateTime> parseDate(const QString& text);
};
