/*
 * Follows a funnel build through FunnelBuildRunner: the question about existing files, the write,
 * and what then reaches the draft, the project store and the page. Most tests call build() with a
 * recorder that answers the question at once, then let the event loop run until busy() is false. A
 * write held back by a Gate gives a test time to change the draft, the switch or the step while
 * the build is under way. FunnelBuild::inFlight, FunnelDraft::persist and the Store are shared by
 * the whole process, so init() and cleanup() set them up and put them back around each test.
 */
#include "../projects/LifecycleRig.h"
#include "TestRegistry.h"
#include "ui/Brand.h"
#include "ui/views/BrandCard.h"
#include "ui/views/BrandPrimaryButton.h"
#include "core/AppEvents.h"
#include "core/NubrikError.h"
#include "projects/BasePrep.h"
#include "funnel/model/FunnelBuild.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/wizard/FunnelBuildRunner.h"
#include "funnel/wizard/views/FunnelBuilderView.h"
#include "funnel/wizard/views/FunnelStepSummary.h"
#include "sessions/Store.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>

namespace {
// Finds nothing for whatever name it is given, so preparing the design base does not depend on
// what is installed on the machine.
std::optional<QString> noTool(const QString&)
{
    return std::nullopt;
}

// A write that waits for the test before it writes for real (no fonts, no framework).
struct Gate {
    // Starts with no permits, so acquire() blocks until the test releases one. A release that
    // comes before the write is not lost.
    QSemaphore open;
    // Counts writes that have begun, not those that are done. It is atomic so that the test may
    // read it while a write runs on another thread.
    QAtomicInt calls = 0;
};

FunnelBuildRunner::Write gatedWrite(const std::shared_ptr<Gate>& gate)
{
    // Captures the shared pointer by value: the gate lives on as long as the runner keeps this
    // function, even if the test class has already made a new one.
    return [gate](const FunnelConfig& config, bool overwrite) {
        gate->calls.fetchAndAddOrdered(1);
        gate->open.acquire();
        return FunnelWriter::write(config, overwrite, false);
    };
}

FunnelBuildRunner::Write plainWrite()
{
    return [](const FunnelConfig& config, bool overwrite) { return FunnelWriter::write(config, overwrite, false); };
}

FunnelBuildRunner::Prepare plainPrepare()
{
    return [](const FunnelConfig& config, const QString& dir) { return BasePrep::prepare(config, dir, noTool); };
}

// The answer is a position in the alert's button list. 0 takes the first button, which keeps
// foreign files but updates a project's own, and 2 cancels.
struct Asked {
    QList<SummaryModel::Alert> alerts;
    int answer = 0;
};
}

class FunnelBuildRunnerTests : public QObject {
    Q_OBJECT
    LifecycleRig rig;
    // Declared before the runner, which works on a reference to it: members are destroyed in
    // reverse order, so the draft outlives its user.
    std::unique_ptr<FunnelDraft> draft;
    std::unique_ptr<FunnelBuildRunner> runner;
    std::shared_ptr<Gate> gate;
    Asked asked;

    // Records the alert and answers before returning, so by the time build() is back the decision
    // has been made. The page, by contrast, waits for a click.
    FunnelBuildRunner::Ask recorder()
    {
        return [this](const SummaryModel::Alert& alert, const FunnelBuildRunner::Answer& answer) {
            asked.alerts.append(alert);
            answer(asked.answer);
        };
    }

    // Asks the draft anew on each call. A test that resets the draft must copy the folder first if
    // it still needs the old one.
    QString folder() const { return draft->config().project.folder; }

    void yogaRetreat()
    {
        draft->setName("Yoga Retreat");
        // Copied only after setName(), because setConfig() puts back the whole configuration and
        // an earlier copy would undo the name.
        FunnelConfig config = draft->config();
        config.content.offer = "Fünf Tage Yoga am Meer";
        // Step 6 is the summary; the page tests rely on it when they cast the step view to
        // FunnelStepSummary.
        config.step = 6;
        draft->setConfig(config);
    }

