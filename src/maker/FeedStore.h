#pragma once
#include "core/Defaults.h"
#include "maker/FeedItem.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <functional>

// The maker's news feed: fetched from the maker's site at start and every six hours, the last
// good answer kept in "feedCache" for offline starts, the entries the user has seen in
// "feedRead". Lives on the main thread; every change is signalled by `changed()`.
class FeedStore : public QObject {
    Q_OBJECT
public:
    using Item = FeedItem;
    using Clock = std::function<QDateTime()>;

    static const Defaults::Key kReadKey;
    static const Defaults::Key kCacheKey;
    static constexpr int kRefreshSeconds = 21600;
    static constexpr int kTimeoutMs = 20000;

    static FeedStore& shared();
    // A store over the cached feed; sends no request. The app uses `shared()`.
    explicit FeedStore(Clock clock = {});

    // Refreshes now and then every six hours. Called once, at launch.
    void start();
    // Asks the site for the feed; returns at once.
    void refresh();

    const QList<Item>& items() const { return feed; }
    // The entries of one channel in feed order; all of them for `alle`.
    QList<Item> items(FeedKanal kanal) const;
    bool loading() const { return busy; }
    // Whether the last answer brought no feed.
    bool failed() const { return lastFailed; }
    const QSet<QString>& readIds() const { return read; }
    bool isRead(const Item& item) const { return read.contains(item.id); }

    // Entries not yet seen, of one channel or all.
    int unread(FeedKanal kanal = FeedKanal::alle) const;
    // The newest news entry.
    std::optional<Item> latestNews() const;
    // The newest update of Nubrik above this app's version.
    std::optional<Item> appUpdate() const { return updateAbove(appVersion); }
    std::optional<Item> updateAbove(const QString& version) const;

    void markRead(const QList<Item>& items);
    // Marks the entry read and opens `path` or its link; links into the maker's site get the
    // tracking items. Only http and https addresses open; the entry is read all the same.
    void open(const Item& item, const std::optional<QString>& path = std::nullopt);
    // The address `open` hands to the browser; nothing for what it would not open.
    static std::optional<QUrl> linkToOpen(const Item& item, const std::optional<QString>& path);

    void setAppVersion(const QString& version) { appVersion = version; }
    const QTimer* timer() const { return refreshTimer.isActive() ? &refreshTimer : nullptr; }

signals:
    void changed();

private:
    void apply(const std::optional<QList<Item>>& items);

    QList<Item> feed;
    QSet<QString> read;
    bool busy = false;
    bool lastFailed = false;
    QString appVersion;
    Clock now;
    QTimer refreshTimer;
    QNetworkAccessManager network;
};
