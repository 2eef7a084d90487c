/*
 * Drives LiveEvents against a SiteServer whose answers each test sets, and compares what the store
 * holds with what lies in Defaults under its cache key. A test usually writes an earlier document
 * to the cache, builds the store, scripts the answer for /api/live/, calls refresh() and waits
 * before comparing, because a fetch finishes asynchronously. Order matters: the cache must be
 * filled before the store is built, and the answer set before the refresh. The remaining tests
 * need no server: they pass fixed times or addresses to the slot check, the choice of the next
 * event and the path of an event page.
 */
#include "LiveDocument.h"
#include "SiteServer.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/Defaults.h"
#include "maker/LiveEvents.h"

#include <QTest>

using namespace LiveDocument;

namespace {
// Upper bound for the QTRY waits, in milliseconds. They return as soon as their condition holds,
// so a large value costs time in failing runs alone.
constexpr int kWaitMs = 10000;
// Title of the fallback the store is expected to show when a document brings none of its own. The
// data rows and theBuiltInFallbackPointsAtTheSite compare against it literally, so a changed title
// in the program has to be changed here as well.
const QString kBuiltIn = QStringLiteral("Kostenloses Live-Webinar Taktwerk 3.0");

// Puts all clock times on 2 March 2026 in UTC, the day the cached events use too, so a row can
// name just hour and minute and stay independent of the machine's time zone.
QDateTime utc(int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 3, 2), QTime(hour, minute, second), Qt::UTC);
}

// Reduces the store to its ids in stored order, so a comparison also catches events that are
// missing, extra or in another order.
QStringList ids(const LiveEvents& store)
{
    QStringList out;
    for (const LiveEvent& event : store.events())
        out << event.id;
    return out;
}

// What an earlier run cached: one event and a fallback of its own.
QByteArray earlierDocument()
{
    // Both the event and the fallback title differ from anything a test serves or the program has
    // built in, so a check can tell cached data from fetched and default data. The half second in
    // the start also sends a fraction through the cache path.
    return of({liveEvent("alt", "2026-03-02T10:00:00.5Z", "2026-03-02T11:00:00Z")},
              {{"fallback", QJsonObject{{"title", "Alte Warteliste"}, {"sub", "bald"}, {"url", "https://kalmora.example/x"}}}});
}
}

