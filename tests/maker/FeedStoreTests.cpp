/*
 * Follows feed documents from raw bytes to their effect: which entries a FeedStore holds, what
 * counts as unread, whether an update is announced and which address is opened. The document comes
 * from the loopback SiteServer or from the cache key in Defaults. refresh() works asynchronously,
 * so the loading tests set the site's answer, call it and wait until loading() is false before
 * they check anything. Parsing and link rules are called directly, with a fixed reading time and
 * no network.
 */
#include "SiteServer.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/Defaults.h"
#include "maker/FeedStore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
// Limit in milliseconds for waiting on a reply or on the log of opened addresses.
constexpr int kWaitMs = 10000;
// The reading time handed to parseFeed, which becomes the date of an entry without a readable one.
// It lies weeks after the dates in the test entries, so a fallback cannot be mistaken for a parsed
// date.
const QDateTime kParsedAt(QDate(2026, 2, 1), QTime(12, 0), Qt::UTC);

// Makes one feed entry without a "url". An empty extension leaves "_kalmora" out altogether
// instead of writing an empty object.
QJsonObject entry(const QString& id, const QString& date, const QJsonObject& extension = {})
{
    QJsonObject object{{"id", id}, {"title", "Titel " + id}, {"date_published", date}};
    if (!extension.isEmpty())
        object.insert("_kalmora", extension);
    return object;
}

// Entry i is dated day i + 1 of January 2026, padded to two digits: n0 gets 2026-01-01, n5 gets
// 2026-01-06. A higher number is therefore newer, and count must stay at 31 or below for the dates
// to be valid.
QByteArray feedOf(int count)
{
    QJsonArray items;
    for (int i = 0; i < count; ++i)
        items.append(entry(QString("n%1").arg(i), QString("2026-01-%1T10:00:00Z").arg(i + 1, 2, 10, QChar('0'))));
    return QJsonDocument(QJsonObject{{"version", "https://jsonfeed.org/version/1.1"}, {"items", items}}).toJson();
}

// Returns the JSON of a single entry, not a whole feed; the caller joins several into an "items"
// list. All carry the same date, so their place in the list decides between equals. An empty
// version leaves the key out.
QByteArray update(const QString& id, const QString& produkt, const QString& version)
{
    QJsonObject details{{"produkt", produkt}, {"download", "https://kalmora.example/dl"}};
    if (!version.isEmpty())
        details.insert("version", version);
    return QJsonDocument(entry(id, "2026-01-05T10:00:00Z", {{"kanal", "updates"}, {"update", details}})).toJson();
}

// Keeps the order of the items, so a comparison also checks how they were sorted.
QStringList ids(const QList<FeedItem>& items)
{
    QStringList out;
    for (const FeedItem& item : items)
        out << item.id;
    return out;
}

// A log that does not exist yet gives an empty list, so a waiting comparison simply tries again
// until the file appears.
QStringList opened(const QString& log)
{
    QFile file(log);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts) : QStringList();
}
}

// The news feed against a loopback site: loading, the first-load rule, failures, reading the
// document, the update notice and the links it opens.
class FeedStoreTests : public QObject {
    Q_OBJECT

private slots:
    // Starting from empty settings also means that no read list is stored, which is the condition
    // for the first-load rule.
    void init()
    {
        TestEnv::freshHome();
        Defaults::shared().reload();
    }

    void firstLoadMarksEverythingReadAndLaterEntriesCountAsNew()
    {
        SiteServer site;
        site.answers["/feed.json"] = {200, feedOf(5)};
        FeedStore store;
        store.refresh();
        // The request is still under way when refresh() returns, so the results can be checked
        // only after the wait below.
        QVERIFY(store.loading());
        QTRY_VERIFY_WITH_TIMEOUT(!store.loading(), kWaitMs);
        QCOMPARE(store.items().size(), 5);
        QCOMPARE(store.unread(), 0);
        QStringList read = Defaults::shared().stringListValue(FeedStore::kReadKey);
        // Sorted because the order in which the ids are stored is not part of what is checked.
        read.sort();
        QCOMPARE(read, (QStringList{"n0", "n1", "n2", "n3", "n4"}));
        QCOMPARE(site.requests.first().headers.value("user-agent"), QByteArray("NUBRIK"));

        // feedOf(6) repeats the five known entries and adds n5. Its id is missing from the stored
        // read list, so one entry is unread, and as the newest it comes first.
        site.answers["/feed.json"] = {200, feedOf(6)};
        store.refresh();
        QTRY_VERIFY_WITH_TIMEOUT(!store.loading(), kWaitMs);
        QCOMPARE(store.unread(), 1);
        QCOMPARE(store.items().first().id, QString("n5"));
    }

