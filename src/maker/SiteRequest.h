#pragma once
#include <QByteArray>
#include <QObject>
#include <functional>
#include <optional>

class QNetworkAccessManager;

// One GET on the maker's site, always from the network, with "User-Agent: NUBRIK".
namespace SiteRequest {
// Bodies larger than this are dropped.
inline constexpr qint64 kMaxBody = 5 * 1024 * 1024;

// Fetches MakerSite::address() + `path` within `timeoutMs`; returns at once. `done` runs on
// the main thread with the body of a status-200 answer that has one, else with nothing
// (transport error, time-out, other status, empty or oversized body). Not called once
// `context` is gone.
void get(QNetworkAccessManager& network, const QString& path, int timeoutMs, QObject* context,
         std::function<void(std::optional<QByteArray>)> done);
}