    void buildAndWait()
    {
        // A failed check returns from this helper only, so the calling test goes on with its own
        // checks.
        QVERIFY(runner->build(recorder()));
        // Lets the event loop run, which the end of a build needs in order to arrive.
        QTRY_VERIFY(!runner->busy());
    }

private slots:
    void init()
    {
        rig.freshStore();
        // Both flags are static. persist has to be off before the draft is made, and an inFlight
        // left set by a broken test would make later builds refuse.
        FunnelDraft::persist = false;
        FunnelBuild::inFlight = false;
        draft = std::make_unique<FunnelDraft>();
        runner = std::make_unique<FunnelBuildRunner>(*draft);
        runner->setWork(plainWrite(), plainPrepare());
        // The framework counts as not installed, which keeps the written files the same on every
        // machine and is what absentFrameworkGivesTheBasicRules() relies on.
        runner->setFrameworkCheck([] { return false; });
        runner->setStartAgent(false);
        gate = std::make_shared<Gate>();
        asked = {};
        yogaRetreat();
    }
    void cleanup()
    {
        // A test that failed early may have left a write waiting. More permits than needed do no
        // harm, whereas a blocked write would keep busy() true and the runner could not be taken
        // down.
        gate->open.release(10);
        QTRY_VERIFY(!runner->busy());
        // The runner goes first because it refers to the draft.
        runner.reset();
        draft.reset();
        // One test installs a notifier that refers to a local list; it must be gone before the
        // next test can notify.
        Store::shared().setNotifier({});
    }
    void cleanupTestCase()
    {
        // The flag holds for the whole process, so the test classes that run later get it back
        // switched on.
        FunnelDraft::persist = true;
        rig.unwire();
    }

    void freshDraftWritesEveryPlannedFileAndRegistersTheProject()
    {
        // Taken before the build, so the list comes from the plan and not from what was written.
        const QStringList planned = FunnelWriter::plannedFiles(draft->config());
        buildAndWait();
        QVERIFY(asked.alerts.isEmpty());
        QVERIFY(!runner->error());
        for (const QString& path : planned)
            QVERIFY2(QFile::exists(folder() + '/' + path), qPrintable(path));
        QVERIFY(QFile::exists(folder() + "/.nb/basis.json"));
        QVERIFY(draft->lastResult());
        QCOMPARE(draft->lastResult()->written.size(), planned.size());
        QCOMPARE(SummaryModel::resultTitle(*draft->lastResult()),
                 QString("Fertig: %1 Dateien geschrieben.").arg(planned.size()));
        // Looks the project up in memory; the next line reads the file, which shows that it has
        // been saved as well.
        QVERIFY(ProjectStore::shared().projectForPath(folder()));
        QVERIFY(TestEnv::readText(ProjectStore::fileURL()).contains("Yoga Retreat"));
        QCOMPARE(draft->config().step, 6);
        QVERIFY(!FunnelBuild::inFlight);
    }

    void existingFilesAreAskedAbout()
    {
        // A foreign folder holding one planned file: keeping comes first.
        TestEnv::writeFile(folder() + "/BRIEFING.md", "alt");
        asked.answer = 0;
        buildAndWait();
        QCOMPARE(asked.alerts.size(), 1);
        QCOMPARE(asked.alerts[0].message, QString("1 Datei gibt es schon"));
        QCOMPARE(asked.alerts[0].buttons,
                 (QStringList{"Vorhandene behalten", "Ersetzen", "Abbrechen"}));
        QCOMPARE(TestEnv::readText(folder() + "/BRIEFING.md"), QString("alt"));
        // A kept file is listed as skipped.
        QCOMPARE(draft->lastResult()->skipped, QStringList{"BRIEFING.md"});

        // A rebuild: the folder holds the project, updating comes first and overwrites.
        const QStringList existing = FunnelWriter::conflicts(draft->config());
        // The answer is still 0, but the first button now means updating. The same position
        // therefore replaces the file that the first build kept.
        buildAndWait();
        QCOMPARE(asked.alerts.size(), 2);
        QCOMPARE(asked.alerts[1].message, QString("%1 Dateien gibt es schon").arg(existing.size()));
        QCOMPARE(asked.alerts[1].buttons.first(), QString("Aktualisieren"));
        QVERIFY(TestEnv::readText(folder() + "/BRIEFING.md") != "alt");
    }

    void cancelWritesNothing()
    {
        TestEnv::writeFile(folder() + "/FUNNEL.md", "alt");
        asked.answer = 2;
        // build() returns true even though the user cancels: it tells that the request was taken,
        // not that files were written.
        QVERIFY(runner->build(recorder()));
        // Checked without waiting, since the recorder has already answered. Cancelling must
        // release both the runner and the process-wide flag, or the build below would be refused.
        QVERIFY(!runner->busy());
        QVERIFY(!FunnelBuild::inFlight);
        // FUNNEL.md is there from the start, so another planned file has to show that nothing was
        // written.
        QVERIFY(!QFile::exists(folder() + "/funnel-builder.json"));
        QVERIFY(!draft->lastResult());
        asked.answer = 0;
        buildAndWait();
        QVERIFY(QFile::exists(folder() + "/funnel-builder.json"));
    }

