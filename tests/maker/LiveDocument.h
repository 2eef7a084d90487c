#pragma once
#include "maker/LiveEvents.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

// Live-events documents as the maker's site sends them, and a wait for a store's requests.
namespace LiveDocument {
// A complete event object on the maker's site.
inline QJsonObject liveEvent(const QString& id, const QString& start, const QString& end, bool free = true)
{
    return {{"id", id},       {"title", "Webinar " + id}, {"short", "Kurz " + id}, {"free", free},
            {"start", start}, {"end", end},               {"url", "https://kalmora.example/live/#" + id}};
}

inline QJsonObject with(QJsonObject object, const QString& key, const QJsonValue& value)
{
    object.insert(key, value);
    return object;
}

inline QJsonObject without(QJsonObject object, const QString& key)
{
    object.remove(key);
    return object;
}

inline QByteArray of(const QList<QJsonObject>& events, const QJsonObject& rest = {})
{
    QJsonArray list;
    for (const QJsonObject& event : events)
        list.append(event);
    return QJsonDocument(with(rest, "events", list)).toJson(QJsonDocument::Compact);
}

// Keeps `document` as the answer an earlier run cached.
inline void cache(const QByteArray& document)
{
    Defaults::shared().set(LiveEvents::kCacheKey, document);
}

// Whether every request `store` made has been answered and handled (its reply deleted).
inline bool settled(const LiveEvents& store, int waitMs = 10000)
{
    const auto* network = store.findChild<QNetworkAccessManager*>();
    return network && QTest::qWaitFor([network] { return network->findChildren<QNetworkReply*>().isEmpty(); }, waitMs);
}
}
