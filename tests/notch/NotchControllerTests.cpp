/*
 * Drives a NotchController on a made-up screen and reads the result from its model, a fake surface
 * and a count of opens. Each test builds a NotchRig, which puts its own screen list, pointer and
 * open action into the controller's static hooks before constructing it and puts the standard ones
 * back at the end. Hover and fold delays run in real time, so those tests wait in the event loop,
 * while the spacing of clicks follows the rig's clock, which stands still until a test advances
 * it.
 */
#include "../sessions/StoreTestKit.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/AppEvents.h"
#include "core/Defaults.h"
#include "notch/NotchController.h"

#include <QTest>

namespace {
// A 1512 × 982 screen with a 200 × 32 notch: the pill is 350 wide, centred on x 756.
ScreenInfo notchedScreen()
{
    // Coordinates are y-up: the visible frame ends at 950 and the notch strip fills 950 to 982.
    // The notch width is the gap between the side areas, 856 − 656 = 200.
    ScreenInfo screen;
    screen.frame = QRectF(0, 0, 1512, 982);
    screen.visibleFrame = QRectF(0, 0, 1512, 950);
    screen.safeAreaTop = 32;
    screen.sideAreaLeft = QRectF(0, 950, 656, 32);
    screen.sideAreaRight = QRectF(856, 950, 656, 32);
    return screen;
}

// Inside the strip from y 950 to 982, 12 below the screen's top. The click table adds its offsets
// to this point.
const QPointF kOnPill(756, 970);
const QPointF kAway(756, 100);

// Counts each setFrame call, even one with an unchanged rectangle, so a test can tell a needless
// layout from none.
struct FakeSurface : NotchSurface {
    QRect shown;
    int frameChanges = 0;
    bool visible = false;

    QRect frame() const override { return shown; }
    void setFrame(const QRect& frame) override
    {
        shown = frame;
        ++frameChanges;
    }
    void orderFront() override { visible = true; }
    void orderOut() override { visible = false; }
};

// A controller on the notched screen with a pointer, a clock and a panel of its own.
struct NotchRig {
    // Declared before the controller, which holds a reference to this kit's store and so must go
    // first.
    StoreKit kit;
    QPointF mouse = kAway;
    qint64 now = 100000;
    int opened = 0;
    // Not owned: the controller gets the unique_ptr, and this pointer is good only while it keeps
    // that surface.
    FakeSurface* surface = nullptr;
    std::unique_ptr<NotchController> controller;
    // Shared with the reply callbacks, so a callback that outlives the rig still has a list to
    // append to.
    std::shared_ptr<QStringList> replies = std::make_shared<QStringList>();

    NotchRig()
    {
        // The hooks are shared by the whole process and must be set before the controller is
        // built, because placesThePillOnTheNotch expects the measured notch straight after
        // construction.
        NotchController::screens() = [] { return QList<ScreenInfo>{notchedScreen()}; };
        NotchController::mouseLocation() = [this] { return mouse; };
        NotchController::open() = [this] { ++opened; };
        // The raw pointer is taken before the unique_ptr is handed over, since afterwards the rig
        // has no other way to reach the surface.
        controller = std::make_unique<NotchController>(*kit.store, [this](Store&, NotchModel&) {
            auto fake = std::make_unique<FakeSurface>();
            surface = fake.get();
            return fake;
        });
        controller->setClock([this] { return now; });
    }
    ~NotchRig()
    {
        // The controller goes first: its timed looks at the pointer call hooks that capture this
        // rig. Putting the standard hooks back afterwards keeps the next user from calling into a
        // destroyed rig.
        controller.reset();
        NotchController::screens() = ScreenInfo::fromQt;
        NotchController::mouseLocation() = NotchController::systemMouseLocation;
        NotchController::open() = NotchController::openWhatWaits;
    }