    void aFailedAnswerKeepsTheFeedAndItsCache()
    {
        SiteServer site;
        // The body is a valid feed, so it is the status 500 alone that makes this load fail.
        site.answers["/feed.json"] = {500, feedOf(2)};
        FeedStore store;
        store.refresh();
        QTRY_VERIFY_WITH_TIMEOUT(!store.loading(), kWaitMs);
        QVERIFY(store.failed());
        QVERIFY(!Defaults::shared().stored(FeedStore::kReadKey)); // the first-load rule waits for a feed

        // The extra blanks and line break would be lost if the document were parsed and written
        // again, so the cache comparison below shows that the received bytes themselves are kept.
        const QByteArray good = feedOf(3) + "  \n";
        site.answers["/feed.json"] = {200, good};
        store.refresh();
        QTRY_VERIFY_WITH_TIMEOUT(!store.loading(), kWaitMs);
        QVERIFY(!store.failed());
        const QList<FeedItem> before = store.items();

        // Three ways to fail: an error status with a valid feed, a good status with "items" of the
        // wrong type, and an empty body. After each of them the entries and the cache must be
        // those of the last good answer.
        for (const SiteServer::Answer& bad : {SiteServer::Answer{500, feedOf(1)}, SiteServer::Answer{200, "{\"items\": 5}"},
                                              SiteServer::Answer{200, ""}}) {
            site.answers["/feed.json"] = bad;
            store.refresh();
            QTRY_VERIFY_WITH_TIMEOUT(!store.loading(), kWaitMs);
            QVERIFY(store.failed());
            QCOMPARE(store.items(), before);
            QCOMPARE(Defaults::shared().dataValue(FeedStore::kCacheKey), good);
        }
        // A later start shows the cached feed before any request.
        QCOMPARE(FeedStore().items(), before);
    }

