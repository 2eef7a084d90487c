/*
 * Checks the texts, counts, links and visibility rules behind the feed page and the guide banner
 * through plain function calls, without creating a widget. State goes in through the shared
 * Defaults (cached feed, read ids, hide time), so a test writes its keys first and then constructs
 * a FeedStore or asks the rule. Event rules take the current time as an argument and are measured
 * from a fixed start, while the banner tests work around the real clock. A function ending in
 * _data fills the table that the slot of the same name runs through row by row.
 */
#include "SiteServer.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/Defaults.h"
#include "maker/FeedPageModel.h"
#include "maker/Tresko.h"

#include <QTest>

// Makes FeedItem known to Qt's meta-type system, which the "item" column and its QFETCH rely on.
// The macro belongs at global scope, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(FeedItem)

namespace {
// An upper limit in milliseconds: the wait ends as soon as its condition holds, so a large value
// costs time only when a test fails.
constexpr int kWaitMs = 10000;
const QDateTime kStart(QDate(2026, 1, 5), QTime(17, 0), Qt::UTC);

// Keeps the order of chips(), so comparing the list checks the number and order of the chips as
// well as their counts.
QList<int> counts(const FeedStore& store)
{
    QList<int> out;
    for (const FeedPageModel::Chip& chip : FeedPageModel::chips(store))
        out << chip.count;
    return out;
}

// Builds an event of exactly one hour from kStart, so minute 60 in the table below is its end. The
// two links are the part that varies; nullopt means the entry has none.
FeedItem eventEntry(std::optional<QString> anmeldung, std::optional<QString> aufzeichnung)
{
    FeedItem item;
    item.id = "e";
    item.url = "https://kalmora.example/e";
    item.kanal = FeedKanal::events;
    item.eventStart = kStart;
    item.eventEnd = kStart.addSecs(3600);
    item.anmeldung = anmeldung;
    item.aufzeichnung = aufzeichnung;
    return item;
}
}

