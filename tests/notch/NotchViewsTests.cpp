/*
 * Builds the collapsed pill, the open panel and the panel that holds both over a filled store,
 * then reads back their labels, chips and geometry. Most widgets are never shown, so visibility is
 * asked relative to the parent; the two animation tests need a real window. Defaults, the pulse
 * clock and the reduced motion switch are shared by the whole process, so init and cleanup bring
 * them to a known state around each row. The expected texts are the German ones a user sees.
 */
#include "HeldRequests.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "records/Agent.h"
#include "ui/views/PulseClock.h"
#include "core/Defaults.h"
#include "diagnostics/ScreenshotDemo.h"
#include "notch/NotchContent.h"
#include "notch/NotchModel.h"
#include "notch/views/AgentLimitChip.h"
#include "notch/views/CollapsedNotch.h"
#include "notch/views/ExpandedNotch.h"
#include "notch/views/NotchPanel.h"
#include "notch/views/PulsingSymbol.h"
#include "platform/ReduceMotion.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace {
// The texts of the labels a person sees in the widget.
QStringList shownTexts(const QWidget& widget)
{
    // Asks isVisibleTo instead of isVisible, which would be false for each label as long as the
    // widget itself is not on screen. Empty labels are left out.
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>())
        if (label->isVisibleTo(&widget) && !label->text().isEmpty())
            texts.append(label->text());
    return texts;
}

// Gives null for a missing chip as well as for a hidden one, so a negative check cannot tell a
// wrong name from a hidden chip. The widget keeps ownership.
const AgentLimitChip* chip(const QWidget& widget, const char* name)
{
    const auto* found = widget.findChild<AgentLimitChip*>(QLatin1String(name));
    return found && found->isVisibleTo(&widget) ? found : nullptr;
}

QString earText(const QWidget& widget, const char* name)
{
    const auto* label = widget.findChild<QLabel*>(QLatin1String(name));
    return label && label->isVisibleTo(&widget) ? label->text() : QStringLiteral("<none>");
}
}