    void secondRequestDuringABuildIsIgnored()
    {
        runner->setWork(gatedWrite(gate), plainPrepare());
        QVERIFY(runner->build(recorder()));
        QVERIFY(runner->busy());
        QVERIFY(FunnelBuild::inFlight);
        QVERIFY(!runner->build(recorder()));
        // Another runner of the process sees the build too.
        FunnelBuildRunner other(*draft);
        QVERIFY(!other.build(recorder()));
        // One permit is enough for one write. Had a second write begun, it would wait for good and
        // the next line would time out.
        gate->open.release();
        QTRY_VERIFY(!runner->busy());
        QCOMPARE(gate->calls.loadRelaxed(), 1);
    }

    void resultOfAnotherFunnelStaysOutOfTheNewDraft()
    {
        runner->setWork(gatedWrite(gate), plainPrepare());
        // Kept because the reset below gives the draft another configuration.
        const QString built = folder();
        QVERIFY(runner->build(recorder()));
        // The write is still held back here, so the draft already belongs to a new funnel when the
        // result arrives. The result must not touch it, yet the finished project is registered all
        // the same.
        draft->reset();
        FunnelConfig fresh = draft->config();
        fresh.step = 2;
        draft->setConfig(fresh);
        gate->open.release();
        QTRY_VERIFY(!runner->busy());
        QVERIFY(!draft->lastResult());
        QCOMPARE(draft->config().step, 2);
        QVERIFY(ProjectStore::shared().projectForPath(built));
    }

    void startUsesTheSwitchAsItIsWhenTheBuildEnds()
    {
        runner->setWork(gatedWrite(gate), plainPrepare());
        runner->setStartAgent(true);
        QVERIFY(runner->build(recorder()));
        // Switched off while the write waits. Reading the switch when build() is called would
        // still start the agent.
        runner->setStartAgent(false);
        gate->open.release();
        QTRY_VERIFY(!runner->busy());
        QVERIFY(rig.r.starts.isEmpty());
        QVERIFY(draft->lastResult());
    }

    void failedWriteKeepsTheDraftAndAcceptsTheNextBuild()
    {
        // Throws in place of the write. The runner has to catch it, keep its message as error()
        // and release inFlight, so that the draft stays as it was and the next build is accepted.
        runner->setWork([](const FunnelConfig&, bool) -> FunnelWriter::Result {
            throw NubrikError("Funnel-Builder", 1, "Der Ordner ist schreibgeschützt.");
        }, plainPrepare());
        const FunnelConfig before = draft->config();
        buildAndWait();
        QCOMPARE(runner->error(), std::optional<QString>("Der Ordner ist schreibgeschützt."));
        QCOMPARE(draft->config(), before);
        QVERIFY(!draft->lastResult());
        QVERIFY(!FunnelBuild::inFlight);
        runner->setWork(plainWrite(), plainPrepare());
        buildAndWait();
        // A build that succeeds also clears the error of the one before.
        QVERIFY(!runner->error());
        QVERIFY(draft->lastResult());
    }

    void absentFrameworkGivesTheBasicRules()
    {
        FunnelConfig config = draft->config();
        // Wished for, but the check set in init() says it is absent. The build then writes the
        // basic rule files and leaves a message, without switching the wish off in the draft.
        config.tech.framework = true;
        draft->setConfig(config);
        buildAndWait();
        QVERIFY(QFile::exists(folder() + "/AGENTS.md"));
        QVERIFY(QFile::exists(folder() + "/CLAUDE.md"));
        QCOMPARE(draft->message(), std::optional<QString>(SummaryModel::kFrameworkMissing));
        QVERIFY(draft->config().tech.framework);
    }

    void designBaseNoteIsNotified()
    {
        QStringList notes;
        Store::shared().setNotifier([&notes](const QString& title, const QString& body, DesktopNotifier::Sound) {
            notes << title + " | " + body;
        });
        // A text returned by the prepare step is a note and not a failure: it is passed on under
        // the project's name, and the build still gives a result.
        runner->setWork(plainWrite(), [](const FunnelConfig&, const QString&) { return std::optional<QString>("Vorlage fehlt."); });
        buildAndWait();
        QCOMPARE(notes, QStringList{"Yoga Retreat: Design-Grundlage | Vorlage fehlt."});
        QVERIFY(draft->lastResult());
    }

