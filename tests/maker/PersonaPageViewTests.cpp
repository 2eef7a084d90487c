/*
 * Builds the persona page, its cards and the About view as real widgets and checks their geometry,
 * colours and click targets. Data reaches the page through LiveEvents and the shared Defaults, so
 * a test that needs an event or a hidden banner stores it before it builds the view. Layout checks
 * first wait until the window is exposed, because sizes and visibility settle then. Clicks are
 * judged by the addresses that arrive in the open log, and time moves through a clock the test
 * passes in.
 */
#include "LiveDocument.h"
#include "OpenLog.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "ui/Brand.h"
#include "app/views/AppActions.h"
#include "core/Defaults.h"
#include "maker/LiveEvents.h"
#include "maker/Persona.h"
#include "maker/PersonaAboutModel.h"
#include "maker/PersonaPageModel.h"
#include "maker/Tresko.h"
#include "maker/views/PersonaAboutView.h"
#include "maker/views/PersonaChip.h"
#include "maker/views/PersonaLinkCard.h"
#include "maker/views/PersonaLinkGrid.h"
#include "maker/views/PersonaSocialCard.h"
#include "maker/views/PersonaView.h"
#include "maker/views/TreskoBar.h"

#include <QEnterEvent>
#include <QLabel>
#include <QTest>

using namespace LiveDocument;

namespace {
// Upper bound for the polling checks: they go on as soon as the condition holds, so a large value
// costs time just on failure.
constexpr int kWaitMs = 10000;
const QString kSite = QStringLiteral("https://kalmora.example");

// Two cards made here differ in nothing but `highlight`, so a difference in their look must come
// from that flag.
Persona::Link card(bool highlight)
{
    return {"framework", "NB Premium Framework", "Das System hinter meinen Premium-Webseiten", "/framework/",
            "square.stack.3d.up", highlight, false};
}

// Sends the enter or leave event straight to the widget, so no real pointer is needed. sendEvent
// returns after the handler has run, which lets a caller read the hover state on its next line.
void hover(QWidget& widget, bool on)
{
    if (on) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&widget, &leave);
    }
}

// The colour at the top middle of a card's icon tile, clear of its symbol.
QColor tileColour(PersonaLinkCard& linkCard)
{
    // The card is never shown, so it gets its size by hand: 300 wide and as high as it asks to be
    // at that width. grab() then lays it out and paints it.
    linkCard.resize(300, linkCard.heightForWidth(300));
    const QImage image = linkCard.grab().toImage();
    // The point is x = 31 and y = kLift + 17, cut to a whole pixel. pixelColor counts device
    // pixels, so this matches the layout at a scale factor of 1.
    return image.pixelColor(14 + 17, int(PersonaPageModel::kLift) + 14 + 3);
}

// `widget`'s top and bottom in `ancestor`'s coordinates.
int topIn(const QWidget* widget, const QWidget* ancestor)
{
    return widget->mapTo(ancestor, QPoint(0, 0)).y();
}

// The bottom is the first y below the widget, so two widgets that touch give the same number and a
// gap is a plain difference. `ancestor` must be a parent of `widget`, since mapTo walks up the
// parent chain.
int bottomIn(const QWidget* widget, const QWidget* ancestor)
{
    return topIn(widget, ancestor) + widget->height();
}

QStringList cardIds(const PersonaLinkGrid& grid)
{
    QStringList out;
    for (const PersonaLinkCard* linkCard : grid.cards())
        out << linkCard->link().id;
    return out;
}
}

