/*
 * Checks what the persona page and the About window show, by calling their models directly. Links
 * come from Persona::links() and are looked up by id, so the card tests run on the real offers and
 * not on invented ones. For each link the tests then ask for the arrow, badge, address or chips.
 * Grid columns, card colours, profile addresses and the version line depend on their arguments
 * alone and are checked row by row, mostly just below and at a limit.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "ui/Brand.h"
#include "core/Defaults.h"
#include "maker/LiveEvents.h"
#include "maker/Persona.h"
#include "maker/PersonaAboutModel.h"
#include "maker/PersonaLook.h"
#include "maker/PersonaPageModel.h"

#include <QTest>
#include <QUrlQuery>

namespace {
// Copies the link with this id out of the real list, or gives a default one when no link has it.
// Callers that need a match compare the id first, as cardsShowTheirArrowAndBadge does.
Persona::Link linkWithId(const QString& id)
{
    // init() has cleared the cache, so this LiveEvents holds no fetched events and the links do
    // not vary with earlier tests.
    for (const Persona::Link& link : Persona::links(LiveEvents()))
        if (link.id == id)
            return link;
    return {};
}

// Order is kept, because the About chips are checked for it.
QStringList ids(const QList<Persona::Link>& links)
{
    QStringList out;
    for (const Persona::Link& link : links)
        out << link.id;
    return out;
}
}

// The rules of the persona page and the About window: the grid's columns, what each link card
// shows and where it leads, which profiles open, the version line and the About chips.
class PersonaPageModelTests : public QObject {
    Q_OBJECT

private slots:
    // Runs ahead of each data row, so that no cached live event can change the links that
    // linkWithId() reads.
    void init()
    {
        TestEnv::freshHome();
        Defaults::shared().reload();
    }

    // n columns need n · 230 plus a gap of 12 between neighbours: 2 · 230 + 12 = 472 and 3 · 230 +
    // 24 = 714. One unit less drops a column. Even a width of 0 gives one column, so code dividing
    // by the count never meets zero.
    void columnsOfAtLeast230Fit_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("nothing") << 0 << 1;
        QTest::newRow("narrow") << 120 << 1;
        QTest::newRow("471") << 471 << 1;
        QTest::newRow("472") << 472 << 2;
        QTest::newRow("713") << 713 << 2;
        QTest::newRow("714") << 714 << 3;
        // Four columns would need 4 · 230 + 36 = 956, so 924 still gives three.
        QTest::newRow("full column") << 924 << 3;
    }

    void columnsOfAtLeast230Fit()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(PersonaPageModel::columns(width), columns);
    }

    // The downward arrow marks addon, downloads and nubrik; the others get the arrow that points
    // out of the program.
    void cardsShowTheirArrowAndBadge_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("arrow");
        QTest::addColumn<QString>("badge");
        const QString down = "arrow.down.to.line", out = "arrow.up.right";
        QTest::newRow("workshop") << "workshop" << out << "";
        QTest::newRow("addon") << "addon" << down << "NEU";
        QTest::newRow("downloads") << "downloads" << down << "";
        QTest::newRow("nubrik") << "nubrik" << down << "";
        QTest::newRow("framework") << "framework" << out << "";
        QTest::newRow("shop") << "shop" << out << "";
        QTest::newRow("web") << "web" << out << "";
    }

    void cardsShowTheirArrowAndBadge()
    {
        QFETCH(QString, id);
        QFETCH(QString, arrow);
        QFETCH(QString, badge);
        const Persona::Link link = linkWithId(id);
        // Catches an id that is no longer among the links. Otherwise the default link would be
        // tested, and its empty badge could pass unnoticed.
        QCOMPARE(link.id, id);
        QCOMPARE(PersonaPageModel::arrowSymbol(link), arrow);
        QCOMPARE(PersonaPageModel::badge(link), badge);
        // Turning the flag over must turn the badge over: the addon loses its "NEU" and the others
        // gain one. This proves that the badge follows `neu` and is not tied to an id.
        Persona::Link flipped = link;
        flipped.neu = !link.neu;
        QCOMPARE(PersonaPageModel::badge(flipped).isEmpty(), badge == "NEU");
    }

    void theShopCardOpensTheTrackedShop()
    {
        const QUrl address = PersonaPageModel::address(linkWithId("shop"));
        // Address and query are checked apart, so the order of the tracking parameters does not
        // matter here.
        QCOMPARE(address.toString(QUrl::RemoveQuery), QString("https://kalmora.example/shop/"));
        const QUrlQuery query(address);
        QCOMPARE(query.queryItemValue("utm_source"), QString("nubrik"));
        QCOMPARE(query.queryItemValue("utm_medium"), QString("app"));
        QCOMPARE(query.queryItemValue("utm_content"), QString("dashboard-shop"));
    }

    // Accepts http and https and nothing else. Other schemes parse as valid addresses too, so
    // validity alone would let a script or a local file through to the browser.
    void onlyWebAddressesOfProfilesOpen_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://www.instagram.com/jorin.haldek/" << true;
        QTest::newRow("http") << "http://example.org/profil" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("no address") << "kein Profil" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        // A blank inside the host makes the address invalid even though its scheme is https.
        QTest::newRow("blank in host") << "https://insta gram.com/x" << false;
    }

    void onlyWebAddressesOfProfilesOpen()
    {
        QFETCH(QString, url);
        QFETCH(bool, opens);
        const auto address = PersonaPageModel::socialAddress({"x", "X", "@x", url});
        // The other three fields stay the same in all rows, so the outcome depends on the url
        // alone.
        QCOMPARE(address.has_value(), opens);
        if (opens)
            QCOMPARE(address->toString(), url);
    }

    // The two states act on different parts: highlight makes the tile lime, hovering makes the
    // arrow lime, and either one draws the outline.
    void linkCardColours_data()
    {
        QTest::addColumn<bool>("highlight");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("limeTile");
        QTest::addColumn<QColor>("arrow");
        QTest::addColumn<bool>("outlined");
        QTest::newRow("plain") << false << false << false << Brand::subtle << false;
        QTest::newRow("hovered") << false << true << false << Brand::lime << true;
        QTest::newRow("highlighted") << true << false << true << Brand::subtle << true;
        QTest::newRow("both") << true << true << true << Brand::lime << true;
    }

    void linkCardColours()
    {
        QFETCH(bool, highlight);
        QFETCH(bool, hovered);
        QFETCH(bool, limeTile);
        QFETCH(QColor, arrow);
        QFETCH(bool, outlined);
        const PersonaLook::LinkCard look = PersonaLook::linkCard(highlight, hovered);
        QCOMPARE(look.tile == Brand::lime, limeTile);
        // The symbol must contrast with its tile: lime on a plain tile, and the dark-on-lime
        // counterpart Brand::onLime when the tile itself is lime.
        QCOMPARE(look.symbol, limeTile ? Brand::onLime : Brand::lime);
        QCOMPARE(look.arrow, arrow);
        QCOMPARE(look.outlined, outlined);
    }

    // A version of nothing but blanks counts as empty, so testing for an empty text alone would
    // not do; both show "dev".
    void theVersionLineNeverStandsBare_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("line");
        QTest::newRow("built") << "2.0.0" << "Version 2.0.0";
        QTest::newRow("empty") << "" << "Version dev";
        QTest::newRow("blank") << " " << "Version dev";
    }

    void theVersionLineNeverStandsBare()
    {
        QFETCH(QString, version);
        QFETCH(QString, line);
        QCOMPARE(PersonaAboutModel::versionLine(version), line);
    }

    // Just addon and web are picked, in the order the links arrive. The "turned round" row rules
    // out a fixed chip order, and without either of them the result is empty.
    void aboutChipsFollowTheLinksOrder_data()
    {
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QStringList>("chips");
        QTest::newRow("persona") << QStringList{"workshop", "addon", "downloads", "nubrik", "framework", "shop", "web"}
                                 << QStringList{"addon", "web"};
        QTest::newRow("turned round") << QStringList{"web", "shop", "addon"} << QStringList{"web", "addon"};
        QTest::newRow("no add-on") << QStringList{"shop", "web"} << QStringList{"web"};
        QTest::newRow("neither") << QStringList{"shop"} << QStringList{};
    }

    void aboutChipsFollowTheLinksOrder()
    {
        QFETCH(QStringList, links);
        QFETCH(QStringList, chips);
        QList<Persona::Link> given;
        // Builds the input in the row's order from real links, so the picking runs on complete
        // links and not on bare ids.
        for (const QString& id : links)
            given << linkWithId(id);
        QCOMPARE(ids(PersonaAboutModel::chips(given)), chips);
    }
};

NUBRIK_TEST(PersonaPageModelTests);
#include "PersonaPageModelTests.moc"
