/*
 * Runs the shared scan over a small shell script in place of node and checks what the progress
 * model and its view show while it runs, after an abort and after several kinds of ending.
 * options() hands the wanted exit code and result path to the script through environment
 * variables, so each case picks its own ending. Both tests work on the one run behind run(), so
 * each has to leave it stopped and reset for the next. initTestCase() must replace the node finder
 * before the first start, and cleanupTestCase() puts a real lookup back.
 */
#include "SavedShell.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/AgentEnv.h"
#include "funnelscan/FunnelScanRun.h"
#include "funnelscan/ScanProgressModel.h"
#include "funnelscan/views/ScanProgressView.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// The progress card over a scan of a stand-in script that ends as each case needs.
class ScanProgressTests : public QObject {
    Q_OBJECT
    SavedShell savedShell;
    QTemporaryDir scratch;

    static FunnelScanRun& run() { return FunnelScanRun::shared(); }

    // The folder name carries both inputs, for example "scan-0-ergebnis" and "scan-0". The two
    // cases with exit code 0 thus stay apart, and a funnel.json written for one cannot turn up as
    // the result of the other.
    FunnelScanRun::Options options(int exit, bool writesResult, int maxSteps = 5) const
    {
        FunnelScanRun::Options made;
        made.url = "https://funnel.example/";
        made.out = scratch.path() + "/scan-" + QString::number(exit) + (writesResult ? "-ergebnis" : "");
        made.maxSteps = maxSteps;
        // An empty SCAN_RESULT fails the script's -n test, so no result file is written.
        made.env = {{"SCAN_EXIT", QString::number(exit)}, {"SCAN_RESULT", writesResult ? made.out + "/funnel.json" : ""}};
        return made;
    }

    // Flattens a button to one string, so a wrong text, state or rank shows in a single
    // comparison: an enabled primary button gives "Ergebnis ansehen (primär)".
    static QStringList texts(const QList<ScanProgressModel::Button>& buttons)
    {
        QStringList list;
        for (const auto& button : buttons)
            list << button.text + (button.enabled ? "" : " (aus)") + (button.primary ? " (primär)" : "");
        return list;
    }

    // The widget form has no primary mark, so its list differs from the model's list as soon as a
    // primary button is present.
    static QStringList texts(const QList<QPushButton*>& buttons)
    {
        QStringList list;
        for (const QPushButton* button : buttons)
            list << button->text() + (button->isEnabled() ? "" : " (aus)");
        return list;
    }

private slots:
    void initTestCase()
    {
        // The script runs its second argument, the command after the shell's option, under a fixed
        // PATH. The login profile of the machine thus has no say in the tests.
        qputenv("SHELL", TestEnv::writeScript("login-shell", "#!/bin/sh\nPATH='/usr/bin:/bin'\n/bin/sh -c \"$2\"\n").toUtf8());
        SavedShell::probeAnew();
        // With exit code 130 the script blocks in read until a line or the end of input arrives,
        // which keeps the scan running long enough to be checked and aborted. Other codes end at
        // once, after the result is written if a path was given.
        const QString node = TestEnv::writeScript("node", R"(#!/bin/sh
[ -n "$SCAN_RESULT" ] && printf '{"steps":[]}' > "$SCAN_RESULT"
[ "$SCAN_EXIT" = 130 ] && { read line; exit 130; }
exit "$SCAN_EXIT"
)");
        // Captures the path by value because the finder is called long after this function has
        // returned.
        FunnelScanRun::nodeFinder() = [node] { return std::optional<QString>(node); };
    }

    // Later classes find the real node again.
    void cleanupTestCase()
    {
        FunnelScanRun::nodeFinder() = [] { return AgentEnv::find("node"); };
    }

