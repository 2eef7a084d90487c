#pragma once
#include "core/RawValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// The channel of a feed entry; `alle` stands for every channel.
enum class FeedKanal { alle, news, ratgeber, updates, events };

template <>
struct EnumTable<FeedKanal> {
    static constexpr std::array cases{std::pair{FeedKanal::alle, "alle"}, std::pair{FeedKanal::news, "news"},
                                      std::pair{FeedKanal::ratgeber, "ratgeber"},
                                      std::pair{FeedKanal::updates, "updates"}, std::pair{FeedKanal::events, "events"}};
};

// The German label: "Alle", "News", "Ratgeber", "Updates", "Events".
QString kanalTitel(FeedKanal kanal);

// One entry of the maker's news feed, as read from the feed document.
struct FeedItem {
    // Where an announced event stands at a moment.
    enum class Status { kommend, live, vorbei };

    QString id;
    QString url;
    QString title;
    QString summary;
    QDateTime date;
    FeedKanal kanal = FeedKanal::news;
    std::optional<QDateTime> eventStart;
    std::optional<QDateTime> eventEnd;
    std::optional<QString> anmeldung;
    std::optional<QString> aufzeichnung;
    std::optional<QString> produkt;
    std::optional<QString> version;
    std::optional<QString> download;

    bool operator==(const FeedItem&) const = default;

    // Nothing unless both event times are there.
    std::optional<Status> status(const QDateTime& at) const;

    // The entries of a feed document, newest first (equal dates keep the document's order);
    // nothing when the bytes are no feed. Entries without a text "id" or "title" are left
    // out; a missing or unreadable date counts as `now`.
    static std::optional<QList<FeedItem>> parseFeed(const QByteArray& bytes, const QDateTime& now);
};
