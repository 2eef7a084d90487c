/*
 * Shows the real feed page and guide banners, sends them mouse events and checks what is visible,
 * what is stored and which address is opened. The feed is written to the cache key before the
 * store is constructed, and the view is then built on that store. setClock replaces the current
 * time, so an event can be live and a hidden banner can come back without waiting. The banners
 * have no link to one another in the tests; what they share is the hide time in Defaults.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/Defaults.h"
#include "maker/FeedStore.h"
#include "maker/Tresko.h"
#include "maker/views/FeedCardDelegate.h"
#include "maker/views/FeedChip.h"
#include "maker/views/FeedView.h"
#include "maker/views/TreskoBar.h"
#include "maker/views/TreskoBook.h"
#include "maker/views/UpdateBanner.h"

#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

namespace {
// Halfway through the test event, which runs from 17:00 to 18:00 UTC, so its card is in the live
// state.
const QDateTime kNow(QDate(2026, 1, 5), QTime(17, 30), Qt::UTC);

// Reads the numbers from the chip widgets instead of the store, so a match shows that the widgets
// were updated.
QList<int> badges(const FeedView& view)
{
    QList<int> out;
    for (const FeedChip* chip : view.chips())
        out << chip->chip().count;
    return out;
}
}

// The feed page and the guide banner as widgets: what they show and what their clicks do.
class FeedViewTests : public QObject {
    Q_OBJECT

private slots:
    // The log path lies inside the test's home, so it is set after freshHome() has created a new
    // one.
    void init()
    {
        TestEnv::freshHome();
        Defaults::shared().reload();
        TestEnv::useFakeTools();
        qputenv("NUBRIK_OPEN_LOG", (TestEnv::home() + "/open.log").toUtf8());
    }

    void chipsBadgesAndMarkingAllRead()
    {
        // Stores an empty list instead of leaving the key out: without a stored list, the first
        // loaded feed would mark all its entries as read.
        Defaults::shared().set(FeedStore::kReadKey, QStringList());
        Defaults::shared().set(FeedStore::kCacheKey, QByteArray("{\"items\": [\n"
"            {\"id\":\"n1\",\"title\":\"Eins\"}, {\"id\":\"n2\",\"title\":\"Zwei\"}, {\"id\":\"n3\",\"title\":\"Drei\"},\n"
"            {\"id\":\"e1\",\"title\":\"Webinar\",\"_kalmora\":{\"kanal\":\"events\",\"event\":{\"start\":\"2026-01-05T17:00:00Z\",\"ende\":\"2026-01-05T18:00:00Z\",\"anmeldung\":\"https://kalmora.example/w\"}}},\n"
"            {\"id\":\"u1\",\"title\":\"Neu\",\"_kalmora\":{\"kanal\":\"updates\",\"update\":{\"produkt\":\"nubrik\",\"version\":\"99.0\",\"download\":\"https://kalmora.example/dl\"}}}]}"));
        FeedStore store;
        // No entry has a date, so document order holds and the last one is u1. Once it is read the
        // updates chip shows 0, yet the banner below must still appear: announcing an update does
        // not depend on the read state.
        store.markRead({store.items().last()}); // the update: read
        FeedView view(store);
        view.setClock([] { return kNow; });
        view.resize(900, 800);
        // isVisible() is true only for widgets whose parents are shown, so the view has to be
        // shown before the checks.
        view.show();
        QCOMPARE(badges(view), (QList<int>{4, 3, 0, 0, 1}));
        QVERIFY(view.markAllButton()->isVisible());
        QVERIFY(view.updateBanner()->isVisible());
        QCOMPARE(view.updateBanner()->headline(), QString("NUBRIK 99.0 ist verfügbar"));

        QTest::mouseClick(view.markAllButton(), Qt::LeftButton);
        // Checked right after the click without waiting, so the chips must be updated within the
        // click itself.
        QCOMPARE(badges(view), (QList<int>{0, 0, 0, 0, 0}));
        QVERIFY(!view.markAllButton()->isVisible());

        QTest::mouseClick(view.chips()[2], Qt::LeftButton); // Ratgeber
        QCOMPARE(view.selected(), FeedKanal::ratgeber);
        QVERIFY(view.emptyLabel()->isVisible());
        QCOMPARE(view.emptyLabel()->text(), QString("Hier ist noch nichts erschienen."));
    }

    void aClickOnTheEventButtonOpensItsRegistration()
    {
        Defaults::shared().set(FeedStore::kReadKey, QStringList());
        Defaults::shared().set(FeedStore::kCacheKey, QByteArray("{\"items\": [\n"
"            {\"id\":\"e1\",\"title\":\"Webinar\",\"_kalmora\":{\"kanal\":\"events\",\"event\":{\"start\":\"2026-01-05T17:00:00Z\",\"ende\":\"2026-01-05T18:00:00Z\",\"anmeldung\":\"https://kalmora.example/w\"}}}]}"));
        FeedStore store;
        FeedView view(store);
        view.setClock([] { return kNow; });
        view.resize(900, 800);
        view.show();
        QListView* list = view.cardList();
        // The card is drawn by a delegate and its button is no widget, so the click position has
        // to be worked out from the row and the delegate's layout.
        const QRect row = list->visualRect(list->model()->index(0, 0));
        // An unchecked cast, which holds as long as the card list uses a FeedCardDelegate.
        auto* delegate = static_cast<FeedCardDelegate*>(list->itemDelegate());
        // Uses the row's own width, as the position of the button depends on the width the card is
        // laid out for.
        const auto layout = delegate->layout(store.items().first(), row.width());
        QVERIFY(!layout.eventButton.isEmpty());
        // The layout counts from the card's corner, so the row's position is added. The click goes
        // to the viewport because that is where an item view receives its mouse events.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.topLeft() + layout.eventButton.center().toPoint());
        QVERIFY(store.isRead(store.items().first()));
        QTRY_COMPARE_WITH_TIMEOUT(TestEnv::readText(TestEnv::home() + "/open.log").trimmed(),
                                  QString("https://kalmora.example/w?utm_source=nubrik&utm_medium=app&utm_content=feed-events"), 10000);
    }

    void hoveringACardLightsItsOutlineUntilTheMouseLeaves()
    {
        Defaults::shared().set(FeedStore::kCacheKey, QByteArray("{\"items\": [{\"id\":\"n1\",\"title\":\"Eins\"}]}"));
        FeedStore store;
        FeedView view(store);
        view.setClock([] { return kNow; });
        view.resize(900, 800);
        view.show();
        QWidget* viewport = view.cardList()->viewport();
        // Taken before any mouse event, as the picture the view must return to.
        const QImage plain = viewport->grab().toImage();
        const auto moveTo = [viewport](QPoint at) {
            // A move without a pressed button, sent straight to the viewport, so the real mouse
            // pointer plays no part.
            QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &move);
        };
        moveTo(view.cardList()->visualRect(view.cardList()->model()->index(0, 0)).center());
        QVERIFY(viewport->grab().toImage() != plain);
        // A point near the lower left corner, away from the single card but still inside the
        // viewport. The outline therefore has to go out on a move, without a leave event.
        moveTo(QPoint(5, viewport->height() - 5));
        QCOMPARE(viewport->grab().toImage(), plain);
    }

    void closingOneGuideBannerHidesEvery()
    {
        QWidget page;
        // Both banners belong to the page and are deleted with it.
        auto* feedBanner = new TreskoBar(false, &page);
        auto* personaBanner = new TreskoBar(true, &page);
        page.show();
        QVERIFY(feedBanner->isVisible() && personaBanner->isVisible());
        // Taken before the click, so the stored time may be slightly later; the tolerance of 2
        // seconds below covers that.
        const qint64 clicked = QDateTime::currentSecsSinceEpoch();
        QTest::mouseClick(feedBanner->closeButton(), Qt::LeftButton);
        // Just one banner was clicked, yet the other must be hidden at once as well.
        QVERIFY(!feedBanner->isVisible() && !personaBanner->isVisible());
        QVERIFY(qAbs(Defaults::shared().doubleValue(Tresko::kHiddenUntil) - double(clicked + 1209600)) <= 2);
        // Three seconds past the fourteen days, which is beyond the tolerance above. Setting the
        // clock must re-evaluate the visibility immediately, as the next line does not wait.
        personaBanner->setClock([clicked] { return QDateTime::fromSecsSinceEpoch(clicked + 1209600 + 3, Qt::UTC); });
        QVERIFY(personaBanner->isVisible());
    }

    void hoveringTurnsTheCoverTowardsTheViewer()
    {
        QWidget page;
        auto* banner = new TreskoBar(false, &page);
        page.show();
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(banner, &enter);
        QVERIFY(banner->isHovered());
        // The cover turns gradually, so the test waits for the final angle: -4 while hovered and
        // -18 after the mouse has left.
        QTRY_COMPARE_WITH_TIMEOUT(banner->book()->angle(), -4.0, 10000);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(banner, &leave);
        QTRY_COMPARE_WITH_TIMEOUT(banner->book()->angle(), -18.0, 10000);
    }
};

NUBRIK_TEST(FeedViewTests);
#include "FeedViewTests.moc"
