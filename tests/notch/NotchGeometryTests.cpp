/*
 * Checks the notch's arithmetic from tables of numbers: how high the panel must be, how big notch
 * and pill are on a given screen, which screen is chosen, and which points count for hover and
 * clicks. No controller or window is built; the tests call static functions or set up a bare
 * NotchModel. Positions are y-up with 0 at the bottom, and NotchSpace converts to and from Qt's
 * y-down ones. Most rows come in pairs, one on a limit and one just past it, so a changed margin
 * or comparison shows up at once.
 */
#include "TestRegistry.h"
#include "notch/NotchController.h"
#include "notch/NotchHover.h"
#include "notch/NotchModel.h"
#include "notch/ScreenInfo.h"

#include <QTest>

// QTest::addColumn refuses a type that is not declared as a metatype. The macro has to stand
// outside any namespace and before the first use.
Q_DECLARE_METATYPE(ScreenInfo)

namespace {
// A 1512 × 982 screen with a 37-high notch between side areas of 700 and 600.
ScreenInfo notchedScreen()
{
    // The gap runs from 700 to 912, so the notch is 212 wide and off the screen's centre. The
    // width has to come from the gap, not from one side doubled.
    ScreenInfo screen;
    screen.frame = QRectF(0, 0, 1512, 982);
    screen.visibleFrame = QRectF(0, 0, 1512, 945);
    screen.safeAreaTop = 37;
    screen.sideAreaLeft = QRectF(0, 945, 700, 37);
    screen.sideAreaRight = QRectF(912, 945, 600, 37);
    return screen;
}

// Has no inset and no side areas, so the bar's height can come only from the difference between
// frame and visibleFrame. A bar of 24 leaves a visible height of 876.
ScreenInfo barScreen(qreal bar, bool main = true)
{
    ScreenInfo screen;
    screen.frame = QRectF(0, 0, 1440, 900);
    screen.visibleFrame = QRectF(0, 0, 1440, 900 - bar);
    screen.main = main;
    return screen;
}
}

// The notch's measurements, sizes and the places where the pointer counts, in y-up points.
class NotchGeometryTests : public QObject {
    Q_OBJECT

private slots:
    void contentHeight_data()
    {
        QTest::addColumn<qreal>("notchHeight");
        QTest::addColumn<int>("approvals");
        QTest::addColumn<int>("sessions");
        QTest::addColumn<bool>("ticker");
        QTest::addColumn<qreal>("height");
        // The ticker accounts for 38 of this: the next row leaves it out and gets 316.
        QTest::newRow("nothing, ticker") << 32.0 << 0 << 0 << true << 354.0;
        QTest::newRow("nothing: the greeting even without ticker") << 32.0 << 0 << 0 << false << 316.0;
        QTest::newRow("one request") << 32.0 << 1 << 0 << true << 292.0;
        // A session below a request adds 74 to the 292 of the request alone.
        QTest::newRow("request and session") << 32.0 << 1 << 1 << true << 366.0;
        // Without notch and ticker, 374 remain here for five sessions, against 118 for one in the
        // row with the 38 bar. Each further session thus adds 64, and counting all seven would
        // give 572.
        QTest::newRow("seven sessions count five") << 32.0 << 0 << 7 << true << 444.0;
        // The limit of 616 is for the whole height: the last row reaches the same value under a
        // higher bar.
        QTest::newRow("capped") << 32.0 << 3 << 2 << true << 616.0;
        // One session needs 118 and the notch 24, together 142, which is lifted to the minimum of
        // 150.
        QTest::newRow("raised") << 24.0 << 0 << 1 << false << 150.0;
        QTest::newRow("one session under a 38 bar") << 38.0 << 0 << 1 << true << 194.0;
        QTest::newRow("nine sessions and a request, capped") << 38.0 << 1 << 9 << true << 616.0;
    }
    void contentHeight()
    {
        QFETCH(qreal, notchHeight);
        QFETCH(int, approvals);
        QFETCH(int, sessions);
        QFETCH(bool, ticker);
        QFETCH(qreal, height);
        QCOMPARE(NotchController::contentHeight(notchHeight, approvals, sessions, ticker), height);
    }

