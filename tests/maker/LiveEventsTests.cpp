#include "SiteServer.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/Defaults.h"
#include "maker/LiveEvents.h"

#include <QTest>
#include <QTimeZone>

namespace {
constexpr int kWaitMs = 10000;

QDateTime utc(int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 3, 2), QTime(hour, minute, second), Qt::UTC);
}

QByteArray liveEvent(const QString& id, const QString& start, const QString& end, const QString& url = "https://kalmora.example/w")
{
    return QString("{\"id\":\"%1\",\"title\":\"T\",\"short\":\"S\",\"free\":true,\"start\":\"%2\",\"end\":\"%3\",\"url\":\"%4\"}")
        .arg(id, start, end, url)
        .toUtf8();
}

QByteArray document(const QList<QByteArray>& events, const QByteArray& extra = {})
{
    return "{\"events\": [" + events.join(',') + "]" + extra + "}";
}
}

// The live events: when they are fetched, which one is next, the paths of their pages and
// the document the site sends.
class LiveEventsTests : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        TestEnv::freshHome();
        Defaults::shared().reload();
    }

    void fetchesInTheFirstMinuteOfASixHourSlot_data()
    {
        QTest::addColumn<QDateTime>("tick");
        QTest::addColumn<bool>("fetches");
        QTest::newRow("05:59:30") << utc(5, 59, 30) << false;
        QTest::newRow("06:00:30") << utc(6, 0, 30) << true;
        QTest::newRow("06:00:59") << utc(6, 0, 59) << true;
        QTest::newRow("06:01:00") << utc(6, 1, 0) << false;
        QTest::newRow("06:01:30") << utc(6, 1, 30) << false;
        QTest::newRow("midnight") << utc(0, 0, 0) << true;
        QTest::newRow("18:00 in Berlin's time") << QDateTime(QDate(2026, 3, 2), QTime(19, 0, 10), QTimeZone("Europe/Berlin"))
                                                << true;
    }

    void fetchesInTheFirstMinuteOfASixHourSlot()
    {
        QFETCH(QDateTime, tick);
        QFETCH(bool, fetches);
        QCOMPARE(LiveEvents::isFetchMinute(tick), fetches);
    }

    void ticksMoveTheClockAndFetchOnlyInTheSlot()
    {
        SiteServer site;
        site.answers["/api/live/"] = {200, document({liveEvent("a", "2026-03-02T10:00:00Z", "2026-03-02T11:00:00Z")})};
        QDateTime clock = utc(5, 59, 30);
        LiveEvents store([&clock] { return clock; });
        for (const QDateTime& at : {utc(5, 59, 30), utc(6, 0, 30), utc(6, 1, 30)}) {
            clock = at;
            store.tick();
            QCOMPARE(store.now(), at);
        }
        QTRY_COMPARE_WITH_TIMEOUT(store.events().size(), 1, kWaitMs);
        QCOMPARE(site.count("/api/live/"), 1);
        QCOMPARE(site.requests.first().headers.value("user-agent"), QByteArray("NUBRIK"));
        // The answer is kept for the next start.
        QCOMPARE(LiveEvents().events(), store.events());
    }

    void aBadAnswerChangesNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("500") << 500 << document({});
        QTest::newRow("date neither form") << 200 << document({liveEvent("a", "02.03.2026", "2026-03-02T11:00:00Z")});
        QTest::newRow("missing key") << 200 << QByteArray("{\"events\":[{\"id\":\"a\"}]}");
        QTest::newRow("no events") << 200 << QByteArray("{\"fallback\":{\"title\":\"t\",\"sub\":\"s\",\"url\":\"u\"}}");
    }

    void aBadAnswerChangesNothing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        SiteServer site;
        const QByteArray cached = document({liveEvent("c", "2026-03-02T10:00:00.5Z", "2026-03-02T11:00:00Z")},
                                           ", \"fallback\": {\"title\":\"Warteliste\",\"sub\":\"bald\",\"url\":\"https://kalmora.example/x\"}");
        Defaults::shared().set(LiveEvents::kCacheKey, cached);
        LiveEvents store;
        QCOMPARE(store.events().size(), 1);
        QCOMPARE(store.fallback().title, QString("Warteliste"));
        site.answers["/api/live/"] = {status, body};
        store.refresh();
        QTRY_COMPARE_WITH_TIMEOUT(site.count("/api/live/"), 1, kWaitMs);
        QTest::qWait(200);
        QCOMPARE(store.events().size(), 1);
        QCOMPARE(Defaults::shared().dataValue(LiveEvents::kCacheKey), cached);
    }

    void theBuiltInFallbackPointsAtTheSite()
    {
        const LiveEvents store;
        QCOMPARE(store.fallback(), (LiveFallback{"Kostenloses Live-Webinar Taktwerk 3.0",
                                                 "Nächster Termin und Warteliste auf kalmora.example",
                                                 "https://kalmora.example/#platz"}));
        QVERIFY(!store.timer());
    }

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
        Defaults::shared().set(LiveEvents::kCacheKey,
                               document({liveEvent("A", "2026-03-02T10:00:00Z", "2026-03-02T11:00:00Z"),
                                         liveEvent("B", "2026-03-02T09:00:00Z", "2026-03-02T12:00:00Z"),
                                         liveEvent("C", "2026-03-02T13:00:00Z", "2026-03-02T14:00:00Z"),
                                         liveEvent("D", "2026-03-02T13:00:00Z", "2026-03-02T14:00:00Z")}));
        const LiveEvents store([now] { return now; });
        const auto next = store.next();
        QCOMPARE(next ? next->id : QString(), expected);
    }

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
        LiveEvent event;
        event.url = url;
        QCOMPARE(event.path(), path);
    }
};

NUBRIK_TEST(LiveEventsTests);
#include "LiveEventsTests.moc"