    // Separates a document that is no feed, for which parseFeed returns nothing, from a feed that
    // merely loses some entries. An element of "items" that is not an object rejects the whole
    // document; an object without a usable id or title is just left out.
    void readsFeedDocuments_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("isFeed");
        QTest::addColumn<QStringList>("order");
        const QByteArray a = QJsonDocument(entry("a", "2026-01-05T10:00:00Z")).toJson();
        const QByteArray b = QJsonDocument(entry("b", "2026-01-05T10:00:00Z")).toJson();
        // 10:00 at +01:00 is 09:00 UTC on 6 January, still later than a and b, so this entry moves
        // from last to first.
        const QByteArray later = QJsonDocument(entry("later", "2026-01-06T10:00:00+01:00")).toJson();
        QTest::newRow("empty list is a feed") << QByteArray("{\"items\": []}") << true << QStringList();
        // a and b share a date and must stay in document order, which needs a stable sort.
        QTest::newRow("equal dates keep order") << "{\"items\": [" + a + "," + b + "," + later + "]}" << true
                                                << QStringList{"later", "a", "b"};
        // One wrong element is enough: the valid entry before it is not returned either.
        QTest::newRow("one string element") << "{\"items\": [" + a + ", \"x\"]}" << false << QStringList();
        QTest::newRow("number element") << QByteArray("{\"items\": [3]}") << false << QStringList();
        QTest::newRow("items not a list") << QByteArray("{\"items\": {}}") << false << QStringList();
        QTest::newRow("top level a list") << QByteArray("[]") << false << QStringList();
        QTest::newRow("not JSON") << QByteArray("<html>") << false << QStringList();
        // The first entry has no id and the second has a number as its title, so just "ok"
        // remains.
        QTest::newRow("entries without id or title dropped")
            << QByteArray("{\"items\": [{\"title\": \"t\"}, {\"id\": \"x\", \"title\": 4}, {\"id\": \"ok\", \"title\": \"t\"}]}") << true
            << QStringList{"ok"};
    }

    void readsFeedDocuments()
    {
        QFETCH(QByteArray, document);
        QFETCH(bool, isFeed);
        QFETCH(QStringList, order);
        const auto items = FeedItem::parseFeed(document, kParsedAt);
        QCOMPARE(items.has_value(), isFeed);
        if (items)
            QCOMPARE(ids(*items), order);
    }

    // Covers what happens to values that cannot be used: an unreadable or missing date becomes the
    // reading time, and an unknown or missing channel becomes news.
    void readsEntryFields_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<FeedKanal>("kanal");
        const QDateTime ten(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC);
        // Dates with and without a fraction must both be read, and the 250 milliseconds must
        // survive.
        QTest::newRow("fraction") << QByteArray("{\"id\":\"x\",\"title\":\"t\",\"date_published\":\"2026-01-05T10:00:00.250Z\"}")
                                  << ten.addMSecs(250) << FeedKanal::news;
        QTest::newRow("whole seconds") << QByteArray("{\"id\":\"x\",\"title\":\"t\",\"date_published\":\"2026-01-05T10:00:00Z\"}")
                                       << ten << FeedKanal::news;
        QTest::newRow("german date") << QByteArray("{\"id\":\"x\",\"title\":\"t\",\"date_published\":\"05.01.2026\"}") << kParsedAt
                                     << FeedKanal::news;
        // "podcast" is not a known channel, so the entry is kept and filed under news.
        QTest::newRow("podcast") << QByteArray("{\"id\":\"x\",\"title\":\"t\",\"_kalmora\":{\"kanal\":\"podcast\"}}") << kParsedAt
                                 << FeedKanal::news;
        QTest::newRow("alle") << QByteArray("{\"id\":\"x\",\"title\":\"t\",\"_kalmora\":{\"kanal\":\"alle\"}}") << kParsedAt
                              << FeedKanal::alle;
        QTest::newRow("ratgeber") << QByteArray("{\"id\":\"x\",\"title\":\"t\",\"_kalmora\":{\"kanal\":\"ratgeber\"}}") << kParsedAt
                                  << FeedKanal::ratgeber;
    }

    void readsEntryFields()
    {
        QFETCH(QByteArray, object);
        QFETCH(QDateTime, date);
        QFETCH(FeedKanal, kanal);
        const auto items = FeedItem::parseFeed("{\"items\": [" + object + "]}", kParsedAt);
        // Both conditions are checked before first() is used, as an empty result or an empty list
        // has no first entry.
        QVERIFY(items && items->size() == 1);
        QCOMPARE(items->first().date, date);
        QCOMPARE(items->first().kanal, kanal);
        QCOMPARE(items->first().url, QString("x")); // no "url": the id
    }

    void eventEntriesHaveAStatusOnlyWithBothTimes()
    {
        const auto items = FeedItem::parseFeed("{\"items\": [\n"
"            {\"id\":\"e\",\"title\":\"t\",\"_kalmora\":{\"kanal\":\"events\",\"event\":{\"start\":\"2026-01-05T18:00:00+01:00\",\"ende\":\"2026-01-05T19:00:00+01:00\",\"anmeldung\":\"https://kalmora.example/w\"}}},\n"
"            {\"id\":\"s\",\"title\":\"t\",\"_kalmora\":{\"event\":{\"start\":\"2026-01-05T18:00:00Z\"}}}]}",
                                               kParsedAt);
        QVERIFY(items);
        // Neither entry has a date, so both get kParsedAt and keep their document order; index 0
        // is "e".
        const FeedItem& event = items->at(0);
        QCOMPARE(event.anmeldung, std::optional<QString>("https://kalmora.example/w"));
        const QDateTime start(QDate(2026, 1, 5), QTime(17, 0), Qt::UTC);
        // 18:00 at +01:00 is 17:00 UTC. The start belongs to the live time and the end does not:
        // one second before 17:00 the event is coming, at 17:00 it is live, at 18:00 it is over.
        QCOMPARE(event.status(start.addSecs(-1)), FeedItem::Status::kommend);
        QCOMPARE(event.status(start), FeedItem::Status::live);
        QCOMPARE(event.status(start.addSecs(3600)), FeedItem::Status::vorbei);
        // The second entry has a start but no end, and so no status at any time.
        QCOMPARE(items->at(1).status(start), std::nullopt);
    }

    void announcesOnlyANewerNubrik_data()
    {
        QTest::addColumn<QString>("app");
        QTest::addColumn<QList<QByteArray>>("entries");
        QTest::addColumn<QString>("expected"); // id, or empty for none
        // Versions are compared number by number: 10 is above 9, although as text "1.10" would
        // sort before "1.9".
        QTest::newRow("1.10 above 1.9") << "1.9" << QList<QByteArray>{update("u1", "nubrik", "1.10"), update("u2", "nubrik", "1.2")}
                                        << "u1";
        QTest::newRow("same version") << "1.10" << QList<QByteArray>{update("u1", "nubrik", "1.10")} << "";
        // An update without a version cannot be compared with the running one and is not
        // announced.
        QTest::newRow("no version") << "1.0" << QList<QByteArray>{update("u1", "nubrik", "")} << "";
        QTest::newRow("other product") << "1.0" << QList<QByteArray>{update("u1", "karvex", "9.0")} << "";
        // Both entries have the same date and version, so the first in the document, u1, is
        // chosen.
        QTest::newRow("equal versions: the newer entry") << "1.0"
                                                         << QList<QByteArray>{update("u1", "nubrik", "2.0"), update("u2", "nubrik", "2.0")}
                                                         << "u1";
    }

    void announcesOnlyANewerNubrik()
    {
        QFETCH(QString, app);
        QFETCH(QList<QByteArray>, entries);
        QFETCH(QString, expected);
        // The entries reach the store through the cache, so this key has to be written before the
        // store is constructed.
        Defaults::shared().set(FeedStore::kCacheKey, "{\"items\": [" + entries.join(',') + "]}");
        FeedStore store;
        // Replaces the version that updates are measured against, so the result does not depend on
        // the build under test.
        store.setAppVersion(app);
        const auto found = store.appUpdate();
        QCOMPARE(found ? found->id : QString(), expected);
    }

    // Tracking parameters are added after an existing query, with the entry's channel in
    // utm_content, and just for the site's own host or a subdomain of it. Other web addresses open
    // unchanged; text without a scheme and the file and javascript schemes give no address.
    void tracksOnlyLinksIntoTheMakersSite_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("kanal");
        QTest::addColumn<QString>("opened"); // empty: nothing opens
        QTest::newRow("site keeps its query first") << "https://kalmora.example/x?a=1" << "news"
                                                    << "https://kalmora.example/x?a=1&utm_source=nubrik&utm_medium=app&utm_content=feed-news";
        QTest::newRow("subdomain, event") << "https://shop.kalmora.example/w" << "events"
                                          << "https://shop.kalmora.example/w?utm_source=nubrik&utm_medium=app&utm_content=feed-events";
        QTest::newRow("foreign host") << "https://example.org/x?a=1" << "news" << "https://example.org/x?a=1";
        // The host ends in the same letters as the site's domain but has no dot before them, so it
        // is another host and gets no parameters.
        QTest::newRow("host ending in the domain") << "https://evilkalmora.example/x" << "news" << "https://evilkalmora.example/x";
        QTest::newRow("file") << "file:///etc/passwd" << "news" << "";
        QTest::newRow("no address") << "nur Text" << "news" << "";
        QTest::newRow("javascript") << "javascript:alert(1)" << "news" << "";
    }

    void tracksOnlyLinksIntoTheMakersSite()
    {
        QFETCH(QString, link);
        QFETCH(QString, kanal);
        QFETCH(QString, opened);
        FeedItem item;
        item.id = "x";
        item.url = link;
        // Dereferenced without a check, so the table may name existing channels only.
        item.kanal = *fromRaw<FeedKanal>(kanal);
        const auto address = FeedStore::linkToOpen(item, std::nullopt);
        QCOMPARE(address ? address->toString(QUrl::FullyEncoded) : QString(), opened);
        // A given path wins over the entry's own link.
        QCOMPARE(FeedStore::linkToOpen(item, QString("https://example.org/p")), QUrl("https://example.org/p"));
    }

    void openMarksReadEvenWhenNothingOpens()
    {
        TestEnv::useFakeTools();
        const QString log = TestEnv::home() + "/open.log";
        // Set before anything is opened; the test later reads the opened addresses from this log.
        qputenv("NUBRIK_OPEN_LOG", log.toUtf8());
        FeedStore store;
        FeedItem bad, good;
        bad.id = "bad", bad.url = "file:///etc/passwd";
        good.id = "good", good.url = "https://example.org/a";
        store.open(bad);
        store.open(good);
        // Both ids are stored as read, including the one whose file address is refused.
        QCOMPARE(Defaults::shared().stringListValue(FeedStore::kReadKey).size(), 2);
        // The log is filled some time after open() returns, hence the wait. Its single line also
        // shows that the refused address was not passed on.
        QTRY_COMPARE_WITH_TIMEOUT(opened(log), QStringList{"https://example.org/a"}, kWaitMs);
    }
};

NUBRIK_TEST(FeedStoreTests);
#include "FeedStoreTests.moc"
