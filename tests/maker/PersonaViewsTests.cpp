/*
 * Drives the persona's small widgets directly with events, clicks and renders, and reads back
 * their state or the addresses written to the open log. Feed and brand images are prepared before
 * the widget is built, because the widgets take them up from there. Several tests touch objects
 * shared by the whole process: Defaults, ReduceMotion, DashboardSelection and the brand folder.
 * Those must be put back or set afresh, or one test would decide the outcome of the next.
 */
#include "OpenLog.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "ui/Brand.h"
#include "core/Defaults.h"
#include "ui/DashboardSelection.h"
#include "maker/FeedStore.h"
#include "maker/LiveEvents.h"
#include "maker/views/PersonaAvatar.h"
#include "maker/views/PersonaChip.h"
#include "maker/views/PersonaClaim.h"
#include "maker/views/PersonaMenuItems.h"
#include "maker/views/PersonaSidebarFooter.h"
#include "maker/views/PersonaSignature.h"
#include "maker/views/PersonaTicker.h"
#include "maker/views/PersonaWelcome.h"
#include "maker/views/TreskoBar.h"
#include "platform/ReduceMotion.h"

#include <QEnterEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// Declared by hand, since the headers used here are not where this test gets it from. The
// signature has to match the definition or linking fails.
void setPersonaBrandFolderForTests(const QString& folder);

namespace {
constexpr int kWaitMs = 10000;
const QString kSite = QStringLiteral("https://kalmora.example");

// The events are delivered before sendEvent returns, so the widget has reacted by the time the
// caller checks it.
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
}