// What the feed page and the guide banner show and do, without their widgets.
class FeedPageModelTests : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and data row. The shared Defaults outlive a
    // single test, so they are reloaded once the new home is in place.
    void init()
    {
        TestEnv::freshHome();
        Defaults::shared().reload();
    }

    void chipsCountUnreadEntriesPerChannel()
    {
        // The read ids and the cached feed are stored before the store is constructed, so it has
        // its entries without a request.
        Defaults::shared().set(FeedStore::kReadKey, QStringList{"old"});
        Defaults::shared().set(FeedStore::kCacheKey, QByteArray("{\"items\": [\n"
"            {\"id\":\"n1\",\"title\":\"t\"}, {\"id\":\"n2\",\"title\":\"t\"}, {\"id\":\"n3\",\"title\":\"t\",\"_kalmora\":{\"kanal\":\"news\"}},\n"
"            {\"id\":\"e1\",\"title\":\"t\",\"_kalmora\":{\"kanal\":\"events\"}}, {\"id\":\"old\",\"title\":\"t\",\"_kalmora\":{\"kanal\":\"ratgeber\"}}]}"));
        FeedStore store;
        // Order: all, news, guides, updates, events. Five entries minus the read "old" give 4; n1
        // and n2 name no channel and count as news with n3, giving 3; "old" was the only guide, so
        // that chip shows 0.
        QCOMPARE(counts(store), (QList<int>{4, 3, 0, 0, 1}));
        QStringList titles;
        for (const auto& chip : FeedPageModel::chips(store))
            titles << chip.titel;
        QCOMPARE(titles, (QStringList{"Alle", "News", "Ratgeber", "Updates", "Events"}));
        store.markRead(store.items());
        QCOMPARE(counts(store), (QList<int>{0, 0, 0, 0, 0}));
        // The latest news does not depend on the read state: all entries are read by now and n1 is
        // still returned.
        QCOMPARE(store.latestNews()->id, QString("n1"));
    }

    // Follows the text through its states: nothing requested yet, request running, request failed.
    void anEmptyChannelSaysWhy()
    {
        SiteServer site;
        FeedStore store;
        QCOMPARE(FeedPageModel::emptyText(store), QString("Hier ist noch nichts erschienen."));
        store.refresh();
        QCOMPARE(FeedPageModel::emptyText(store), QString("Lädt …"));
        QTRY_VERIFY_WITH_TIMEOUT(!store.loading(), kWaitMs); // 404
        // Compares the host alone, which is nine characters long; the full sentence is checked
        // below with the real site's name.
        QCOMPARE(FeedPageModel::emptyText(store).left(9), QString("127.0.0.1"));
        // The text takes the host from the address set at the time of the call, so it changes here
        // without another request.
        setMakerSiteAddressForTests(NUBRIK_SITE_URL);
        QCOMPARE(FeedPageModel::emptyText(store),
                 QString("kalmora.example ist gerade nicht erreichbar. Versuch es gleich noch einmal."));
    }

    void eventCardsFollowTheEvent_data()
    {
        QTest::addColumn<FeedItem>("item");
        QTest::addColumn<int>("minutes"); // from the start
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QString>("button"); // empty: none
        QTest::addColumn<QString>("link");   // empty: a text only
        QTest::addColumn<bool>("highlight");
        const FeedItem full = eventEntry(QString("https://kalmora.example/a"), QString("https://kalmora.example/r"));
        QTest::newRow("coming") << full << -1 << "DEMNÄCHST" << "Platz sichern" << "https://kalmora.example/a" << false;
        QTest::newRow("live") << full << 30 << "JETZT LIVE" << "Jetzt dabei sein" << "https://kalmora.example/a" << true;
        // Minute 60 is the exact end and already counts as over; the button then switches from the
        // registration to the recording.
        QTest::newRow("over") << full << 60 << "VERGANGEN" << "Aufzeichnung ansehen" << "https://kalmora.example/r" << false;
        // A past event without a recording still gets a label, but no link behind it.
        QTest::newRow("over, no recording") << eventEntry(std::nullopt, std::nullopt) << 90 << "VERGANGEN" << "Aufzeichnung folgt" << ""
                                            << false;
        QTest::newRow("live, no registration") << eventEntry(std::nullopt, std::nullopt) << 1 << "JETZT LIVE" << "" << "" << true;
    }

    void eventCardsFollowTheEvent()
    {
        QFETCH(FeedItem, item);
        QFETCH(int, minutes);
        QFETCH(QString, pill);
        QFETCH(QString, button);
        QFETCH(QString, link);
        QFETCH(bool, highlight);
        const QDateTime now = kStart.addSecs(minutes * 60);
        // Dereferencing the status is fine here because eventEntry sets both start and end.
        QCOMPARE(FeedPageModel::pillText(*item.status(now)), pill);
        const auto action = FeedPageModel::eventAction(item, now);
        // A missing action and a missing link both become an empty string, which is how the table
        // writes them.
        QCOMPARE(action ? action->label : QString(), button);
        QCOMPARE(action && action->link ? *action->link : QString(), link);
        QCOMPARE(FeedPageModel::isHighlighted(item, false, now), highlight);
        // With true as the second argument the card is highlighted in every row, whatever the
        // event's status.
        QVERIFY(FeedPageModel::isHighlighted(item, true, now));
    }

    void datesReadGerman()
    {
        // Built without a time zone, so it is local time and the expected 18:00 holds wherever the
        // test runs.
        const QDateTime local(QDate(2026, 1, 5), QTime(18, 0));
        QCOMPARE(FeedPageModel::dateText(local), QString("5. Jan. 2026"));
        QCOMPARE(FeedPageModel::eventDateText(local), QString("Montag, 5. Jan. 2026, 18:00"));
    }

    void theSiteLinksNameTheirChannel_data()
    {
        QTest::addColumn<FeedKanal>("kanal");
        QTest::addColumn<QString>("path");
        // The "alle" channel has no page of its own name here; it leads to /news/.
        QTest::newRow("alle") << FeedKanal::alle << "/news/";
        QTest::newRow("ratgeber") << FeedKanal::ratgeber << "/ratgeber/";
        QTest::newRow("events") << FeedKanal::events << "/events/";
    }

    void theSiteLinksNameTheirChannel()
    {
        QFETCH(FeedKanal, kanal);
        QFETCH(QString, path);
        QCOMPARE(FeedPageModel::siteLink(kanal).toString(QUrl::FullyEncoded),
                 "https://kalmora.example" + path + "?utm_source=nubrik&utm_medium=app&utm_content=feed-webseite");
    }

    // The values are seconds since the epoch. Missing, zero, negative and past values all leave
    // the banner shown; just a time still ahead hides it. The 100 seconds in the last row leave
    // room between building the table and running the row.
    void theGuideBannerHidesForFourteenDays_data()
    {
        QTest::addColumn<double>("hiddenUntil");
        QTest::addColumn<bool>("shown");
        const double now = double(QDateTime::currentSecsSinceEpoch());
        QTest::newRow("missing") << -1.0 << true; // -1: key removed
        QTest::newRow("zero") << 0.0 << true;
        QTest::newRow("negative") << -5000.0 << true;
        QTest::newRow("past") << now - 10 << true;
        QTest::newRow("future") << now + 100 << false;
    }

    void theGuideBannerHidesForFourteenDays()
    {
        QFETCH(double, hiddenUntil);
        QFETCH(bool, shown);
        if (hiddenUntil == -1.0)
            Defaults::shared().remove(Tresko::kHiddenUntil);
        else
            Defaults::shared().set(Tresko::kHiddenUntil, hiddenUntil);
        QCOMPARE(Tresko::isShown(QDateTime::currentDateTimeUtc()), shown);
    }

    void closingHidesUntilFourteenDaysLater()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        Tresko::hide(now);
        // 1209600 seconds are 14 * 24 * 3600, fourteen days. The tolerance of 2 allows for
        // rounding to whole seconds.
        QVERIFY(qAbs(Defaults::shared().doubleValue(Tresko::kHiddenUntil) - double(now.toSecsSinceEpoch() + 1209600)) <= 2);
        // One second before the end the banner is still hidden, one second after it is back.
        QVERIFY(!Tresko::isShown(now.addSecs(1209599)));
        QVERIFY(Tresko::isShown(now.addSecs(1209601)));
    }
};

NUBRIK_TEST(FeedPageModelTests);
#include "FeedPageModelTests.moc"
