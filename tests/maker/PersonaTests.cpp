/*
 * Checks the values the persona hands to its views, without building a widget: link cards, ticker
 * lines, brand images, social profiles and the chat address. Events and news go into the shared
 * Defaults as cached documents first; LiveEvents and FeedStore are built afterwards, and Persona
 * derives its links and lines from them. A clock passed to LiveEvents plays the passing of time,
 * with a tick after each change. Image tests point the brand folder at a temporary directory.
 */
#include "LiveDocument.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/Defaults.h"
#include "maker/FeedStore.h"
#include "maker/Persona.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

// Defined beside the persona; only tests point the brand images elsewhere.
void setPersonaBrandFolderForTests(const QString& folder);

using namespace LiveDocument;

namespace {
constexpr int kWaitMs = 10000;

// A time on 2 March 2026, the day of the events cached below, so tests can name just the hour. UTC
// keeps the result independent of the machine's time zone.
QDateTime utc(int hour, int minute)
{
    return QDateTime(QDate(2026, 3, 2), QTime(hour, minute), Qt::UTC);
}

QStringList ids(const QList<Persona::Link>& links)
{
    QStringList out;
    for (const Persona::Link& link : links)
        out << link.id;
    return out;
}

// A news feed as an earlier run cached it: an update to 2.4 and one news entry, as asked.
void cacheFeed(bool update, bool news)
{
    QJsonArray items;
    if (update)
        items.append(QJsonObject{{"id", "u"}, {"title", "NUBRIK 2.4"}, {"date_published", "2026-03-01T10:00:00Z"},
                                 {"_kalmora", QJsonObject{{"kanal", "updates"},
                                                          {"update", QJsonObject{{"produkt", "nubrik"}, {"version", "2.4"}}}}}});
    // Unlike the update above, this entry has no `_kalmora` block. The ticker shows it as "Neu: …"
    // and not as an update.
    if (news)
        items.append(QJsonObject{{"id", "n"}, {"title", "Neue Vorlagen"}, {"date_published", "2026-02-01T10:00:00Z"}});
    // Must run before the FeedStore under test is built, as the tests here do.
    Defaults::shared().set(FeedStore::kCacheKey, QJsonDocument(QJsonObject{{"items", items}}).toJson());
}

// Gives an empty list while the log does not exist yet, so it can be polled from the start.
// Skipping empty parts drops the piece after the last line break.
QStringList opened(const QString& log)
{
    QFile file(log);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts) : QStringList();
}
}