// The pill and the open panel over the demo store.
class NotchViewsTests : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        TestEnv::freshHome();
        // Without animation, the tests can read the final state straight after a change.
        PulseClock::setAnimated(false);
    }
    void cleanup()
    {
        // QTest runs cleanup after a failed test too, so a test that stops early does not leave
        // motion reduced for the next.
        ReduceMotion::shared().setReduced(false);
        PulseClock::setAnimated(false);
    }

    void theOpenPanelShowsLimitsAndSessions()
    {
        StoreKit kit;
        // The store is filled before the panel is built, so the panel has to show what it finds at
        // construction.
        ScreenshotDemo::addSessions(*kit.store);
        ScreenshotDemo::addLimits(*kit.store);
        NotchModel model;
        model.setExpanded(true);
        ExpandedNotch panel(*kit.store, model);
        panel.resize(580, 500);
        const QStringList texts = shownTexts(panel);
        // The words are UTF-8 literals with umlauts, hence fromUtf8. The message of a failed check
        // names the missing word.
        for (const char* expected : {"kalmora-web", "Arbeitet", "Opus 5.5", "Kontext 37%", "Bash: npm run build",
                                     "yoga-retreat", "Fertig", "gpt-5.3-codex", "Leadpage fertig, mobil geprüft."})
            QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(chip(panel, "claudeChip"));
        QCOMPARE(chip(panel, "claudeChip")->text(), QStringLiteral("42%"));
        QVERIFY(chip(panel, "codexChip"));
        QCOMPARE(chip(panel, "codexChip")->text(), QStringLiteral("7%"));
        // The greeting gives way as soon as there are sessions. aQuietPanelGreets covers the
        // opposite case.
        QVERIFY(!panel.findChild<QWidget*>(QStringLiteral("personaWelcome"))->isVisibleTo(&panel));
    }

    void limitChips_data()
    {
        QTest::addColumn<bool>("claudeKnown");
        QTest::addColumn<bool>("codexKnown");
        QTest::addColumn<QString>("limitsShow");
        QTest::addColumn<QString>("defaultAgent");
        QTest::addColumn<bool>("claude");
        QTest::addColumn<bool>("codex");
        QTest::newRow("both known") << true << true << "both" << "claude" << true << true;
        QTest::newRow("no Codex limits") << true << false << "both" << "claude" << true << false;
        // With only Codex known, Claude's chip steps aside instead of standing there empty.
        QTest::newRow("only Codex known") << false << true << "both" << "claude" << false << true;
        // With nothing known, Claude's chip is still shown, so the panel is not left without one.
        QTest::newRow("nothing known") << false << false << "both" << "claude" << true << false;
        // With "main", the standard agent alone decides, even though limits are known for both.
        QTest::newRow("main, Codex default") << true << true << "main" << "codex" << false << true;
        QTest::newRow("main, Claude default") << true << true << "main" << "claude" << true << false;
    }
    void limitChips()
    {
        QFETCH(bool, claudeKnown);
        QFETCH(bool, codexKnown);
        QFETCH(QString, limitsShow);
        QFETCH(QString, defaultAgent);
        QFETCH(bool, claude);
        QFETCH(bool, codex);
        Defaults::shared().set(NotchContent::kLimitsShow, limitsShow);
        Defaults::shared().set(kDefaultAgent, defaultAgent);
        RateLimits claudeLimits;
        RateLimits codexLimits;
        // Each agent gets just one of its limits, the five-hour or the seven-day one, so a single
        // value must be enough to count as known.
        if (claudeKnown)
            claudeLimits.fiveHour = 42;
        if (codexKnown)
            codexLimits.sevenDay = 7;
        // Read after the settings were written above; standardAgent takes its answer from them as
        // well.
        const bool mainOnly = NotchContent::mainOnly();
        // Claude's rule also needs the Codex limits, because its chip is the fallback when neither
        // is known. The Codex rule does without Claude's.
        QCOMPARE(NotchContent::showsClaudeChip(claudeLimits, codexLimits, mainOnly, standardAgent()), claude);
        QCOMPARE(NotchContent::showsCodexChip(codexLimits, mainOnly, standardAgent()), codex);
    }

    void aQuietPanelGreets()
    {
        StoreKit kit;
        NotchModel model;
        ExpandedNotch panel(*kit.store, model);
        QVERIFY(panel.findChild<QWidget*>(QStringLiteral("personaWelcome"))->isVisibleTo(&panel));
        QVERIFY(shownTexts(panel).contains(QStringLiteral("Bereit, wenn du es bist.")));
        // No limits were added, so this is the fallback case of the chip table seen in the real
        // panel.
        QVERIFY(chip(panel, "claudeChip"));
        QVERIFY(!chip(panel, "codexChip"));
        QVERIFY(!panel.findChild<QToolButton*>(QStringLiteral("results"))->isVisibleTo(&panel));
    }

    void thePeekingPillNamesTheRequest()
    {
        StoreKit kit;
        ScreenshotDemo::addSessions(*kit.store);
        ScreenshotDemo::addRequest(*kit.store);
        NotchModel model;
        model.setPeek(true);
        CollapsedNotch pill(*kit.store, model);
        QCOMPARE(earText(pill, "leftEar"), QStringLiteral("1"));
        // With a request waiting, the right ear shows a number, while without one it shows a
        // percentage or stays empty.
        QCOMPARE(earText(pill, "rightEar"), QStringLiteral("1"));
        QCOMPARE(earText(pill, "peekName"), QStringLiteral("kalmora-web"));
        QCOMPARE(earText(pill, "peekText"), QStringLiteral("wartet auf Freigabe · Bash"));
        // The label for further requests stays hidden while only one waits.
        QCOMPARE(earText(pill, "peekMore"), QStringLiteral("<none>"));
        QCOMPARE(pill.toolTip(), QStringLiteral("Klicken: Freigabe ansehen"));
        model.setPeek(false);
        // Brings the labels in line with the model at once, so the next check does not depend on
        // the event loop.
        pill.refresh();
        QCOMPARE(earText(pill, "peekName"), QStringLiteral("<none>"));
    }

    void earsWithoutRequests_data()
    {
        QTest::addColumn<bool>("sessions");
        QTest::addColumn<double>("claudeUse");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<bool>("high");
        // −1 means that no status is sent. The left ear is then hidden, while the right one stays
        // visible with an empty text.
        QTest::newRow("quiet, nothing known") << false << -1.0 << "<none>" << "" << false;
        QTest::newRow("working, 85 %") << true << 85.0 << "1" << "85%" << true;
        // The limit itself is not high: the value has to be above 80.
        QTest::newRow("80 % is not high") << true << 80.0 << "1" << "80%" << false;
        // The judgement uses the unrounded value, so 80.5 is high although the ear reads 80%, just
        // like the row before.
        QTest::newRow("80.5 % reads 80, high") << true << 80.5 << "1" << "80%" << true;
    }
    void earsWithoutRequests()
    {
        QFETCH(bool, sessions);
        QFETCH(double, claudeUse);
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(bool, high);
        StoreKit kit;
        if (sessions)
            ScreenshotDemo::addSessions(*kit.store);
        // The limit arrives as a status message, so the test also covers its way through the
        // store.
        if (claudeUse >= 0)
            kit.send({{"_path", "/status"}, {"rate_limits", QJsonObject{{"five_hour", QJsonObject{{"used_percentage", claudeUse}}}}}});
        NotchModel model;
        CollapsedNotch pill(*kit.store, model);
        QCOMPARE(earText(pill, "leftEar"), left);
        QCOMPARE(earText(pill, "rightEar"), right);
        const NotchContent::RightEar ear = NotchContent::rightEar(*kit.store);
        QCOMPARE(ear.high, high);
    }

    void thePeekHandBreathesUnlessMotionIsReduced()
    {
        // The arguments are the time passed, the length of one half of the breath and the lowest
        // opacity. It falls from 1 to 0.4 in 900, is back at 1 after 1800, and halfway down is (1
        // + 0.4) / 2 = 0.7.
        QCOMPARE(PulseClock::opacity(0, 900, 0.4), 1.0);
        QCOMPARE(PulseClock::opacity(900, 900, 0.4), 0.4);
        QCOMPARE(PulseClock::opacity(450, 900, 0.4), 0.7);
        QCOMPARE(PulseClock::opacity(1800, 900, 0.4), 1.0);
        StoreKit kit;
        kit.event("a", "PermissionRequest", {{"tool_name", "Bash"}});
        NotchModel model;
        model.setPeek(true);
        CollapsedNotch pill(*kit.store, model);
        // init turned the animation off, so it has to be on again for the clock to run once the
        // pill is shown.
        PulseClock::setAnimated(true);
        pill.show();
        const auto* hand = pill.findChild<PulsingSymbol*>(QStringLiteral("peekHand"));
        // Here isVisible is right: the pill is really on screen, and the running clock checked
        // next depends on that.
        QVERIFY(hand && hand->isVisible());
        QVERIFY(PulseClock::shared().isRunning());
        ReduceMotion::shared().setReduced(true);
        // Switching motion off stops the clock within the same call. The hand must then be fully
        // opaque, not stuck at whatever opacity it had reached.
        QVERIFY(!PulseClock::shared().isRunning());
        QCOMPARE(hand->shownOpacity(), 1.0);
    }

    void openingAndPeekingMoveTheFace_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("reduced");
        QTest::newRow("opening") << true << false;
        QTest::newRow("peeking") << false << false;
        QTest::newRow("opening, reduced motion") << true << true;
        QTest::newRow("peeking, reduced motion") << false << true;
    }
    void openingAndPeekingMoveTheFace()
    {
        QFETCH(bool, open);
        QFETCH(bool, reduced);
        StoreKit kit;
        kit.event("a", "PermissionRequest", {{"tool_name", "Bash"}});
        HeldRequests::ShownPanel shown(*kit.store, 354);
        NotchModel& model = shown.model;
        // The window must be on screen before the change, so that there is a visible face to move
        // from.
        QVERIFY(QTest::qWaitForWindowExposed(shown.panel.get()));
        PulseClock::setAnimated(true);
        ReduceMotion::shared().setReduced(reduced);
        // Taken before the model changes, because it is the size the movement starts from.
        const QSizeF pill = model.collapsedSize();
        if (open)
            model.setExpanded(true);
        else
            model.setPeek(true);
        const NotchMorph& morph = shown.panel->morph();
        // The target is set at once with or without motion; only the way there differs.
        QCOMPARE(morph.target().size, model.size(open));
        QCOMPARE(morph.moving(), !reduced);
        if (!reduced) {
            QCOMPARE(morph.easing().type(), QEasingCurve::OutQuad);
            // The event loop has not run since the change, so the face still has its old size.
            QCOMPARE(morph.shown().size, pill);
            QTRY_VERIFY(!morph.moving());
        }
        // Holds on both paths: after the wait with motion, and immediately when motion is reduced.
        QCOMPARE(morph.shown(), morph.target());
        QCOMPARE(morph.shown().radius, open ? NotchPanel::kExpandedRadius : NotchPanel::kCollapsedRadius);
        // The collapsed face stays for a peek, which only enlarges it, and goes when the panel
        // opens.
        QCOMPARE(shown.panel->findChild<CollapsedNotch*>()->isVisibleTo(shown.panel.get()), !open);
    }

    void morePendingRequestsAddAPlus()
    {
        StoreKit kit;
        // Three different sessions ask. The line names the first by the last part of its folder
        // and counts the other two, hence "+2".
        const QList<std::pair<QString, QString>> asking{
            {"a", "/home/u/kunde-a"}, {"b", "/home/u/other"}, {"c", "/home/u/other"}};
        for (const auto& [id, cwd] : asking)
            kit.send({{"_path", "/hook"}, {"session_id", id}, {"hook_event_name", "PermissionRequest"}, {"cwd", cwd},
                      {"tool_name", "Bash"}});
        const auto line = NotchContent::peekLine(*kit.store);
        // Without a request there may be no line, so this is checked before the result is read.
        QVERIFY(line);
        QCOMPARE(line->name, QStringLiteral("kunde-a"));
        QCOMPARE(line->more, QStringLiteral("+2"));
    }

    void thePanelPaintsTheFaceAtTheTopCentre()
    {
        StoreKit kit;
        NotchModel model;
        model.notchWidth = 180;
        model.notchHeight = 24;
        NotchPanel panel(*kit.store, model);
        panel.resize(580, 354);
        // The pill is 180 + 150 = 330 wide and centred in the 580 wide panel: (580 − 330) / 2 =
        // 125. Here y runs downwards, so 0 is the top.
        QCOMPARE(panel.faceRect(), QRect(125, 0, 330, 24));
        // Set before opening, so that the open face is exactly as high as the panel. With the
        // animation off it fills the panel at once.
        model.setExpandedHeight(354);
        model.setExpanded(true);
        QCOMPARE(panel.faceRect(), QRect(0, 0, 580, 354));
        QVERIFY(panel.findChild<ExpandedNotch*>()->isVisibleTo(&panel));
        QVERIFY(!panel.findChild<CollapsedNotch*>()->isVisibleTo(&panel));
    }
};

NUBRIK_TEST(NotchViewsTests);
#include "NotchViewsTests.moc"
