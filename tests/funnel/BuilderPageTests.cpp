/*
 * Drives the whole builder page through its buttons, chips, menu and keys and checks which step
 * the draft ends up on. Each test starts with a fresh home, draft and runner from init(); page()
 * stores a config in that draft and builds a view on it. The draft is the shared state: clicks and
 * BuilderNav::choose change its step, and the view follows, also when a test replaces the config
 * later. Most tests therefore compare what the view shows with what the draft holds.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "WheelCheck.h"
#include "ui/views/BrandPrimaryButton.h"
#include "core/AppHome.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/wizard/BuilderNav.h"
#include "funnel/wizard/FunnelBuildRunner.h"
#include "funnel/wizard/views/FunnelBuilderView.h"
#include "funnel/wizard/views/FunnelStepContent.h"
#include "funnel/wizard/views/FunnelStepSummary.h"
#include "funnel/wizard/views/WizardStepChip.h"
#include "funnel/wizard/views/TrailingIconButton.h"

#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// Fills in what the start check asks for, a name and a folder, and an offer for the build button.
// A test then spoils one of them to see what it locks. The step is taken as it is, so 0 and 7 are
// possible.
FunnelConfig named(FunnelConfig config, const QString& name, qint64 step)
{
    config.project.name = name;
    config.project.folder = TestEnv::home() + "/Funnels/kurs";
    config.content.offer = "Ein Kurs für ruhige Abende";
    config.step = step;
    return config;
}
}

class BuilderPageTests : public QObject {
    Q_OBJECT
    std::unique_ptr<FunnelDraft> draft;
    std::unique_ptr<FunnelBuildRunner> runner;

    // The config goes into the draft before the view is built, so the view opens on that step. The
    // view works on the draft and runner held here and has to be gone before cleanup() resets
    // them, which holds as long as a test keeps it in a local variable.
    std::unique_ptr<FunnelBuilderView> page(const FunnelConfig& config)
    {
        draft->setConfig(config);
        return std::make_unique<FunnelBuilderView>(*draft, *runner);
    }

private slots:
    void init()
    {
        TestEnv::freshHome();
        // A static flag: it is off before the draft is made and stays off until cleanupTestCase().
        FunnelDraft::persist = false;
        draft = std::make_unique<FunnelDraft>();
        runner = std::make_unique<FunnelBuildRunner>(*draft);
    }
    void cleanup()
    {
        // The runner was built on the draft, so it goes first.
        runner.reset();
        draft.reset();
    }
    // The flag outlives this class, so it is turned on again for whatever runs later in the same
    // process.
    void cleanupTestCase() { FunnelDraft::persist = true; }

    void storedStepOutsideTheRangeIsHeldNotRewritten()
    {
        auto below = page(named(draft->config(), "Kurs", 0));
        QCOMPARE(below->shownStep(), 1);
        // Chips count from 0 and steps from 1: chip 0 is step 1, chip 5 is step 6.
        QVERIFY(below->chips().at(0)->chip().current);
        // isHidden() also works on a page that was not shown, where isVisible() would be false for
        // its buttons.
        QVERIFY(below->backButton()->isHidden());
        QVERIFY(!below->forwardButton()->isHidden());
        QCOMPARE(draft->config().step, 0);
        // Counts from the shown step, 1 + 1 = 2; from the stored 0 it would land on 1.
        below->forwardButton()->click();
        QCOMPARE(draft->config().step, 2);

        auto above = page(named(draft->config(), "Kurs", 7));
        QCOMPARE(above->shownStep(), 6);
        QVERIFY(qobject_cast<FunnelStepSummary*>(above->stepView()));
        QVERIFY(above->chips().at(5)->chip().current);
        QVERIFY(above->forwardButton()->isHidden());
        QVERIFY(!above->buildButton()->isHidden());
        // The same at the upper end: 6 - 1 = 5, while the stored 7 would give 6.
        above->backButton()->click();
        QCOMPARE(draft->config().step, 5);
        QCOMPARE(above->shownStep(), 5);
    }

    // Scrolling a step with the wheel changes none of its choices.
    void theWheelLeavesEveryStepsInputsAlone()
    {
        const WheelCheck::AppStyle style;
        int guarded = 0;
        for (int number = 1; number <= 6; ++number) {
            auto shown = page(named(draft->config(), "Kurs", number));
            shown->resize(1100, 520);
            shown->show();
            shown->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(shown.get()));
            QCOMPARE(shown->shownStep(), number);
            guarded += int(WheelCheck::inputs(shown->stepView()).size());
            // The list names the inputs whose value the wheel changed, so it has to be empty.
            QCOMPARE(WheelCheck::changedByWheel(shown.get()), QStringList());
        }
        // Without this the test would also pass if no inputs had been found on the six steps.
        QVERIFY(guarded > 0);
    }

    void blankNameGatesTheStepsButNotTheMenu()
    {
        // Three blanks are not an empty text, yet they count as no name.
        auto view = page(named(draft->config(), "   ", 1));
        QCOMPARE(view->hintLabel()->text(), QString("Gib deinem Projekt noch einen Namen"));
        QVERIFY(view->chips().at(0)->isEnabled());
        for (int i = 1; i < 6; ++i)
            QVERIFY(!view->chips().at(i)->isEnabled());
        QVERIFY(!view->forwardButton()->isEnabled());
        QVERIFY(view->variantAction()->isEnabled());
        QVERIFY(view->duplicateAction()->isEnabled());
        // The gate also holds without the buttons: choose() returns false and leaves the step
        // alone.
        QVERIFY(!BuilderNav::choose(*draft, 3));
        QCOMPARE(draft->config().step, 1);

        // The name is fine now, so the hint moves on to the missing folder. The view is still the
        // same one and follows the draft.
        FunnelConfig noFolder = named(draft->config(), "Kurs", 1);
        noFolder.project.folder.clear();
        draft->setConfig(noFolder);
        QCOMPARE(view->hintLabel()->text(), QString("Bitte einen Ordner wählen"));
        FunnelConfig valid = named(draft->config(), "Kurs", 1);
        draft->setConfig(valid);
        QVERIFY(view->hintLabel()->isHidden());
        view->chips().at(3)->click();
        QCOMPARE(draft->config().step, 4);
    }

    // Only step 1 checks the start: a later step keeps its buttons, only the chips close.
    void laterStepWithoutFolderKeepsItsButtons()
    {
        FunnelConfig config = named(draft->config(), "Kurs", 4);
        config.project.folder.clear();
        auto view = page(config);
        QCOMPARE(view->shownStep(), 4);
        // Chip 3 belongs to the shown step 4, so a chip can be closed and current at the same
        // time.
        QVERIFY(!view->chips().at(3)->isEnabled());
        QVERIFY(view->chips().at(3)->chip().current);
        QVERIFY(view->forwardButton()->isEnabled());
        QVERIFY(!view->backButton()->isHidden());
    }

    void buildButtonNeedsAnOffer_data()
    {
        QTest::addColumn<QString>("offer");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("tooltip");
        const QString tip = BuilderNav::kTooltipNoOffer;
        QTest::newRow("offer") << "Kurs" << "/Funnels/kurs" << true << "";
        // Blanks and line breaks alone do not make an offer.
        QTest::newRow("blank offer") << " \n " << "/Funnels/kurs" << false << tip;
        // With both missing, the tooltip speaks of the offer.
        QTest::newRow("blank offer, no folder") << "" << "" << false << tip;
        // A missing folder disables the button as well, but without a tooltip.
        QTest::newRow("no folder") << "Kurs" << "" << false << "";
    }
    void buildButtonNeedsAnOffer()
    {
        QFETCH(QString, offer);
        QFETCH(QString, folder);
        QFETCH(bool, enabled);
        QFETCH(QString, tooltip);
        FunnelConfig config = named(draft->config(), "Kurs", 6);
        config.content.offer = offer;
        // An empty cell must stay empty; with the home path in front it would count as a chosen
        // folder.
        config.project.folder = folder.isEmpty() ? QString() : TestEnv::home() + folder;
        auto view = page(config);
        QCOMPARE(view->buildButton()->isEnabled(), enabled);
        QCOMPARE(view->buildButton()->toolTip(), tooltip);
        QCOMPARE(view->buildButton()->text(), QString("Funnel bauen"));
        const auto* hammer = qobject_cast<TrailingIconButton*>(view->buildButton());
        QVERIFY(hammer && hammer->symbol() == "hammer");
        // A stored result changes the button text in every row, also where the button is disabled.
        draft->setLastResult(FunnelWriter::Result{TestEnv::home(), {}, {}, std::nullopt});
        QCOMPARE(view->buildButton()->text(), QString("Briefing aktualisieren"));
    }

    void draftsMenuListsTheTenNewest()
    {
        const QString dir = AppHome::supportDir();
        QVERIFY(QDir().mkpath(dir));
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < 12; ++i) {
            const QString path = dir + QString("/funnel-entwurf-kurs-%1.json").arg(i, 2, 10, QChar('0'));
            TestEnv::writeFile(path, "{}");
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Spreads the files from 600 to 490 seconds ago, ten seconds apart, so that a higher
            // number is newer. Written in one go they could share a time and leave the order open.
            QVERIFY(file.setFileTime(now.addSecs(-600 + i * 10), QFileDevice::FileModificationTime));
        }
        // Keeps its real time of writing and is therefore the newest of 13 files, though it comes
        // last by name.
        TestEnv::writeFile(dir + "/funnel-entwurf-mein-kurs-a1b2c3.json", "{}");
        auto view = page(named(draft->config(), "Kurs", 1));
        // Opening the menu would send this signal; sent by hand, it fills the list without a
        // popup.
        emit view->draftsMenu()->aboutToShow();
        const QList<QAction*> entries = view->draftsMenu()->actions();
        QCOMPARE(entries.size(), 10);
        // The entry shows the file name without "funnel-entwurf-" and ".json".
        QCOMPARE(entries.first()->text(), QString("mein-kurs-a1b2c3"));
        QCOMPARE(entries.at(1)->text(), QString("kurs-11"));
    }

    void returnMovesOnExceptInMultiLineEditors()
    {
        auto view = page(named(draft->config(), "Kurs", 3));
        view->show();
        // Belongs to the view of step 3, so it must not be used once the step has changed.
        auto* editor = view->stepView()->findChild<QPlainTextEdit*>();
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(draft->config().step, 3);
        QTest::keyClick(view.get(), Qt::Key_Return);
        QCOMPARE(draft->config().step, 4);
        draft->setConfig(named(draft->config(), "Kurs", 6));
        QTest::keyClick(view.get(), Qt::Key_Return);
        // Step 6 is the last one, so Return has nowhere to go.
        QCOMPARE(draft->config().step, 6);
    }

    void stepChangeMakesTheViewAnew()
    {
        auto view = page(named(draft->config(), "Kurs", 3));
        // A QPointer turns null when its widget is deleted, which the check further down relies
        // on.
        QPointer<QWidget> first = view->stepView();
        QVERIFY(qobject_cast<FunnelStepContent*>(first));
        BuilderNav::choose(*draft, 4);
        BuilderNav::choose(*draft, 3);
        // The step is 3 again, but the widget is a new one: going away and back does not bring the
        // old view back.
        QVERIFY(view->stepView() != first);
        // The old view is deleted later through an event, and no event loop runs here to deliver
        // it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        QVERIFY(view->chips().at(1)->chip().reached);
        // Step 4 was visited a moment ago and is still not reached: the mark follows the current
        // step 3, not the furthest one.
        QVERIFY(!view->chips().at(3)->chip().reached);
    }
};

NUBRIK_TEST(BuilderPageTests);

#include "BuilderPageTests.moc"
