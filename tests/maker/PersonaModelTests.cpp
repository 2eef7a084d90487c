/*
 * Tests the small persona views through their models, without creating a window. The feed rows
 * write a feed into Defaults, build a FeedStore on it, tell it the program's version and ask
 * PersonaWelcomeModel for the row to show. Cache first and store second is the order these tests
 * keep. The ticker, chip, outline and colour tests work on plain values, with expected results
 * listed per row.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "ui/Brand.h"
#include "core/Defaults.h"
#include "maker/FeedStore.h"
#include "maker/Persona.h"
#include "maker/PersonaLook.h"
#include "maker/PersonaTickerState.h"
#include "maker/PersonaWelcomeModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
// Fixed creation time of the ticker. The seconds in the tickerClock rows are counted from here.
const QDateTime kMade(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);

// A cached feed of `news` unread entries and, when asked, an update to 2.4.
void cacheFeed(int news, bool update, const QString& download = {})
{
    QJsonArray items;
    if (update) {
        // This version is what the update rows measure against setAppVersion("2.3"), so 2.4 counts
        // as newer.
        QJsonObject announce{{"produkt", "nubrik"}, {"version", "2.4"}};
        // Left out when empty, so the item has no download key at all and the page address must
        // serve instead.
        if (!download.isEmpty())
            announce["download"] = download;
        items.append(QJsonObject{{"id", "u"}, {"title", "NUBRIK 2.4"}, {"url", "https://kalmora.example/nubrik/"},
                                 {"date_published", "2026-03-01T10:00:00Z"},
                                 {"_kalmora", QJsonObject{{"kanal", "updates"}, {"update", announce}}}});
    }
    // Each entry gets its own id, n0, n1 and so on, so that they stay separate entries. They are
    // dated a month before the update.
    for (int i = 0; i < news; ++i)
        items.append(QJsonObject{{"id", QString("n%1").arg(i)}, {"title", "Neu"}, {"date_published", "2026-02-01T10:00:00Z"}});
    Defaults::shared().set(FeedStore::kCacheKey, QJsonDocument(QJsonObject{{"items", items}}).toJson());
}

// Keeps the order of the links, which the chip rows depend on.
QStringList ids(const QList<Persona::Link>& links)
{
    QStringList out;
    for (const Persona::Link& link : links)
        out << link.id;
    return out;
}
}

// The rules of the small persona views: the ticker's clock, the welcome block's rows, the
// portrait's outline and the sidebar row's colours.
class PersonaModelTests : public QObject {
    Q_OBJECT

private slots:
    // Called before each data row. Without the reload after the new home, a feed cached by one row
    // could still be seen by the next.
    void init()
    {
        TestEnv::freshHome();
        Defaults::shared().reload();
    }

    // `hoverFrom` and `hoverFor` describe one hover in seconds after creation, and -1 means the
    // pointer never came. `at` is the moment the offset is read, and `paused` the total booked by
    // then.
    void tickerClock_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("hoverFrom");
        QTest::addColumn<int>("hoverFor");
        QTest::addColumn<int>("at");
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("paused");
        QTest::newRow("10 s moving") << 1000.0 << -1 << 0 << 10 << 260.0 << 0.0;
        // 10 s at 26 per second make 260; less one row width of 200 leaves 60.
        QTest::newRow("wraps at the row width") << 200.0 << -1 << 0 << 10 << 60.0 << 0.0;
        // With no width there is nothing to wrap by, so the ticker has to stand at 0.
        QTest::newRow("width unknown") << 0.0 << -1 << 0 << 10 << 0.0 << 0.0;
        // The hover would end at second 110, after the reading at 20. The offset stays at the 260
        // reached at second 10, and nothing is booked as paused yet.
        QTest::newRow("hovered: stands") << 1000.0 << 10 << 100 << 20 << 260.0 << 0.0;
        // Hovered from 10 to 15 and read at 20, so 15 s of movement: 15 · 26 = 390.
        QTest::newRow("5 s hover resumes") << 1000.0 << 10 << 5 << 20 << 390.0 << 5.0;
    }

    void tickerClock()
    {
        QFETCH(double, width);
        QFETCH(int, hoverFrom);
        QFETCH(int, hoverFor);
        QFETCH(int, at);
        QFETCH(double, offset);
        QFETCH(double, paused);
        PersonaTickerState ticker = PersonaTickerState::madeAt(kMade);
        ticker.contentWidth = width;
        if (hoverFrom >= 0) {
            ticker.pointerEntered(kMade.addSecs(hoverFrom));
            // A leave that lies after the reading has not happened yet, so it is not reported and
            // the ticker is still hovered when asked.
            if (hoverFrom + hoverFor <= at)
                ticker.pointerLeft(kMade.addSecs(hoverFrom + hoverFor));
        }
        QCOMPARE(ticker.offset(kMade.addSecs(at)), offset);
        // Paused time is booked when the pointer leaves, not while it rests. The hovered row
        // therefore expects 0 although the ticker has stood for 10 s.
        QCOMPARE(ticker.pausedTotal, paused);
    }

    // One row has to serve both purposes, and an update takes it over however many entries are
    // unread. Without either there must be no row at all, which an empty text stands for here.
    void welcomeNewsRow_data()
    {
        QTest::addColumn<int>("news");
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("text");
        QTest::newRow("update wins over 5 unread") << 5 << true << "NUBRIK 2.4 ist da – jetzt laden";
        QTest::newRow("unread news") << 3 << false << "3 neue Beiträge von KALMORA";
        QTest::newRow("nothing") << 0 << false << "";
    }

    void welcomeNewsRow()
    {
        QFETCH(int, news);
        QFETCH(bool, update);
        QFETCH(QString, text);
        // Filled before the FeedStore is built, so that the store finds the feed in the cache.
        cacheFeed(news, update);
        FeedStore feed;
        feed.setAppVersion("2.3");
        const auto row = PersonaWelcomeModel::newsRow(feed);
        QCOMPARE(row.has_value(), !text.isEmpty());
        if (row) {
            QCOMPARE(row->text, text);
            // The kind is checked besides the text, because the two cases differ in more than
            // wording: an update also has an address to open.
            QCOMPARE(row->kind == PersonaWelcomeModel::NewsRow::Kind::update, update);
        }
    }

    // The "page" row has no download, so the address falls back to the url of the same feed item.
    void theUpdateLeadsToItsDownloadElseItsPage_data()
    {
        QTest::addColumn<QString>("download");
        QTest::addColumn<QString>("address");
        QTest::newRow("download") << "https://kalmora.example/dl/nubrik.deb" << "https://kalmora.example/dl/nubrik.deb";
        QTest::newRow("page") << "" << "https://kalmora.example/nubrik/";
    }

    void theUpdateLeadsToItsDownloadElseItsPage()
    {
        QFETCH(QString, download);
        QFETCH(QString, address);
        cacheFeed(0, true, download);
        FeedStore feed;
        feed.setAppVersion("2.3");
        // newsRow() is expected to give a row here, since the cached feed announces 2.4 and the
        // program says 2.3. The row carries the feed item, from which the address is taken.
        QCOMPARE(PersonaWelcomeModel::updateAddress(PersonaWelcomeModel::newsRow(feed)->item), address);
    }

    // Chips follow a fixed preference of workshop, addon, downloads, shop, cut off at three. When
    // one of the first three is missing the later ones move up and shop fills the last place.
    void chipsTakeThreeOffers_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QStringList>("chips");
        QTest::newRow("standard") << "" << QStringList{"workshop", "addon", "downloads"};
        QTest::newRow("no add-on") << "addon" << QStringList{"workshop", "downloads", "shop"};
        QTest::newRow("no workshop") << "workshop" << QStringList{"addon", "downloads", "shop"};
    }

    void chipsTakeThreeOffers()
    {
        QFETCH(QString, missing);
        QFETCH(QStringList, chips);
        QList<Persona::Link> links = Persona::links();
        // Removes the offer from the real list instead of building a small one, so the remaining
        // links keep their usual order and content.
        links.removeIf([&](const Persona::Link& link) { return link.id == missing; });
        QCOMPARE(ids(PersonaWelcomeModel::chips(links)), chips);
        // An empty list has to give no chips, with no filler for the missing offers.
        QVERIFY(PersonaWelcomeModel::chips({}).isEmpty());
    }

    // 40 is the last size with the thin 1.2 outline; from 41 it is 2.0. The ring changes the
    // colour alone, as both rows for 41 share the same width.
    void avatarOutline_data()
    {
        QTest::addColumn<qreal>("size");
        QTest::addColumn<bool>("ring");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<QColor>("color");
        QColor ringColor = Brand::lime;
        // QColor compares alpha too, so the expected colour needs the same 0.85 as the look. The
        // change is made on a copy and leaves Brand::lime as it is.
        ringColor.setAlphaF(0.85f);
        QTest::newRow("40 ring") << 40.0 << true << 1.2 << ringColor;
        QTest::newRow("41 ring") << 41.0 << true << 2.0 << ringColor;
        QTest::newRow("41 plain") << 41.0 << false << 2.0 << Brand::border;
    }

    void avatarOutline()
    {
        QFETCH(qreal, size);
        QFETCH(bool, ring);
        QFETCH(qreal, width);
        QFETCH(QColor, color);
        const PersonaLook::Outline outline = PersonaLook::avatarOutline(size, ring);
        QCOMPARE(outline.width, width);
        QCOMPARE(outline.color, color);
    }

    // Active outranks hovered for fill and border: the last two rows are equal. The tagline turns
    // lime for either state.
    void footerColours_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("border");
        QTest::addColumn<QColor>("tagline");
        // Explicitly transparent, because a default QColor is invalid and would not compare equal
        // to a valid transparent one.
        const QColor none(Qt::transparent);
        QTest::newRow("idle") << false << false << none << none << Brand::subtle;
        QTest::newRow("hovered") << false << true << Brand::surface << none << Brand::lime;
        QTest::newRow("active") << true << false << Brand::card << Brand::border << Brand::lime;
        QTest::newRow("active hovered") << true << true << Brand::card << Brand::border << Brand::lime;
    }

    void footerColours()
    {
        QFETCH(bool, active);
        QFETCH(bool, hovered);
        QFETCH(QColor, fill);
        QFETCH(QColor, border);
        QFETCH(QColor, tagline);
        const PersonaLook::Footer look = PersonaLook::footer(active, hovered);
        QCOMPARE(look.fill, fill);
        QCOMPARE(look.border, border);
        QCOMPARE(look.tagline, tagline);
    }
};

NUBRIK_TEST(PersonaModelTests);
#include "PersonaModelTests.moc"