    NotchModel& model() { return controller->model(); }
    void moveTo(const QPointF& point)
    {
        // The position is set first because trackMouse reads it through the hook. Calling it
        // directly spares the test a wait for the next timed look.
        mouse = point;
        controller->trackMouse();
    }
    bool clickAt(const QPointF& point)
    {
        // Moves the pointer without tracking it, so a click test starts no hover. The result tells
        // whether the controller took the click.
        mouse = point;
        return controller->clicked();
    }
    void request()
    {
        // The request stays among the store's approvals until it is answered, which is what
        // answerAll relies on. Its session id is fixed, so the requests of one rig belong to the
        // same session.
        kit.store->handle({{"_path", "/hook"}, {"session_id", "s1"}, {"hook_event_name", "PermissionRequest"},
                           {"cwd", "/home/u/kunde-a"}, {"tool_name", "Bash"},
                           {"tool_input", QJsonObject{{"command", "npm install"}}}},
                          [list = replies](const QString& body) { list->append(body); });
    }
    void answerAll()
    {
        // Loops over a copy, because an answer may take entries out of the store's own list.
        const QList<PendingApproval> waiting = kit.store->approvals();
        for (const PendingApproval& approval : waiting)
            approval.respond(ApprovalDecision::allow());
    }
    void expandByHover()
    {
        // A failed check here leaves only this helper, not the calling test, which then runs on
        // with the panel closed.
        moveTo(kOnPill);
        QTRY_VERIFY_WITH_TIMEOUT(model().expanded(), 10000);
    }
};
}