// The persona's small views offscreen: when the ticker runs, where its clicks, the chips, the
// welcome's update row and the sidebar row lead.
class PersonaViewsTests : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        TestEnv::freshHome();
        Defaults::shared().reload();
        // Set for each test, not just after the one that changes it: a failed check leaves a test
        // early and skips its own reset.
        ReduceMotion::shared().setReduced(false);
    }

    void tickerRunsOnlyWhenItCanMove_data()
    {
        QTest::addColumn<bool>("reduced");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("running");
        // One row lets the ticker run; each of the others takes away a single condition, so a
        // failure points at that condition.
        QTest::newRow("shown") << false << false << true << true;
        QTest::newRow("motion reduced") << true << false << true << false;
        QTest::newRow("hovered") << false << true << true << false;
        QTest::newRow("hidden") << false << false << false << false;
    }

    void tickerRunsOnlyWhenItCanMove()
    {
        QFETCH(bool, reduced);
        QFETCH(bool, hovered);
        QFETCH(bool, visible);
        QFETCH(bool, running);
        PersonaTicker ticker;
        ticker.resize(580, PersonaTicker::kHeight);
        ticker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ticker));
        // Makes sure there is text to move. Otherwise a row that expects a standstill could pass
        // for lack of content.
        QVERIFY(ticker.state().contentWidth > 0);
        // The conditions are applied to a ticker that is already on screen, so the rows test
        // stopping and not just failing to start.
        ReduceMotion::shared().setReduced(reduced);
        hover(ticker, hovered);
        ticker.setVisible(visible);
        QCOMPARE(ticker.isRunning(), running);
        // Undoes all three conditions, whichever the row used. The ticker must then run again
        // without being built anew.
        ReduceMotion::shared().setReduced(false);
        hover(ticker, false);
        ticker.show();
        QVERIFY(ticker.isRunning());
    }

    void tickerCapsuleLightsUpUnderThePointer()
    {
        PersonaTicker ticker;
        ticker.resize(580, PersonaTicker::kHeight);
        const auto capsule = [&ticker] {
            QImage image(ticker.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::black);
            // DrawChildren alone leaves out the window background, so the black fill stays behind
            // the capsule and a lighter capsule gives a lighter pixel. render() works without
            // showing the widget.
            ticker.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            // A point near the top edge, at about the middle of the 580 wide ticker.
            return image.pixel(300, 3);
        };
        const QRgb resting = capsule();
        hover(ticker, true);
        const QRgb hovered = capsule();
        QVERIFY(qGray(hovered) > qGray(resting));
        hover(ticker, false);
        // After leaving, the pixel must match exactly: the highlight goes without a trace, and at
        // once, as nothing waits here.
        QCOMPARE(capsule(), resting);
    }

    void tickerOpensTheSiteRoot()
    {
        // The log is started before the click so that the opening is recorded.
        const QString log = OpenLog::start();
        PersonaTicker ticker;
        ticker.click();
        QTRY_COMPARE_WITH_TIMEOUT(OpenLog::opened(log),
                                  QStringList{kSite + "/?utm_source=nubrik&utm_medium=app&utm_content=notch-laufband"},
                                  kWaitMs);
    }

    void welcomeChipsOpenTheirPageFromTheNotch()
    {
        const QString log = OpenLog::start();
        FeedStore feed;
        LiveEvents live;
        PersonaWelcome welcome(feed, live);
        const QList<PersonaChip*> chips = welcome.chips();
        QCOMPARE(chips.size(), 3);
        QCOMPARE(chips[1]->link().id, QString("addon"));
        QVERIFY(chips[1]->link().neu);
        // A copy with just `neu` cleared. Title and symbol stay the same, so the difference in
        // width comes from the badge.
        Persona::Link plain = chips[1]->link();
        plain.neu = false;
        QVERIFY(chips[1]->sizeHint().width() > PersonaChip(plain, "x").sizeHint().width()); // room for "NEU"
        // isHidden() tells whether the button itself is hidden. The welcome is never shown, so
        // isVisible() would be false for a visible row too.
        QVERIFY(welcome.newsButton()->isHidden());
        chips[2]->click();
        QTRY_COMPARE_WITH_TIMEOUT(
            OpenLog::opened(log),
            QStringList{kSite + "/downloads/?utm_source=nubrik&utm_medium=app&utm_content=notch-start"}, kWaitMs);
    }

    void theUpdateRowOpensTheDownloadAndMarksItRead()
    {
        const QString log = OpenLog::start();
        // The update has a download address of its own beside the item's `url`. The row must lead
        // to the download, which the last check tells apart by its path.
        const QJsonObject update{{"produkt", "nubrik"}, {"version", "2.4"}, {"download", kSite + "/dl/nubrik.deb"}};
        const QJsonArray items{QJsonObject{{"id", "u"}, {"title", "NUBRIK 2.4"}, {"url", kSite + "/nubrik/"},
                                           {"date_published", "2026-03-01T10:00:00Z"},
                                           {"_kalmora", QJsonObject{{"kanal", "updates"}, {"update", update}}}}};
        Defaults::shared().set(FeedStore::kCacheKey, QJsonDocument(QJsonObject{{"items", items}}).toJson());
        FeedStore feed;
        // 2.3 is older than the cached 2.4, so the item counts as an update for this app.
        feed.setAppVersion("2.3");
        LiveEvents live;
        PersonaWelcome welcome(feed, live);
        // Sends the signal by hand, so the row is checked after a feed change without a download
        // taking place.
        Q_EMIT feed.changed();
        QVERIFY(!welcome.newsButton()->isHidden());
        QCOMPARE(welcome.newsButton()->text(), QString("NUBRIK 2.4 ist da – jetzt laden"));
        welcome.newsButton()->click();
        QVERIFY(feed.readIds().contains("u"));
        // Compared up to the question mark: the address gets a query added, whose content does not
        // matter here. value(0) is empty until the log has a line.
        QTRY_VERIFY_WITH_TIMEOUT(OpenLog::opened(log).value(0).startsWith(kSite + "/dl/nubrik.deb?"), kWaitMs);
    }

    void footerClickSelectsThePersonaPage_data()
    {
        QTest::addColumn<int>("before");
        // The kinds travel as int, a type QtTest columns know without further registration, and
        // are cast back in the test.
        QTest::newRow("from the start page") << int(SidebarItem::Kind::start);
        // A second click on the page already chosen must leave it chosen and not switch it off.
        QTest::newRow("already there") << int(SidebarItem::Kind::persona);
    }

    void footerClickSelectsThePersonaPage()
    {
        QFETCH(int, before);
        DashboardSelection& selection = DashboardSelection::shared();
        selection.setItem(SidebarItem(SidebarItem::Kind(before)));
        PersonaSidebarFooter footer(selection);
        footer.click();
        QCOMPARE(selection.item(), std::optional(SidebarItem(SidebarItem::Kind::persona)));
        QVERIFY(footer.isActive());
        // The selection is shared by the process, so it goes back to the start page for the tests
        // that follow.
        selection.setItem(SidebarItem(SidebarItem::Kind::start));
    }

    void footerMenuListsLinksProfilesAndChat()
    {
        DashboardSelection& selection = DashboardSelection::shared();
        PersonaSidebarFooter footer(selection);
        QMenu* menu = footer.contextMenu();
        QStringList shown;
        // Separators become a dash, so one list checks both the texts and where the groups end.
        for (const QAction* action : menu->actions())
            shown << (action->isSeparator() ? QString("—") : action->text());
        // The first entry is counted but not compared. Entries 1 to 7 are six links and a
        // separator; five more follow, and the chat is the last.
        QCOMPARE(shown.size(), 13);
        QCOMPARE(shown.mid(1, 7), (QStringList{"Gratis Browser-Add-on", "Alle Downloads", "NUBRIK weitergeben",
                                               "NB Premium Framework", "KALMORA Shop", "kalmora.example", "—"}));
        QCOMPARE(shown.last(), QString("WhatsApp an Jorin"));

        const QString log = OpenLog::start();
        // Entry 1 is the browser add-on, as the list above has just confirmed.
        menu->actions()[1]->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(
            OpenLog::opened(log),
            QStringList{kSite + "/downloads/addons/?utm_source=nubrik&utm_medium=app&utm_content=seitenleiste-menue"},
            kWaitMs);
    }

    void signatureFollowsItsImageOrTakesNoSpace()
    {
        QTemporaryDir brand;
        setPersonaBrandFolderForTests(brand.path());
        QWidget host;
        // Built while the folder is still empty. `host` is never shown, so isVisibleTo() is used:
        // it tells whether the signature would appear if the host did. The host owns both
        // signatures and deletes them.
        QVERIFY(!(new PersonaSignature(46, &host))->isVisibleTo(&host));
        QImage signature(200, 100, QImage::Format_ARGB32);
        signature.fill(Qt::white);
        QVERIFY(signature.save(brand.filePath("signature-white.png")));
        const auto* shown = new PersonaSignature(46, &host);
        QVERIFY(shown->isVisibleTo(&host));
        // The height is given and the width follows the image: 200 by 100 at a height of 46 gives
        // 92.
        QCOMPARE(shown->size(), QSize(92, 46));
        setPersonaBrandFolderForTests({});
    }

    // The guide banner shows the portrait only when there is one, and keeps its title and
    // pitch together however tall the book makes the bar.
    void guideBannerPortraitAndText_data()
    {
        QTest::addColumn<bool>("portrait");
        QTest::addColumn<bool>("compact");
        QTest::newRow("without portrait") << false << false;
        QTest::newRow("with portrait") << true << false;
        QTest::newRow("compact with portrait") << true << true;
    }
    void guideBannerPortraitAndText()
    {
        QFETCH(bool, portrait);
        QFETCH(bool, compact);
        QTemporaryDir brand;
        setPersonaBrandFolderForTests(brand.path());
        if (portrait) {
            QImage avatar(60, 60, QImage::Format_RGB32);
            // A pure red source makes the grey check below mean something; a grey picture would
            // pass without being converted.
            avatar.fill(Qt::red);
            QVERIFY(avatar.save(brand.filePath("avatar.jpg")));
        }
        QWidget page;
        auto* bar = new TreskoBar(compact, &page);
        // The bar sits in no layout, so it keeps this size: a fixed width and the height it asks
        // for, which may differ in compact form.
        bar->resize(760, bar->sizeHint().height());
        page.resize(800, 200);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Runs however the test ends from here on, a failed check included. Locals are destroyed
        // in reverse order, so it lets go of the folder before `brand` deletes it.
        const auto restore = qScopeGuard([] { setPersonaBrandFolderForTests({}); });

        const auto avatars = bar->findChildren<PersonaAvatar*>();
        // Without an image there must be no avatar at all, not an empty circle.
        QCOMPARE(avatars.size(), portrait ? 1 : 0);
        if (portrait) {
            QCOMPARE(avatars.first()->size(), QSize(34, 34));
            // Drawn in grey: red, green and blue alike in the middle of the circle.
            const QColor middle = avatars.first()->grab().toImage().pixelColor(17, 17);
            // The centre of a 34 by 34 avatar is at 17, 17. A difference of up to 2 between
            // channels is accepted for rounding.
            QVERIFY(qAbs(middle.red() - middle.green()) <= 2 && qAbs(middle.green() - middle.blue()) <= 2);
        }
        const QLabel* title = nullptr;
        const QLabel* pitch = nullptr;
        // The labels are recognised by their text, so a change to the title or to the beginning of
        // the pitch has to be made here too.
        for (const QLabel* label : bar->findChildren<QLabel*>()) {
            if (label->text() == "Taktwerk 3.0 Business Tresko")
                title = label;
            else if (label->text().startsWith("Von 0 auf 5-stellige"))
                pitch = label;
        }
        // Both must be found before they are used below; the failed check leaves the test instead
        // of following a null pointer.
        QVERIFY(title && pitch);
        // Both edges are taken in the bar's coordinates, as the labels may have different parents.
        // The gap may be at most 5 pixels, and the message prints the measured one.
        const int titleBottom = title->mapTo(bar, QPoint(0, title->height())).y();
        const int pitchTop = pitch->mapTo(bar, QPoint(0, 0)).y();
        QVERIFY2(pitchTop - titleBottom <= 5, qPrintable(QString::number(pitchTop - titleBottom)));
    }

    void claimHasItsTwoColouredRuns()
    {
        const PersonaClaim claim(17);
        // arg() replaces just the %1; the percent sign in "100 % KI" is followed by a space and
        // stays. The blank before the closing tag belongs to the first run and separates it from
        // the second.
        QVERIFY(claim.text().contains(QStringLiteral("color:%1\">100 % KI. </span>").arg(Brand::lime.name())));
        QVERIFY(claim.text().contains(QStringLiteral("color:%1\">0 % KI-Slop.</span>").arg(Brand::text.name())));
        QVERIFY(claim.font().bold());
    }
};

NUBRIK_TEST(PersonaViewsTests);
#include "PersonaViewsTests.moc"