// The live events: reading the site's document, fetching and caching it, the slot clock, which
// event is next and the paths of their pages.
class LiveEventsTests : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row. The fresh home
    // has to come first: reload() then makes the shared Defaults drop what the previous row cached
    // and read the new home.
    void init()
    {
        TestEnv::freshHome();
        Defaults::shared().reload();
    }

    // Rows come in two groups: accepted bodies with the values they must produce, and bodies that
    // must be refused as a whole. An invalid start means the document has no events.
    void takesOnlyWholeDocuments_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QDateTime>("start"); // of the first event
        QTest::addColumn<QVariant>("label");  // of the first event; none when null
        QTest::addColumn<QString>("fallback");
        const QJsonObject a = liveEvent("a", "2025-06-12T18:00:00Z", "2025-06-12T20:00:00Z");
        const QJsonObject own{{"title", "Warteliste"}, {"sub", "s"}, {"url", "https://kalmora.example/w"}};
        const QDateTime six(QDate(2025, 6, 12), QTime(18, 0), Qt::UTC);
        // The three empty values merely fill the columns, since the test returns before comparing
        // them when a row is not accepted.
        const auto bad = [&](const char* name, const QByteArray& body) {
            QTest::newRow(name) << body << false << QDateTime() << QVariant() << QString();
        };
        // Puts an intact event ahead of the one with the odd date. A reader that kept the good
        // events and skipped the bad one would show "a" and fail, so the row proves that one wrong
        // date refuses the whole document.
        const auto badStart = [&](const char* name, const QString& date) { bad(name, of({a, with(a, "start", date)})); };

        QTest::newRow("no events, no fallback: the built-in one") << of({}) << true << QDateTime() << QVariant() << kBuiltIn;
        QTest::newRow("fallback null: the built-in one") << of({}, {{"fallback", QJsonValue::Null}}) << true << QDateTime()
                                                         << QVariant() << kBuiltIn;
        QTest::newRow("own fallback") << of({}, {{"fallback", own}}) << true << QDateTime() << QVariant() << "Warteliste";
        QTest::newRow("label absent") << of({a}) << true << six << QVariant() << kBuiltIn;
        QTest::newRow("label null") << of({with(a, "label", QJsonValue::Null)}) << true << six << QVariant() << kBuiltIn;
        QTest::newRow("label") << of({with(a, "label", "Neu")}) << true << six << QVariant("Neu") << kBuiltIn;
        // Unknown keys, both in the event and at the top level, must not cause a refusal, which
        // lets the site extend its format without cutting off installed programs.
        QTest::newRow("keys beyond the format") << of({with(a, "ort", "Zoom")}, {{"version", 2}}) << true << six << QVariant()
                                                << kBuiltIn;
        QTest::newRow("fraction") << of({with(a, "start", "2025-06-12T18:00:00.250Z")}) << true << six.addMSecs(250)
                                  << QVariant() << kBuiltIn;
        // 20:00 at +02:00 is 18:00 UTC, the same instant as `six`.
        QTest::newRow("offset") << of({with(a, "start", "2025-06-12T20:00:00+02:00")}) << true << six << QVariant() << kBuiltIn;
        // 19:30:00.5 minus the offset of 1:30 gives 18:00:00.5 UTC, hence 500 ms after `six`.
        // Fraction and offset together have to be read in one pass.
        QTest::newRow("fraction and offset") << of({with(a, "start", "2025-06-12T19:30:00.5+01:30")}) << true
                                             << six.addMSecs(500) << QVariant() << kBuiltIn;

        // From here on each row breaks one rule: a required key missing, a value of the wrong JSON
        // type, a null where none is allowed, or text that is not JSON. A null is fine for label
        // and fallback but not for title or events.
        bad("event without free", of({without(a, "free")}));
        bad("free as text", of({with(a, "free", "ja")}));
        bad("title null", of({with(a, "title", QJsonValue::Null)}));
        bad("label a number", of({with(a, "label", 3)}));
        bad("fallback without url", of({}, {{"fallback", without(own, "url")}}));
        bad("fallback a text", of({}, {{"fallback", "bald"}}));
        bad("events null", "{\"events\": null}");
        bad("no events", "{\"fallback\": null}");
        bad("event a text", "{\"events\": [\"a\"]}");
        bad("no JSON", "<html>");
        // The date rows fix a strict form: capital T and Z, a zone that is present, a colon in the
        // offset and at least one digit after the point. Several of these would pass a more
        // lenient ISO 8601 reader.
        badStart("second event: blank for T", "2025-06-12 18:00:00");
        badStart("second event: date only", "2025-06-12");
        badStart("second event: no zone", "2025-06-12T18:00:00");
        badStart("second event: lower-case t", "2025-06-12t18:00:00Z");
        badStart("second event: lower-case z", "2025-06-12T18:00:00z");
        badStart("second event: offset without colon", "2025-06-12T20:00:00+0200");
        badStart("second event: empty fraction", "2025-06-12T18:00:00.Z");
        bad("end of an event", of({with(a, "end", "2025-06-12")}));
    }

    void takesOnlyWholeDocuments()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, accepted);
        QFETCH(QDateTime, start);
        QFETCH(QVariant, label);
        QFETCH(QString, fallback);
        SiteServer site;
        // Must precede the store, because the fallback is compared with the cached title before
        // any refresh.
        cache(earlierDocument());
        LiveEvents store;
        const QList<LiveEvent> before = store.events();
        QCOMPARE(store.fallback().title, QString("Alte Warteliste"));
        site.answers["/api/live/"] = {200, body};
        store.refresh();
        // Without this wait the checks for a refused body would pass trivially, as nothing would
        // have changed yet.
        QVERIFY(settled(store));

        // A refusal must leave three things as they were: the events, the fallback and the cached
        // bytes. Were the cache overwritten, the next start would lose the last good document.
        if (!accepted) {
            QCOMPARE(store.events(), before);
            QCOMPARE(store.fallback().title, QString("Alte Warteliste"));
            QCOMPARE(Defaults::shared().dataValue(LiveEvents::kCacheKey), earlierDocument());
            return;
        }
        QCOMPARE(Defaults::shared().dataValue(LiveEvents::kCacheKey), body);
        QCOMPARE(store.fallback().title, fallback);
        // Ties the two together: events must be present exactly when the row names a start.
        QCOMPARE(store.events().isEmpty(), !start.isValid());
        if (start.isValid()) {
            QCOMPARE(store.events().first().start, start);
            // Absent and null labels both have to end as an empty optional, not as an empty text.
            // A null QVariant stands for that in the table, and its toString() is empty like the
            // value_or() default below.
            QCOMPARE(store.events().first().label.has_value(), !label.isNull());
            QCOMPARE(store.events().first().label.value_or(QString()), label.toString());
        }
    }

    void anAnswerIsCachedByteForByteForTheNextStart()
    {
        SiteServer site;
        // Odd spacing, a line break at the end and an unknown key make sure that a document parsed
        // and written out again would differ from these bytes.
        const QByteArray body = "{ \"events\" : [\n  " + QJsonDocument(liveEvent("a", "2026-03-02T10:00:00Z", "2026-03-02T11:00:00Z")).toJson()
                                + "], \"neu\": {\"x\": 1} }\n";
        site.answers["/api/live/"] = {200, body};
        LiveEvents store;
        store.refresh();
        // The cache is compared right after this without a further wait, so it must be written by
        // the time the events become visible.
        QTRY_COMPARE_WITH_TIMEOUT(ids(store), QStringList{"a"}, kWaitMs);
        QCOMPARE(Defaults::shared().dataValue(LiveEvents::kCacheKey), body);
        QCOMPARE(site.requests.first().headers.value("user-agent"), QByteArray("NUBRIK"));

        // This second store never refreshes, so equal events can come from nowhere but the cache.
        // The request count staying at 1 confirms it.
        const LiveEvents next;
        QCOMPARE(next.events(), store.events());
        QCOMPARE(site.count("/api/live/"), 1);
    }

    // A valid document under 201 or 500 must be ignored as well, so the status has to be exactly
    // 200 before the body counts. Empty and non-JSON bodies show that 200 alone is not enough
    // either.
    void otherAnswersChangeNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        const QByteArray good = of({liveEvent("neu", "2026-03-02T10:00:00Z", "2026-03-02T11:00:00Z")});
        QTest::newRow("304") << 304 << QByteArray();
        QTest::newRow("204") << 204 << QByteArray();
        QTest::newRow("201 with a document") << 201 << good;
        QTest::newRow("500 with a document") << 500 << good;
        QTest::newRow("200, no JSON") << 200 << QByteArray("Wartung");
        QTest::newRow("200, empty") << 200 << QByteArray();
    }

    void otherAnswersChangeNothing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        SiteServer site;
        cache(earlierDocument());
        LiveEvents store;
        site.answers["/api/live/"] = {status, body};
        store.refresh();
        QVERIFY(settled(store));
        QCOMPARE(ids(store), QStringList{"alt"});
        QCOMPARE(Defaults::shared().dataValue(LiveEvents::kCacheKey), earlierDocument());
    }

    // Two requests overlap and the first one is answered last. Going by arrival order, the old
    // document would replace the new one both on screen and in the cache.
    void aLateAnswerToAnOlderRequestIsDropped()
    {
        SiteServer site;
        const QByteArray older = of({liveEvent("alt", "2026-03-02T10:00:00Z", "2026-03-02T11:00:00Z")});
        const QByteArray newer = of({liveEvent("neu", "2026-03-02T10:00:00Z", "2026-03-02T11:00:00Z")});
        LiveEvents store;
        LoopbackServer::Answer late{200, older};
        // The server keeps this answer back until releaseHeld(), which fixes the order of arrival
        // without relying on delays.
        late.delivery = LoopbackServer::Delivery::held;
        site.answers["/api/live/"] = late;
        store.refresh();
        // The first request has to reach the server before the scripted answer is replaced;
        // otherwise it could pick up the newer document and nothing would be late.
        QTRY_COMPARE_WITH_TIMEOUT(site.count("/api/live/"), 1, kWaitMs);
        site.answers["/api/live/"] = {200, newer};
        store.refresh();
        QTRY_COMPARE_WITH_TIMEOUT(ids(store), QStringList{"neu"}, kWaitMs);
        // Released after "neu" is visible, so the old answer meets a store that has already taken
        // the newer one.
        site.releaseHeld();
        QVERIFY(settled(store));
        QCOMPARE(ids(store), QStringList{"neu"});
        QCOMPARE(Defaults::shared().dataValue(LiveEvents::kCacheKey), newer);
    }

    void fetchesInTheFirstMinuteOfEverySixHourSlot_data()
    {
        QTest::addColumn<qint64>("unixSeconds");
        QTest::addColumn<bool>("fetches");
        // A slot is 21600 s, six hours, counted from the Unix epoch. 4 · 20514 slots are 20514
        // whole days, which is midnight UTC on 2 March 2026.
        for (const qint64 k : {0LL, 1LL, 4LL * 20514}) {
            const QByteArray slot = QByteArray::number(k) + "·21600";
            QTest::addRow("%s", slot.constData()) << 21600 * k << true;
            QTest::addRow("%s+59", slot.constData()) << 21600 * k + 59 << true;
            QTest::addRow("%s+60", slot.constData()) << 21600 * k + 60 << false;
            // For k = 0 this is second -1. The C++ remainder -1 % 21600 is -1, which is below 60,
            // so a plain remainder test would wrongly accept it; the row demands false.
            QTest::addRow("%s-1", slot.constData()) << 21600 * k - 1 << false;
        }
    }

    void fetchesInTheFirstMinuteOfEverySixHourSlot()
    {
        QFETCH(qint64, unixSeconds);
        QFETCH(bool, fetches);
        QCOMPARE(LiveEvents::isFetchSecond(unixSeconds), fetches);
    }

    // Of the four times, 6:00:30 alone lies in the first minute of a slot. 5:59:30 is 30 s early,
    // 6:01:30 is 90 s in and 11:59:59 is one second before the next slot, so one request is
    // expected.
    void everyTickMovesTheClockAndOnlySlotTicksFetch()
    {
        SiteServer site;
        site.answers["/api/live/"] = {200, of({liveEvent("a", "2026-03-02T10:00:00Z", "2026-03-02T11:00:00Z")})};
        QDateTime clock = utc(5, 59, 30);
        // The store reads the time through this function, and the capture by reference lets the
        // loop move it. `clock` is declared first and therefore outlives the store.
        LiveEvents store([&clock] { return clock; });
        for (const QDateTime& at : {utc(5, 59, 30), utc(6, 0, 30), utc(6, 1, 30), utc(11, 59, 59)}) {
            clock = at;
            store.tick();
            QCOMPARE(store.now(), at);
        }
        // Waits for the fetch begun in the loop to finish, so that the request count and the
        // events are final.
        QVERIFY(settled(store));
        QCOMPARE(site.count("/api/live/"), 1);
        QCOMPARE(ids(store), QStringList{"a"});
    }

    // The interval matches the one-minute window of isFetchSecond(): ticks 60 s apart hit each
    // window once. Qt's coarse timers may be off by 5 %, 3 s here, enough to miss a window or hit
    // it twice, hence the check for a precise timer.
    void startFetchesAtOnceAndTicksEveryMinuteOnTime()
    {
        SiteServer site;
        LiveEvents store;
        QVERIFY(!store.timer());
        store.start();
        QTRY_COMPARE_WITH_TIMEOUT(site.count("/api/live/"), 1, kWaitMs);
        QVERIFY(store.timer());
        QCOMPARE(store.timer()->interval(), 60000);
        QCOMPARE(store.timer()->timerType(), Qt::PreciseTimer);
    }

    // init() left an empty cache and no refresh runs, so this is what a first start without
    // network shows. All fields are compared, not just the title.
    void theBuiltInFallbackPointsAtTheSite()
    {
        const LiveEvents store;
        QCOMPARE(store.fallback(), (LiveFallback{kBuiltIn, "Nächster Termin und Warteliste auf kalmora.example",
                                                 "https://kalmora.example/#platz"}));
    }

    // At 10:30 both A and B are running and B wins with its 9:00 start, although A is listed
    // first. At 11:30 A is over. C and D have equal times, so their listing order decides.
    void nextIsTheEarliestNotYetOver_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected");
        QTest::newRow("10:30") << utc(10, 30) << "B";
        QTest::newRow("11:30") << utc(11, 30) << "B";
        QTest::newRow("12:30: of two equal starts the first listed") << utc(12, 30) << "C";
        QTest::newRow("14:30: all over") << utc(14, 30) << "";
    }

    void nextIsTheEarliestNotYetOver()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, expected);
        cache(of({liveEvent("A", "2026-03-02T10:00:00Z", "2026-03-02T11:00:00Z"),
                  liveEvent("B", "2026-03-02T09:00:00Z", "2026-03-02T12:00:00Z"),
                  liveEvent("C", "2026-03-02T13:00:00Z", "2026-03-02T14:00:00Z"),
                  liveEvent("D", "2026-03-02T13:00:00Z", "2026-03-02T14:00:00Z")}));
        // `now` is captured by value, so the clock stands still for the whole row.
        const LiveEvents store([now] { return now; });
        const auto next = store.next();
        // An empty id stands for no next event, as in the 14:30 row.
        QCOMPARE(next ? next->id : QString(), expected);
    }

    // Rows on the site's own host keep path and fragment; the others fall back to "/#platz". A
    // host that merely ends in the domain's letters counts as foreign, because a subdomain needs
    // the dot before the domain.
    void eventPagesBecomePathsOnTheSite_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("path");
        QTest::newRow("query dropped, fragment kept") << "https://kalmora.example/webinar?x=1#termin" << "/webinar#termin";
        QTest::newRow("bare site") << "https://kalmora.example" << "/";
        QTest::newRow("subdomain") << "https://www.kalmora.example/live/" << "/live/";
        QTest::newRow("escapes decoded") << "https://kalmora.example/live%20jetzt" << "/live jetzt";
        QTest::newRow("other host") << "https://example.org/webinar" << "/#platz";
        QTest::newRow("host ending in the domain") << "https://evilkalmora.example/webinar" << "/#platz";
        QTest::newRow("no address") << "webinar" << "/#platz";
    }

    void eventPagesBecomePathsOnTheSite()
    {
        QFETCH(QString, url);
        QFETCH(QString, path);
        // Just url is set, so the expected path must follow from that field alone.
        LiveEvent event;
        event.url = url;
        QCOMPARE(event.path(), path);
    }
};

// The moc include below is needed because a class with Q_OBJECT is defined in a .cpp file; without
// it the meta-object code would be missing at link time.
NUBRIK_TEST(LiveEventsTests);
#include "LiveEventsTests.moc"
