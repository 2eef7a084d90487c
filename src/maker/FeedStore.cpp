/*
 * Holds the feed in memory and keeps it in step with the site and the stored copy. The constructor
 * loads the cache, refresh() fetches and parses, and apply() takes every outcome and signals it. A
 * failed fetch leaves the present entries standing. What was read is a set of ids apart from the
 * entries, so it outlasts each new feed.
 */
#include "FeedStore.h"
#include "ui/Brand.h"
#include "projects/FrameworkStore.h"
#include "maker/MakerSite.h"
#include "maker/SiteRequest.h"

const Defaults::Key FeedStore::kReadKey{"feedRead", Defaults::Type::StringList, QStringList()};
const Defaults::Key FeedStore::kCacheKey{"feedCache", Defaults::Type::Data, QByteArray()};

FeedStore& FeedStore::shared()
{
    // Never deleted, so its timer and network objects are not torn down after the application
    // object at exit.
    static FeedStore* store = new FeedStore;
    return *store;
}

FeedStore::FeedStore(Clock clock)
    : appVersion(Brand::version())
    , now(clock ? std::move(clock) : [] { return QDateTime::currentDateTimeUtc(); })
{
    const QStringList ids = Defaults::shared().stringListValue(kReadKey);
    read = QSet<QString>(ids.begin(), ids.end());
    // The cache holds the raw answer and is parsed anew; one that no longer parses counts as an
    // empty feed.
    if (const auto cache = Defaults::shared().stored(kCacheKey))
        feed = Item::parseFeed(cache->toByteArray(), now()).value_or(QList<Item>());
    connect(&refreshTimer, &QTimer::timeout, this, &FeedStore::refresh);
}

void FeedStore::start()
{
    refresh();
    refreshTimer.start(kRefreshSeconds * 1000);
}

void FeedStore::refresh()
{
    busy = true;
    Q_EMIT changed();
    SiteRequest::get(network, QStringLiteral("/feed.json"), kTimeoutMs, this, [this](std::optional<QByteArray> body) {
        std::optional<QList<Item>> items;
        if (body)
            items = Item::parseFeed(*body, now());
        // Only bytes that parsed are stored, so a bad answer cannot replace the last good one.
        if (items)
            Defaults::shared().set(kCacheKey, *body);
        apply(items);
    });
}

void FeedStore::apply(const std::optional<QList<Item>>& items)
{
    busy = false;
    // No answer and an unreadable answer both arrive here as nothing.
    lastFailed = !items;
    if (items) {
        // A first load shows nothing as new: the user has not been away from these.
        if (!Defaults::shared().stored(kReadKey))
            markRead(*items);
        // Comes after markRead(), so the entries of a first load are already read when they
        // appear. The changed() sent from markRead() still finds the old list.
        feed = *items;
    }
    Q_EMIT changed();
}

QList<FeedStore::Item> FeedStore::items(FeedKanal kanal) const
{
    if (kanal == FeedKanal::alle)
        return feed;
    QList<Item> out;
    for (const Item& item : feed)
        if (item.kanal == kanal)
            out.append(item);
    return out;
}

int FeedStore::unread(FeedKanal kanal) const
{
    int count = 0;
    for (const Item& item : feed)
        if ((kanal == FeedKanal::alle || item.kanal == kanal) && !read.contains(item.id))
            ++count;
    return count;
}

std::optional<FeedStore::Item> FeedStore::latestNews() const
{
    // The feed is sorted newest first, so the first match is the newest.
    for (const Item& item : feed)
        if (item.kanal == FeedKanal::news)
            return item;
    return std::nullopt;
}

std::optional<FeedStore::Item> FeedStore::updateAbove(const QString& version) const
{
    std::optional<Item> best;
    for (const Item& item : feed) {
        if (item.produkt != QStringLiteral("nubrik") || !item.version)
            continue;
        // The highest version wins, not the latest date: with 1.1 published after 1.2, 1.2 is
        // kept. On equal versions the newer entry stays, as it comes first.
        if (!best || FrameworkStore::compareVersions(*best->version, *item.version) < 0)
            best = item;
    }
    // An app already at the best version gets nothing, and neither does one whose version is
    // unknown.
    if (!best || version.isEmpty() || FrameworkStore::compareVersions(version, *best->version) >= 0)
        return std::nullopt;
    return best;
}

void FeedStore::markRead(const QList<Item>& items)
{
    for (const Item& item : items)
        read.insert(item.id);
    // Writes the whole set, old ids included. Once this key is stored, apply() no longer treats a
    // load as the first.
    Defaults::shared().set(kReadKey, QStringList(read.begin(), read.end()));
    Q_EMIT changed();
}

std::optional<QUrl> FeedStore::linkToOpen(const Item& item, const std::optional<QString>& path)
{
    // Strict mode leaves a malformed address invalid instead of repairing it.
    const QUrl link(path.value_or(item.url), QUrl::StrictMode);
    if (!MakerSite::isWebAddress(link))
        return std::nullopt;
    // Other hosts get their link unchanged, without tracking items.
    if (!MakerSite::isSiteHost(link.host()))
        return link;
    // An entry of the updates channel sends "feed-updates".
    const MakerSite::QueryItems tracking{{QStringLiteral("utm_content"), QStringLiteral("feed-") + rawValue(item.kanal)}};
    return MakerSite::withTracking(link, tracking).value_or(link);
}

void FeedStore::open(const Item& item, const std::optional<QString>& path)
{
    markRead({item});
    if (const auto link = linkToOpen(item, path))
        MakerSite::openInBrowser(*link);
}