// The notch's faces from hover, clicks, requests and the visibility setting.
class NotchControllerTests : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and each data row. Several tests write to Defaults without putting the
    // old value back.
    void init() { TestEnv::freshHome(); }

    void placesThePillOnTheNotch()
    {
        NotchRig rig;
        QCOMPARE(rig.model().notchWidth, 200.0);
        QCOMPARE(rig.model().notchHeight, 32.0);
        QVERIFY(rig.surface->visible);
        // The 200 wide notch plus 150 for the two ears gives 350.
        QCOMPARE(rig.surface->shown.size(), QSize(350, 32));
        // Laying out again with nothing changed, or moving the pointer far away, must not touch
        // the surface's frame.
        const int changes = rig.surface->frameChanges;
        rig.controller->layout(false);
        rig.moveTo(kAway);
        QCOMPARE(rig.surface->frameChanges, changes);
    }

    void restingOnThePillExpands()
    {
        NotchRig rig;
        rig.moveTo(kOnPill);
        // Entering the pill only starts the dwell, so nothing may open within the same call.
        QVERIFY(!rig.model().expanded());
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().expanded(), 10000);
        QCOMPARE(rig.surface->shown.size(), QSize(580, int(rig.model().expandedHeight())));
    }

    // Each look at the pointer wakes the app: far from a resting pill it looks seldom, near it at
    // the short pace, and a hidden notch never.
    void looksAtThePointerAsOftenAsItMatters_data()
    {
        QTest::addColumn<QString>("visibility");
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<int>("fewest");
        QTest::addColumn<int>("most");
        // The division rounds down and the one added allows for a look at the edge of the second:
        // a pace of 300 ms would give 3 + 1 = 4. At least one look is needed, or the pointer's
        // arrival would go unnoticed.
        QTest::newRow("far from the resting pill") << "always" << kAway << 1 << 1000 / NotchController::kFarTickMs + 1;
        // The lower bound is loose so that a slow machine passes; the upper one is no real limit.
        QTest::newRow("on the pill") << "always" << kOnPill << 3 << 1000;
        QTest::newRow("hidden") << "off" << kOnPill << 0 << 0;
    }

    void looksAtThePointerAsOftenAsItMatters()
    {
        QFETCH(QString, visibility);
        QFETCH(QPointF, pointer);
        QFETCH(int, fewest);
        QFETCH(int, most);
        // Set before the rig is built, so the controller starts out with this visibility.
        Defaults::shared().set(NotchController::kVisibility, visibility);
        NotchRig rig;
        // This look comes before the counting hook is installed and is therefore not counted.
        rig.moveTo(pointer);
        int looks = 0;
        // Captures two locals by reference. That holds because the rig's destructor drops the
        // controller and replaces this hook without running the event loop in between.
        NotchController::mouseLocation() = [&looks, &rig] {
            ++looks;
            return rig.mouse;
        };
        // Runs the event loop, without which no timer would fire and the count would stay at zero.
        QTest::qWait(1000);
        QVERIFY2(fewest <= looks && looks <= most, qPrintable(QString::number(looks)));
    }

    void leavingBeforeTheDwellDoesNotExpand()
    {
        NotchRig rig;
        rig.moveTo(kOnPill);
        rig.moveTo(kAway);
        // The wait has to outlast the dwell, or an expansion still on its way would be missed.
        QTest::qWait(400);
        QVERIFY(!rig.model().expanded());
    }

    void returningWithinTheGraceKeepsItOpen()
    {
        NotchRig rig;
        rig.expandByHover();
        // Leaving starts the grace and coming back calls the fold off. The wait that follows must
        // be longer than the grace to prove it.
        rig.moveTo(kAway);
        rig.moveTo(kOnPill);
        QTest::qWait(600);
        QVERIFY(rig.model().expanded());
        // The same leave without a return does fold the panel, so the check above did not pass
        // merely because folding never happens.
        rig.moveTo(kAway);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model().expanded(), 10000);
        // The frame shrinks back to the pill after the fold.
        QTRY_COMPARE_WITH_TIMEOUT(rig.surface->shown.size(), QSize(350, 32), 10000);
    }

    void afterCloseHoverWaitsForALeave()
    {
        NotchRig rig;
        rig.expandByHover();
        // The pointer still rests on the pill here. Without the wait for a leave, hover would
        // reopen at once what was just closed.
        rig.controller->close();
        QTest::qWait(400);
        QVERIFY(!rig.model().expanded());
        rig.moveTo(kAway);
        rig.moveTo(kOnPill);
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().expanded(), 10000);
    }

    void clicksOnTheBand_data()
    {
        QTest::addColumn<qreal>("dx");
        QTest::addColumn<qreal>("dy");
        QTest::addColumn<bool>("taken");
        QTest::newRow("right ear") << 170.0 << 0.0 << true;
        QTest::newRow("left ear") << -170.0 << 0.0 << true;
        // The pill spans x 581 to 931. 756 − 175 = 581 is its edge and still counts, while 580
        // does not: clicks get no side margin.
        QTest::newRow("left end") << -175.0 << 0.0 << true;
        QTest::newRow("one past the left end") << -176.0 << 0.0 << false;
        QTest::newRow("far left") << -300.0 << 0.0 << false;
        // 970 + 20 = 990 lies 8 above the screen's top at 982 and is still taken.
        QTest::newRow("above the screen's top") << 0.0 << 20.0 << true;
        // 970 − 20 = 950 is the lower edge and belongs to the band, while 949 is outside.
        QTest::newRow("lower edge of the band") << 0.0 << -20.0 << true;
        QTest::newRow("below the band") << 0.0 << -21.0 << false;
    }
    void clicksOnTheBand()
    {
        QFETCH(qreal, dx);
        QFETCH(qreal, dy);
        QFETCH(bool, taken);
        NotchRig rig;
        QCOMPARE(rig.clickAt(kOnPill + QPointF(dx, dy)), taken);
        // With no request waiting, a taken click opens once and leaves the panel folded. A click
        // outside does neither.
        QCOMPARE(rig.opened, taken ? 1 : 0);
        QVERIFY(!rig.model().expanded());
    }

    void aClickSoonAfterAnotherIsSwallowed()
    {
        NotchRig rig;
        QVERIFY(rig.clickAt(kOnPill));
        // The second click comes at 100300. It is still reported as taken, so it does not pass
        // through, but it opens nothing.
        rig.now += 300;
        QVERIFY(rig.clickAt(kOnPill));
        QCOMPARE(rig.opened, 1);
        // Now 100500, which is 500 after the first click but only 200 after the swallowed one. A
        // swallowed click therefore does not start the span again.
        rig.now += 200;
        QVERIFY(rig.clickAt(kOnPill));
        QCOMPARE(rig.opened, 2);
    }

    void aClickWithARequestPinsThePanelOpen()
    {
        NotchRig rig;
        rig.request();
        QVERIFY(rig.model().peek());
        // While a request waits, the click shows it in the panel instead of opening, and the pin
        // and the peek swap places.
        QVERIFY(rig.clickAt(kOnPill));
        QVERIFY(rig.model().expanded());
        QVERIFY(rig.model().pinned());
        QVERIFY(!rig.model().peek());
        QCOMPARE(rig.opened, 0);
        // The band of the open panel folds it and opens what waits.
        rig.now += 1000;
        // The clock was moved on first, or this click would be swallowed as a repeat of the one
        // before.
        QVERIFY(rig.clickAt(kOnPill));
        QVERIFY(!rig.model().expanded());
        QCOMPARE(rig.opened, 1);
    }

    void requestsPeekOrExpandAsSet_data()
    {
        QTest::addColumn<QString>("onApproval");
        QTest::addColumn<bool>("expandedBefore");
        QTest::addColumn<bool>("peek");
        QTest::addColumn<bool>("expanded");
        QTest::newRow("peek while collapsed") << "peek" << false << true << false;
        QTest::newRow("peek while open changes nothing") << "peek" << true << false << true;
        QTest::newRow("expand") << "expand" << false << false << true;
    }
    void requestsPeekOrExpandAsSet()
    {
        QFETCH(QString, onApproval);
        QFETCH(bool, expandedBefore);
        QFETCH(bool, peek);
        QFETCH(bool, expanded);
        NotchRig rig;
        // Changed after the controller was built, so the value must count when the request arrives
        // and not just at construction.
        Defaults::shared().set(NotchController::kOnApproval, onApproval);
        if (expandedBefore)
            rig.controller->toggle();
        rig.request();
        QCOMPARE(rig.model().peek(), peek);
        QCOMPARE(rig.model().expanded(), expanded);
    }

    void activeHidesWithoutActivityAndARequestBringsItBack()
    {
        NotchRig rig;
        // The change takes effect at once, without a call to applyVisibility.
        Defaults::shared().set(NotchController::kVisibility, QStringLiteral("active"));
        QVERIFY(rig.controller->hidden());
        QVERIFY(!rig.surface->visible);
        rig.request();
        QVERIFY(!rig.controller->hidden());
        QVERIFY(rig.surface->visible);
        QVERIFY(rig.model().peek());
        // Peeking adds 80 to the width and 24 to the height: 350 + 80 = 430 and 32 + 24 = 56.
        QCOMPARE(rig.surface->shown.size(), QSize(430, 56));
    }

    void offTakesNoClicksAndToggleStillShowsIt()
    {
        NotchRig rig;
        Defaults::shared().set(NotchController::kVisibility, QStringLiteral("off"));
        QVERIFY(!rig.surface->visible);
        // A refused click returns false even though the point lies on the pill's place.
        QVERIFY(!rig.clickAt(kOnPill));
        rig.moveTo(kOnPill);
        QVERIFY(!rig.controller->mouseInside());
        // An explicit toggle overrides the setting and pins the panel. Applying the visibility
        // again ends that and folds even a pinned panel.
        rig.controller->toggle();
        QVERIFY(rig.surface->visible);
        QVERIFY(rig.model().pinned());
        QVERIFY(rig.model().expanded());
        rig.controller->applyVisibility();
        QVERIFY(rig.controller->hidden());
        QVERIFY(!rig.model().expanded());
    }

    void theLastAnswerFoldsTheOpenPanelEvenWhenThePointerReturns()
    {
        NotchRig rig;
        rig.request();
        rig.expandByHover();
        rig.moveTo(kAway);
        // With the last request answered and the pointer away, a fold is due. Unlike the grace
        // after a plain leave, coming back does not cancel it.
        rig.answerAll();
        QVERIFY(!rig.model().peek());
        rig.moveTo(kOnPill);
        QVERIFY(rig.model().expanded());
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model().expanded(), 10000);
        // Folded under the pointer, it waits for a leave before it opens again.
        QTest::qWait(400);
        QVERIFY(!rig.model().expanded());
    }

    void anAnswerUnderThePointerKeepsItOpen()
    {
        NotchRig rig;
        rig.request();
        rig.expandByHover();
        // The pointer rests on the pill while the answer is given, so no fold may follow. The wait
        // is long enough to notice a late one.
        rig.answerAll();
        QTest::qWait(1500);
        QVERIFY(rig.model().expanded());
    }

    void heightFollowsTheStoreBeyondOnePoint()
    {
        NotchRig rig;
        // An empty store needs 354 under a notch 32 high, and each point of notch adds one. At 33
        // the need is 355, only 1 away, and the old height stays; at 34 it is 2 away and is taken
        // over.
        rig.model().setExpandedHeight(354);
        rig.model().notchHeight = 33; // needs 355
        rig.controller->updateHeight();
        QCOMPARE(rig.model().expandedHeight(), 354.0);
        rig.model().notchHeight = 34; // needs 356
        rig.controller->updateHeight();
        QCOMPARE(rig.model().expandedHeight(), 356.0);
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included after
// it or the program will not link.
NUBRIK_TEST(NotchControllerTests);
#include "NotchControllerTests.moc"