    // Follows one scan through start, progress, abort and reset. The view is built before the
    // start, so it has to follow the run's changes and cannot just read a finished state.
    void runningAndAborting()
    {
        ScanProgressView view(run());
        view.resize(700, 300);
        const ScanProgressModel& model = view.model();
        QVERIFY(run().start(options(130, false, 0)));
        QCOMPARE(model.title(), QString("Scan läuft"));
        QVERIFY(model.highlighted() && view.isHighlighted());
        // A limit of 0 steps still gives the bar a maximum of 1, so it stands empty at 0 of 1,
        // while the step line keeps the real 0.
        QCOMPARE(model.barMaximum(), 1);
        QCOMPARE(model.barValue(), 0);
        QCOMPARE(model.stepLine(), QString("Schritt 0 von höchstens 0"));
        QVERIFY(!model.showsClosing());
        QCOMPARE(texts(view.visibleButtons()), QStringList{"Abbrechen"});

        // The script reports no progress, so the event is fed in directly. Step 9 of 5 is held at
        // 5 on the bar, but the text shows the 9 as reported.
        run().handle({{"step", 9}, {"total", 5}});
        QCOMPARE(model.barValue(), 5);
        QCOMPARE(model.barMaximum(), 5);
        QCOMPARE(model.stepLine(), QString("Schritt 9 von höchstens 5"));

        view.visibleButtons().first()->click();
        QVERIFY(run().aborting());
        // Checked right after the click, while the process may still be alive: the button has to
        // be disabled at once, not when the scan has ended.
        QCOMPARE(texts(view.visibleButtons()), QStringList{"Bricht ab … (aus)"});
        QTRY_VERIFY_WITH_TIMEOUT(!run().running(), 10000);
        QCOMPARE(run().exitCode(), 130);
        QCOMPARE(model.closingSymbol(), QString("exclamationmark.triangle"));
        QVERIFY(!model.closingButton());
        QCOMPARE(texts(view.visibleButtons()), QStringList{"Neuer Scan"});

        // This click resets the shared run, which empties the exit code and clears the closing for
        // the next test.
        view.visibleButtons().first()->click();
        QCOMPARE(run().exitCode(), std::nullopt);
        QVERIFY(!model.showsClosing());
    }

    // Exit code and result vary independently: code 1 with a file still offers the result, code 0
    // without one does not. The chrome column says whether the closing has a button of its own,
    // here with code 3.
    void endedForms_data()
    {
        QTest::addColumn<int>("exit");
        QTest::addColumn<bool>("writesResult");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<bool>("chrome");
        QTest::newRow("done with a result") << 0 << true << QStringList{"Ergebnis ansehen (primär)", "Neuer Scan"}
                                            << "checkmark.seal" << false;
        QTest::newRow("done without a readable result") << 0 << false << QStringList{"Neuer Scan"} << "checkmark.seal"
                                                        << false;
        QTest::newRow("no browser") << 3 << false << QStringList{"Neuer Scan"} << "exclamationmark.triangle" << true;
        QTest::newRow("error with a partial result") << 1 << true << QStringList{"Ergebnis ansehen (primär)", "Neuer Scan"}
                                                     << "exclamationmark.triangle" << false;
    }
    void endedForms()
    {
        QFETCH(int, exit);
        QFETCH(bool, writesResult);
        QFETCH(QStringList, buttons);
        QFETCH(QString, symbol);
        QFETCH(bool, chrome);
        ScanProgressView view(run());
        const ScanProgressModel& model = view.model();
        bool shown = false;
        connect(&view, &ScanProgressView::showResult, this, [&] { shown = true; });
        QVERIFY(run().start(options(exit, writesResult)));
        QTRY_VERIFY_WITH_TIMEOUT(!run().running(), 10000);
        // A second wait, because the buttons may settle later than running() turns false. The
        // checks on the view below build on it.
        QTRY_COMPARE_WITH_TIMEOUT(texts(model.buttons()), buttons, 10000);
        QCOMPARE(model.title(), QString("Scan beendet"));
        QVERIFY(!model.highlighted());
        QVERIFY(model.showsClosing());
        QCOMPARE(model.closingIsSuccess(), exit == 0);
        QCOMPARE(model.closingSymbol(), symbol);
        QCOMPARE(model.closingButton().has_value(), chrome);
        // The closing's button is not part of model.buttons(), so with code 3 the view ends with
        // "Chrome laden" although the model's list holds just "Neuer Scan".
        QCOMPARE(view.visibleButtons().last()->text(), chrome ? QString("Chrome laden") : QString("Neuer Scan"));
        if (writesResult) {
            view.visibleButtons().first()->click();
            QVERIFY(shown);
        }
        // The next row starts the same run again and must not meet this row's exit code.
        run().reset();
    }
};

NUBRIK_TEST(ScanProgressTests);
#include "ScanProgressTests.moc"