    // Through the page: the button's request, the spinner across a step change, the card.
    void pageShowsTheBuildAndItsResult()
    {
        runner->setWork(gatedWrite(gate), plainPrepare());
        FunnelBuilderView page(*draft, *runner);
        auto* summary = qobject_cast<FunnelStepSummary*>(page.stepView());
        QVERIFY(summary);
        page.buildButton()->click();
        QVERIFY(runner->busy());
        // The page is never shown, so isVisible() would be false in any case; isHidden() tells
        // whether the row itself was hidden.
        QVERIFY(!summary->busyRow()->isHidden());

        SummaryModel::goTo(*draft, 5);
        SummaryModel::goTo(*draft, 6);
        // Fetched again because changing the step can replace the view, and the old pointer must
        // not be used after that. The spinner has to come from the runner's state, not from the
        // click.
        summary = qobject_cast<FunnelStepSummary*>(page.stepView());
        QVERIFY(!summary->busyRow()->isHidden());
        // The application-wide build request arrives in the middle of a build. The count of 1
        // below shows that it starts no second write.
        emit AppEvents::shared().funnelBuild();
        gate->open.release();
        QTRY_VERIFY(!runner->busy());
        QCOMPARE(gate->calls.loadRelaxed(), 1);
        QVERIFY(summary->busyRow()->isHidden());
        QVERIFY(summary->resultCard());
        QCOMPARE(page.buildButton()->text(), QString("Briefing aktualisieren"));
        const QList<QLabel*> labels = summary->resultCard()->findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [](QLabel* label) { return label->text().startsWith("Fertig: "); }));
        QStringList buttons;
        for (QPushButton* button : summary->resultCard()->findChildren<QPushButton*>())
            buttons << button->text();
        QCOMPARE(buttons, (QStringList{"Im Dateimanager zeigen", "Zum Projekt", "Variante für andere Zielgruppe",
                                       "Funnel duplizieren", "Neuer Funnel"}));
    }

    void pageShowsTheErrorInDangerAndAsksInTheWindow()
    {
        runner->setWork([](const FunnelConfig&, bool) -> FunnelWriter::Result {
            throw NubrikError("Funnel-Builder", 1, "Kein Projektordner gewählt.");
        }, plainPrepare());
        // Makes one planned file exist, so the question comes up before the failing write is
        // reached.
        TestEnv::writeFile(folder() + "/FUNNEL.md", "alt");
        FunnelBuilderView page(*draft, *runner);
        page.show();
        emit AppEvents::shared().funnelBuild();
        // The emit has returned while the question is still open, so the window asks without
        // blocking. The box is found as a child of the page.
        QMessageBox* question = page.findChild<QMessageBox*>();
        QVERIFY(question);
        QCOMPARE(question->text(), QString("1 Datei gibt es schon"));
        QCOMPARE(question->windowTitle(), QString("Funnel bauen"));
        QCOMPARE(question->defaultButton()->text(), QString("Vorhandene behalten"));
        QCOMPARE(question->escapeButton()->text(), QString("Abbrechen"));
        // Only this click lets the build go on, into the write that throws.
        question->defaultButton()->click();
        QTRY_VERIFY(!runner->busy());
        auto* summary = qobject_cast<FunnelStepSummary*>(page.stepView());
        QCOMPARE(summary->errorLabel()->text(), QString("Kein Projektordner gewählt."));
        QVERIFY(!summary->errorLabel()->isHidden());
        QCOMPARE(summary->errorLabel()->palette().color(QPalette::WindowText), Brand::danger);

        // Showing the step anew clears the old error.
        SummaryModel::goTo(*draft, 5);
        SummaryModel::goTo(*draft, 6);
        QVERIFY(!runner->error());
    }

    void saverSwitchLeavesNoKeyAndTheStep()
    {
        FunnelConfig config = draft->config();
        // Starts without any depth map, so the first click has to create it.
        config.depth.reset();
        draft->setConfig(config);
        FunnelBuilderView page(*draft, *runner);
        auto* summary = qobject_cast<FunnelStepSummary*>(page.stepView());
        summary->saverBox()->click();
        QCOMPARE(draft->config().depth, (std::optional<QMap<QString, QString>>(QMap<QString, QString>{{"sparen", "1"}})));
        summary->saverBox()->click();
        // The second click removes the key but leaves an empty map; absent and empty are different
        // values for depth.
        QVERIFY(draft->config().depth);
        QVERIFY(!draft->config().depth->contains("sparen"));
        QCOMPARE(draft->config().step, 6);
        // The same view must still be in place: a change of the switch may not rebuild the step
        // under the user's pointer.
        QCOMPARE(page.stepView(), static_cast<QWidget*>(summary));
    }
};

NUBRIK_TEST(FunnelBuildRunnerTests);

#include "FunnelBuildRunnerTests.moc"