// The persona page and the About view offscreen: the cards' look and hover, where the banner
// and the column sit, what the profiles and cards open, and the About view's width and lines.
class PersonaPageViewTests : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        TestEnv::freshHome();
        // Defaults is one object for the whole process. Reloading it after the home has changed
        // keeps values set by one test, such as Tresko::kHiddenUntil, out of the next.
        Defaults::shared().reload();
    }

    void aHighlightedCardShowsTheLimeTileWithoutHover()
    {
        PersonaLinkCard highlighted(card(true));
        PersonaLinkCard plain(card(false));
        QCOMPARE(tileColour(highlighted), Brand::lime);
        // The plain tile just has to be dark (lightness runs from 0 to 255), while the highlighted
        // one must match the lime exactly.
        QVERIFY(tileColour(plain).lightness() < 60);
        QVERIFY(!highlighted.isHovered());
    }

    void hoveringLiftsTheCardAndLeavingLowersIt()
    {
        PersonaLinkCard linkCard(card(false));
        QCOMPARE(linkCard.lift(), 0.0);
        hover(linkCard, true);
        QVERIFY(linkCard.isHovered());
        // The hover flag is checked at once, but the lift gets time: QTRY keeps the event loop
        // running until the value arrives.
        QTRY_COMPARE_WITH_TIMEOUT(linkCard.lift(), PersonaPageModel::kLift, kWaitMs);
        hover(linkCard, false);
        QTRY_COMPARE_WITH_TIMEOUT(linkCard.lift(), 0.0, kWaitMs);
    }

    void theLinksFollowTheHeroWhenTheBannerIsHidden_data()
    {
        QTest::addColumn<bool>("hidden");
        QTest::newRow("banner shown") << false;
        QTest::newRow("banner hidden") << true;
    }

    void theLinksFollowTheHeroWhenTheBannerIsHidden()
    {
        QFETCH(bool, hidden);
        // One day ahead (86400 seconds), so it cannot run out during the test. It is stored before
        // the page is built, so the page starts with the banner hidden.
        if (hidden)
            Defaults::shared().set(Tresko::kHiddenUntil, double(QDateTime::currentSecsSinceEpoch() + 86400));
        LiveEvents live;
        PersonaView page(live);
        page.resize(1000, 820);
        page.show();
        // isVisible() is true just when the parents are shown too, and positions count after
        // layout, so both wait for the window.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.guideBanner()->isVisible(), !hidden);
        const QWidget* column = page.column();
        const int heroBottom = bottomIn(page.hero(), column);
        const int linksTop = topIn(page.linksSection(), column);
        // A hidden banner must give up its height and its spacing. With a hero ending at 200, a
        // spacing of 20 and a banner 60 high, the links start at 220 without the banner and at 300
        // with it.
        if (hidden) {
            QCOMPARE(linksTop, heroBottom + PersonaPageModel::kSectionSpacing);
        } else {
            QCOMPARE(topIn(page.guideBanner(), column), heroBottom + PersonaPageModel::kSectionSpacing);
            QCOMPARE(linksTop, bottomIn(page.guideBanner(), column) + PersonaPageModel::kSectionSpacing);
        }
    }

    void theColumnStaysAt980InAWideWindow_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("columns");
        QTest::newRow("1000") << 1000 << 3;
        QTest::newRow("1400") << 1400 << 3;
    }

    void theColumnStaysAt980InAWideWindow()
    {
        QFETCH(int, window);
        QFETCH(int, columns);
        LiveEvents live;
        PersonaView page(live);
        page.resize(window, 820);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The 1000 row has to respect the cap; the 1400 row has room to spare and must reach it
        // exactly.
        QVERIFY(page.column()->width() <= PersonaPageModel::kMaxWidth);
        if (window >= 1400)
            QCOMPARE(page.column()->width(), PersonaPageModel::kMaxWidth);
        // The column starts at its parent's left edge, so spare width in a wide window stays on
        // the right.
        QCOMPARE(page.column()->x(), 0);
        QCOMPARE(page.grid()->columns(), columns);
        const int cell = page.grid()->cards().first()->width();
        // Seven cards in three columns leave one alone in the last row. It keeps the common cell
        // width and does not stretch.
        for (const PersonaLinkCard* linkCard : page.grid()->cards())
            QCOMPARE(linkCard->width(), cell);
        // Gaps lie between columns, so there is one fewer than columns. A grid 900 wide with gaps
        // of 12 would give (900 - 24) / 3 = 292.
        QCOMPARE(cell, (page.grid()->width() - (columns - 1) * PersonaPageModel::kGap) / columns);
    }

    void theWorkshopCardFollowsTheNextEventAndForgetsHover()
    {
        cache(of({liveEvent("a", "2026-03-02T18:00:00Z", "2026-03-02T20:00:00Z")}));
        QDateTime now(QDate(2026, 3, 2), QTime(12, 30), Qt::UTC);
        // The clock reads `now` by reference, so changing the variable moves time for `live`
        // without waiting. `now` must therefore outlive `live`.
        LiveEvents live([&now] { return now; });
        PersonaView page(live);
        QCOMPARE(page.grid()->cards().first()->link().title, QString("Webinar a"));
        QCOMPARE(cardIds(*page.grid()),
                 (QStringList{"workshop", "addon", "downloads", "nubrik", "framework", "shop", "web"}));
        hover(*page.grid()->cards().first(), true);
        // 12:30 plus nine hours is 21:30, past the end at 20:00. The page learns of it through the
        // tick that follows.
        now = now.addSecs(9 * 3600); // the webinar is over
        live.tick();
        // Fetched again instead of kept, so the check holds whether the grid updates its card or
        // replaces it.
        PersonaLinkCard* workshop = page.grid()->cards().first();
        QCOMPARE(workshop->link().title, live.fallback().title);
        QVERIFY(!workshop->isHovered());
    }

    void cardsAndProfilesOpenOnlyWebAddresses()
    {
        const QString log = OpenLog::start();
        PersonaSocialCard broken({"x", "X", "@x", "kein Profil"});
        // "kein Profil" is no web address. Had this click opened something, the exact list
        // compared below would hold a further entry.
        broken.click();
        LiveEvents live;
        PersonaView page(live);
        page.grid()->cards()[5]->click(); // the shop
        QTRY_COMPARE_WITH_TIMEOUT(
            OpenLog::opened(log),
            QStringList{kSite + "/shop/?utm_source=nubrik&utm_medium=app&utm_content=dashboard-shop"}, kWaitMs);
        page.socialCards().first()->click();
        // value(1) gives an empty string while the log has fewer than two lines, so polling cannot
        // run past the end.
        QTRY_COMPARE_WITH_TIMEOUT(OpenLog::opened(log).value(1), Persona::socials().first().url, kWaitMs);
    }

    void theAboutViewStays400WideWithALongProfile_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("persona") << PersonaAboutModel::profileLine() << false;
        QTest::newRow("very long") << QString("Ein sehr langer Leitsatz, der niemals auf eine Zeile passt. ").repeated(4)
                                   << true;
    }

    void theAboutViewStays400WideWithALongProfile()
    {
        QFETCH(QString, profile);
        QFETCH(bool, wraps);
        PersonaAboutView about(QString("2.0.0"), profile);
        // The width is fixed by the view; the height is asked for afterwards because it depends on
        // how the profile wraps.
        about.resize(about.width(), about.fittingHeight());
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QCOMPARE(about.width(), PersonaAboutModel::kWidth);
        const QLabel* line = about.profileLabel();
        QVERIFY(line->width() <= PersonaAboutModel::kWidth - 2 * PersonaAboutModel::kInset);
        // More than two line spacings counts as wrapped: with a spacing of 17 the limit is 34. The
        // persona's own line must stay at or below that.
        QCOMPARE(line->height() > 2 * line->fontMetrics().lineSpacing(), wraps);
        QVERIFY(line->alignment() & Qt::AlignHCenter);
        // Relies on the company line being the last label in child order; a label added after it
        // would be picked instead.
        const QLabel* company = about.findChildren<QLabel*>().last();
        QCOMPARE(company->text(), QString("Ein Produkt von SOLVANTIK"));
        QCOMPARE(bottomIn(company, &about), about.height() - PersonaAboutModel::kInset);
    }

    void theAboutViewReadsVersionDevAndChipsAddonThenWeb()
    {
        PersonaAboutView about(QString(""));
        QCOMPARE(about.versionLabel()->text(), QString("Version dev"));
        const QList<PersonaChip*> chips = about.chips();
        // QCOMPARE leaves the test on failure, so the indexed reads below run just when both chips
        // exist.
        QCOMPARE(chips.size(), 2);
        QCOMPARE(chips[0]->link().id, QString("addon"));
        QCOMPARE(chips[1]->link().id, QString("web"));
    }

    void theAboutWindowIsAsHighAsItsContent()
    {
        AppActions::showAbout();
        QWidget* window = AppActions::about();
        QVERIFY(window);
        const auto* view = window->findChild<PersonaAboutView*>();
        QVERIFY(view);
        QCOMPARE(window->size(), QSize(PersonaAboutModel::kWidth, view->fittingHeight()));
        QCOMPARE(view->versionLabel()->text(), "Version " + Brand::version());
        // The window belongs to AppActions and not to this test, so it is closed here and does not
        // stay open for later ones.
        window->close();
    }
};

NUBRIK_TEST(PersonaPageViewTests);
#include "PersonaPageViewTests.moc"