    void measuresTheNotch_data()
    {
        QTest::addColumn<ScreenInfo>("screen");
        QTest::addColumn<bool>("peek");
        QTest::addColumn<bool>("hasNotch");
        QTest::addColumn<QSizeF>("notch");
        QTest::addColumn<QSizeF>("pill");
        // Without a notch, a width of 180 is assumed. The ears add 150, which makes 330.
        QTest::newRow("24 bar") << barScreen(24) << false << false << QSizeF(180, 24) << QSizeF(330, 24);
        // A bar only 10 high would leave no room for the pill, so its height does not go below 24.
        QTest::newRow("thin bar counts 24") << barScreen(10) << false << false << QSizeF(180, 24) << QSizeF(330, 24);
        // Peeking adds 80 in width and 24 in height: 330 + 80 = 410 and 38 + 24 = 62. The notch's
        // own size stays the same.
        QTest::newRow("38 bar with peek") << barScreen(38) << true << false << QSizeF(180, 38) << QSizeF(410, 62);
        QTest::newRow("notched") << notchedScreen() << false << true << QSizeF(212, 37) << QSizeF(362, 37);
        // One missing side area is enough to leave the gap unknown. The screen then counts as
        // having no notch and gets the assumed width of 180, but keeps its height of 37.
        ScreenInfo sideless = notchedScreen();
        sideless.sideAreaRight.reset();
        QTest::newRow("inset without side areas") << sideless << false << false << QSizeF(180, 37) << QSizeF(330, 37);
    }
    void measuresTheNotch()
    {
        QFETCH(ScreenInfo, screen);
        QFETCH(bool, peek);
        QFETCH(bool, hasNotch);
        QFETCH(QSizeF, notch);
        QFETCH(QSizeF, pill);
        NotchModel model;
        model.setPeek(peek);
        model.measure(screen);
        QCOMPARE(model.hasNotch, hasNotch);
        QCOMPARE(QSizeF(model.notchWidth, model.notchHeight), notch);
        QCOMPARE(model.collapsedSize(), pill);
    }

    void aFreshModelAndAPeekingWideNotch()
    {
        NotchModel model;
        // Before any screen is measured, the model assumes a notch of 200 × 32, so its sizes are
        // usable from the start.
        QCOMPARE(model.collapsedSize(), QSizeF(350, 32));
        QCOMPARE(model.expandedHeight(), 496.0);
        model.setPeek(true);
        QCOMPARE(model.collapsedSize(), QSizeF(430, 56));
    }

    void picksTheNotchedScreenElseTheMainOne()
    {
        // The notched screen wins although it comes second and the other one is marked as main.
        QVERIFY(ScreenInfo::notchScreen({barScreen(24, true), notchedScreen()}) == notchedScreen());
        // The main screen beats the first in the list. With no main one, as in the next check, the
        // first is taken.
        QVERIFY(ScreenInfo::notchScreen({barScreen(30, false), barScreen(24, true)}) == barScreen(24, true));
        QVERIFY(ScreenInfo::notchScreen({barScreen(30, false), barScreen(24, false)}) == barScreen(30, false));
        // An empty list yields no screen, so a caller has to test the result before using it.
        QVERIFY(!ScreenInfo::notchScreen({}));
    }

    void panelHangsFromTheTopCentre()
    {
        NotchModel model;
        model.measure(barScreen(24));
        // Centred at (1440 − 330) / 2 = 555, with its lower edge at 900 − 24 = 876 so that its top
        // touches the screen's.
        QCOMPARE(model.panelFrame(false, QRectF(0, 0, 1440, 900)), QRectF(555, 876, 330, 24));
        model.setExpandedHeight(354);
        // The screen's own origin counts: 100 + (1440 − 580) / 2 = 530. The lower edge is 900 −
        // 354 = 546.
        QCOMPARE(model.panelFrame(true, QRectF(100, 0, 1440, 900)), QRectF(530, 546, 580, 354));
    }

    void convertsToQtCoordinatesAndBack()
    {
        const QRect primary(0, 0, 1440, 900);
        const QRectF pill(555, 876, 330, 24);
        // A rectangle is flipped by its far edge: 876 + 24 = 900 lies at the top, which is y 0 in
        // Qt. Flipping the origin alone would put it 24 too low.
        QCOMPARE(NotchSpace::toQt(pill, primary), QRect(555, 0, 330, 24));
        QCOMPARE(NotchSpace::fromQt(QRectF(555, 0, 330, 24), primary), pill);
        // A point has no height to take off, so y 0 simply becomes 900.
        QCOMPARE(NotchSpace::fromQt(QPointF(720, 0), primary), QPointF(720, 900));
        // A screen above the primary one lies above y 900.
        QCOMPARE(NotchSpace::fromQt(QRectF(0, -1080, 1920, 1080), primary), QRectF(0, 900, 1920, 1080));
    }