// The persona's data: the link cards and ticker lines worked out from the live events and the
// news feed, the brand images and the chat link.
class PersonaTests : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        TestEnv::freshHome();
        Defaults::shared().reload();
    }

    void withoutEventsTheWorkshopCardShowsTheFallback()
    {
        // Nothing is cached in the fresh home, so there is no event to lead and the workshop card
        // takes its fallback text.
        const LiveEvents live;
        const QList<Persona::Link> links = Persona::links(live);
        QCOMPARE(ids(links), (QStringList{"workshop", "addon", "downloads", "nubrik", "framework", "shop", "web"}));
        const Persona::Link& workshop = links.first();
        QCOMPARE(workshop.title, QString("Kostenloses Live-Webinar Taktwerk 3.0"));
        QCOMPARE(workshop.sub, QString("Nächster Termin und Warteliste auf kalmora.example"));
        QCOMPARE(workshop.path, QString("/#platz"));
        // The workshop card is highlighted for a real event, not for the fallback. The add-on card
        // in second place carries its highlight and `neu` without one.
        QVERIFY(!workshop.highlight);
        QCOMPARE(links.last().title, QString("kalmora.example"));
        QVERIFY(links[1].highlight && links[1].neu);
    }

    // Just the price differs between the rows. A free event uses the same words on card and
    // ticker, while a paid one says "Anmeldung" on the card and "jetzt anmelden" in the ticker.
    void theNextEventLeadsCardAndTicker_data()
    {
        QTest::addColumn<bool>("free");
        QTest::addColumn<QString>("sub");
        QTest::addColumn<QString>("line");
        QTest::newRow("free") << true << "Kurz a · kostenlos" << "Webinar a · Kurz a · kostenlos";
        QTest::newRow("paid") << false << "Kurz a · Anmeldung" << "Webinar a · Kurz a · jetzt anmelden";
    }

    void theNextEventLeadsCardAndTicker()
    {
        QFETCH(bool, free);
        QFETCH(QString, sub);
        QFETCH(QString, line);
        cache(of({liveEvent("a", "2026-03-02T18:00:00Z", "2026-03-02T20:00:00Z", free)}));
        // Noon is six hours before the event starts, so it is the next one.
        const LiveEvents live([] { return utc(12, 0); });
        const Persona::Link workshop = Persona::links(live).first();
        QCOMPARE(workshop.title, QString("Webinar a"));
        QCOMPARE(workshop.sub, sub);
        QCOMPARE(workshop.path, QString("/live/#a"));
        QVERIFY(workshop.highlight);
        // The event line is the second ticker line when no update is cached. value(1) yields an
        // empty string and not a crash if the list is shorter.
        QCOMPARE(Persona::ticker(live, FeedStore()).value(1), line);
    }

    void anEventStopsLeadingOnceItHasEnded_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("after");
        // Both rows start with the same event, which runs from 11:00 to 12:00. They differ in
        // whether another event is left to take over.
        const QJsonObject ending = liveEvent("a", "2026-03-02T11:00:00Z", "2026-03-02T12:00:00Z");
        QTest::newRow("the following event") << of({ending, liveEvent("b", "2026-03-02T18:00:00Z", "2026-03-02T19:00:00Z")})
                                             << "Webinar b";
        QTest::newRow("the fallback") << of({ending}) << "Kostenloses Live-Webinar Taktwerk 3.0";
    }

    void anEventStopsLeadingOnceItHasEnded()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, after);
        cache(document);
        // At 11:59 the event has been running for 59 minutes and still leads: its end decides, not
        // its start.
        QDateTime clock = utc(11, 59);
        LiveEvents live([&clock] { return clock; });
        QCOMPARE(Persona::links(live).first().title, QString("Webinar a"));
        clock = utc(12, 1);
        // Changing the clock alone tells `live` nothing; the tick makes it look at the time again.
        // At 12:01 the event is one minute past its end.
        live.tick();
        QCOMPARE(Persona::links(live).first().title, after);
        // The ticker line goes on after the title with details that differ between the rows, so
        // just its beginning is compared.
        QVERIFY(Persona::ticker(live, FeedStore()).value(1).startsWith(after));
    }

    void tickerOrdersUpdateEventPersonaAndNews_data()
    {
        QTest::addColumn<bool>("update");
        QTest::addColumn<bool>("news");
        QTest::addColumn<QStringList>("head");
        const QString event = "Kostenloses Live-Webinar Taktwerk 3.0 · Nächster Termin und Warteliste auf kalmora.example";
        const QString first = "Jorin Haldek · " + Persona::tagline();
        const QString second = "KI-Experte für Premium-Webseiten & Funnels";
        const QString update = "Update: NUBRIK 2.4 ist verfügbar";
        const QString news = "Neu: Neue Vorlagen";
        // The event line stays second in all four rows. An update takes the first place and moves
        // the persona's line to third; news goes in directly before the second persona line.
        QTest::newRow("neither") << false << false << QStringList{first, event, second};
        QTest::newRow("news") << false << true << QStringList{first, event, news, second};
        QTest::newRow("update") << true << false << QStringList{update, event, first, second};
        QTest::newRow("both") << true << true << QStringList{update, event, first, news, second};
    }

    void tickerOrdersUpdateEventPersonaAndNews()
    {
        QFETCH(bool, update);
        QFETCH(bool, news);
        QFETCH(QStringList, head);
        cacheFeed(update, news);
        FeedStore feed;
        // The cached update is 2.4, so an app at 2.3 is behind it and the update line appears.
        feed.setAppVersion("2.3");
        // No live document is cached here, so the event line is the fallback one from the data
        // table.
        const QStringList lines = Persona::ticker(LiveEvents(), feed);
        QCOMPARE(lines.mid(0, head.size()), head);
        // The flags count as 0 or 1: eight lines with neither, nine with one, ten with both.
        QCOMPARE(lines.size(), 8 + update + news);
        QCOMPARE(lines.last(), QString("Taktwerk 3.0 · Premium bauen mit Claude"));
        QVERIFY(lines.contains("Gratis Browser-Add-on und NUBRIK: kalmora.example/downloads"));
        QVERIFY(Persona::tagline().size() <= 28);
    }

    void brandImagesLoadOnceAndMissesAreRetried()
    {
        QTemporaryDir brand;
        setPersonaBrandFolderForTests(brand.path());
        QImage square(8, 8, QImage::Format_RGB32);
        square.fill(Qt::green);
        QVERIFY(square.save(brand.filePath("avatar.png")));

        // value_or turns a failed load into an empty image, whose size then fails the comparison
        // instead of an empty optional being read.
        QCOMPARE(Persona::image("avatar.png").value_or(QImage()).size(), QSize(8, 8));
        // With the file gone, the next call can succeed just from memory.
        QVERIFY(QFile::remove(brand.filePath("avatar.png")));
        QVERIFY(Persona::image("avatar.png")); // kept for the process

        // A miss must not be remembered: the same name is asked for again once the file exists,
        // and then it has to load.
        QVERIFY(!Persona::image("portrait.png"));
        QVERIFY(square.save(brand.filePath("portrait.png")));
        QVERIFY(Persona::image("portrait.png"));

        // The file exists but holds text, so reading it as an image fails and counts as a miss.
        TestEnv::writeFile(brand.filePath("kaputt.png"), "kein Bild");
        QVERIFY(!Persona::image("kaputt.png"));
        // A valid image one level above the brand folder, so its path is the one reason left to
        // refuse it. It lies outside the temporary directory and has to be removed by hand.
        QVERIFY(square.save(brand.path() + "/../draussen.png"));
        QVERIFY(!Persona::image("../draussen.png"));
        QFile::remove(brand.path() + "/../draussen.png");
        // Lets go of the temporary folder, which is deleted when `brand` goes out of scope.
        setPersonaBrandFolderForTests({});
    }

    void theChatTextArrivesAsTyped()
    {
        TestEnv::useFakeTools();
        const QString log = TestEnv::home() + "/opened.log";
        // The log path has to be in the environment before the chat is opened.
        qputenv("NUBRIK_OPEN_LOG", log.toUtf8());
        // The text holds characters with a meaning in a query. An unescaped & would end the text
        // and a + could be read as a space, so they must arrive as %26 and %2B; ü becomes its two
        // UTF-8 bytes, %C3%BC.
        Persona::whatsapp("Hey Jorin, a & b? 1+1 = 2 ü");
        QTRY_COMPARE_WITH_TIMEOUT(opened(log),
                                  QStringList{"https://wa.me/447700900123?text=Hey%20Jorin%2C%20a%20%26%20b%3F%201%2B1%20%3D%202%20%C3%BC"},
                                  kWaitMs);
    }

    void socialsAreFourWebProfiles()
    {
        QStringList socialIds;
        for (const Persona::Social& social : Persona::socials()) {
            socialIds << social.id;
            // Strict mode rejects a malformed address and leaves its scheme empty, so this checks
            // the form of the address as well as https.
            QCOMPARE(QUrl(social.url, QUrl::StrictMode).scheme(), QString("https"));
        }
        QCOMPARE(socialIds, (QStringList{"instagram", "linkedin", "facebook", "facebook-privat"}));
    }
};

NUBRIK_TEST(PersonaTests);
#include "PersonaTests.moc"