    // On a 1440 × 900 screen: the 330 × 24 pill spans x 555…885, y 876…900.
    void hoverZone_data()
    {
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<QSizeF>("collapsed");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("inside");
        const QSizeF pill(330, 24);
        // The sides have a margin of 4, and its edge counts: 555 − 4 = 551 is inside and 550.9 is
        // not.
        QTest::newRow("left margin edge") << false << pill << QPointF(551, 890) << true;
        QTest::newRow("past the left margin") << false << pill << QPointF(550.9, 890) << false;
        QTest::newRow("right margin edge") << false << pill << QPointF(889, 890) << true;
        // Below the pill the margin is 2: 876 − 2 = 874.
        QTest::newRow("2 below") << false << pill << QPointF(720, 874) << true;
        QTest::newRow("3 below") << false << pill << QPointF(720, 873) << false;
        // Points up to 8 above the screen's top still count, so a pointer pushed against the edge
        // is not lost.
        QTest::newRow("8 above the top") << false << pill << QPointF(720, 908) << true;
        QTest::newRow("9 above the top") << false << pill << QPointF(720, 909) << false;
        // A peeking pill 48 high ends at 900 − 48 = 852, and the margin of 2 takes the zone down
        // to 850.
        QTest::newRow("peek: 2 below the line") << false << QSizeF(410, 48) << QPointF(720, 850) << true;
        QTest::newRow("peek: 3 below the line") << false << QSizeF(410, 48) << QPointF(720, 849) << false;
        // The height is raised to 8 before the margin is added: 900 − 8 − 2 = 890. Using 4 would
        // end the zone at 894.
        QTest::newRow("a 4-high pill is 8 high") << false << QSizeF(330, 4) << QPointF(720, 890) << true;
        QTest::newRow("below the 8-high pill") << false << QSizeF(330, 4) << QPointF(720, 889) << false;
        // The open panel spans x 430 to 1010 and y 546 to 900. Its margin is 12, which gives 534
        // below and 418 on the left, and the pill's size no longer matters.
        QTest::newRow("expanded: 12 below") << true << pill << QPointF(720, 534) << true;
        QTest::newRow("expanded: 13 below") << true << pill << QPointF(720, 533) << false;
        QTest::newRow("expanded: 12 left") << true << pill << QPointF(418, 700) << true;
        QTest::newRow("expanded: 13 left") << true << pill << QPointF(417, 700) << false;
    }
    void hoverZone()
    {
        QFETCH(bool, expanded);
        QFETCH(QSizeF, collapsed);
        QFETCH(QPointF, point);
        QFETCH(bool, inside);
        // The panel size is passed in each row but decides the zone only when expanded is true.
        const QRectF zone = NotchHover::zone(expanded, collapsed, QSizeF(580, 354), QRectF(0, 0, 1440, 900));
        QCOMPARE(NotchHover::contains(zone, point), inside);
    }

    void clickRect_data()
    {
        QTest::addColumn<QSizeF>("collapsed");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("inside");
        const QSizeF pill(330, 24);
        const QSizeF peeking(410, 48);
        // Unlike the hover zone, the click band has no margin at the sides or below: it covers x
        // 555 to 885 and starts at y 876.
        QTest::newRow("left end of the ear") << pill << QPointF(555, 890) << true;
        QTest::newRow("one outside on the left") << pill << QPointF(554, 890) << false;
        QTest::newRow("right end of the ear") << pill << QPointF(885, 890) << true;
        QTest::newRow("one outside on the right") << pill << QPointF(886, 890) << false;
        QTest::newRow("lower edge of the band") << pill << QPointF(720, 876) << true;
        QTest::newRow("8 above the top") << pill << QPointF(720, 908) << true;
        QTest::newRow("9 above the top") << pill << QPointF(720, 909) << false;
        // The peeking pill spans x 515 to 925, so 520 is inside although the narrow pill would end
        // at 555.
        QTest::newRow("peek width counts") << peeking << QPointF(520, 890) << true;
        // The peeking pill reaches down to 852, but the band keeps the bar's height of 24 and ends
        // at 876. Clicks on the line below are left out.
        QTest::newRow("peek line does not") << peeking << QPointF(720, 870) << false;
    }
    void clickRect()
    {
        QFETCH(QSizeF, collapsed);
        QFETCH(QPointF, point);
        QFETCH(bool, inside);
        // The bar's height is passed on its own, because the collapsed size includes the peek
        // line.
        const QRectF band = NotchHover::clickRect(collapsed, 24, QRectF(0, 0, 1440, 900));
        QCOMPARE(NotchHover::contains(band, point), inside);
    }

    void distanceToTheZone_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<qreal>("distance");
        QTest::newRow("inside") << QPointF(15, 15) << 0.0;
        QTest::newRow("on an edge") << QPointF(30, 20) << 0.0;
        QTest::newRow("beside") << QPointF(0, 15) << 10.0;
        QTest::newRow("below") << QPointF(20, 2) << 8.0;
        // The point is 3 past the right edge and 4 past the top one, so the straight distance is 5
        // and not the sum of 7.
        QTest::newRow("off a corner") << QPointF(33, 34) << 5.0;
    }

    void distanceToTheZone()
    {
        QFETCH(QPointF, point);
        QFETCH(qreal, distance);
        // QCOMPARE measures closeness relative to the values, so the rows with 0 pass only for an
        // exact zero.
        QCOMPARE(NotchHover::distance(QRectF(10, 10, 20, 20), point), distance);
    }

    void halfOpenLeavesTheRightAndTopEdgesOut()
    {
        const QRectF band(10, 10, 20, 20);
        // The left and lower edges belong to the half-open rectangle and the right and upper ones
        // do not, so two that touch never both claim a point. The plain contains takes in all
        // four.
        QVERIFY(NotchHover::containsHalfOpen(band, QPointF(10, 10)));
        QVERIFY(!NotchHover::containsHalfOpen(band, QPointF(30, 20)));
        QVERIFY(!NotchHover::containsHalfOpen(band, QPointF(20, 30)));
        QVERIFY(NotchHover::contains(band, QPointF(30, 30)));
    }
};

NUBRIK_TEST(NotchGeometryTests);
#include "NotchGeometryTests.moc"
