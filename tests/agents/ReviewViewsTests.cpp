/*
 * Tests the German wording of review findings and the widgets that show a review, using a real
 * store that runs a fake tool. Environment variables choose the tool's answer, exit status and
 * error output; reviewWith sets them, starts a review and keeps the event loop going until the
 * store has finished. The box is built on the same store, so the tests change the store and then
 * read the box's labels and buttons. Each test gets a new store.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/Karvex.h"
#include "agents/ReviewPresentation.h"
#include "agents/views/KarvexBox.h"
#include "agents/views/VerdictBadge.h"
#include "ui/Brand.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {
// An upper limit only: the waits end as soon as their condition holds.
constexpr int kWaitMs = 15000;

// Gathers the non-empty texts of all labels at any depth below the widget. Visibility is not
// looked at, so a hidden label counts as shown.
QStringList texts(const QWidget& widget)
{
    QStringList shown;
    for (const QLabel* label : widget.findChildren<QLabel*>())
        if (!label->text().isEmpty())
            shown << label->text();
    return shown;
}

AgentReview::Flag flag(const QString& code, const QString& message, const QString& severity = "warn")
{
    return {code, severity, message, std::nullopt};
}
}

// The verdict badge and the review box against a store that ran the fake tool.
class ReviewViewsTests : public QObject {
    Q_OBJECT

    std::unique_ptr<Karvex> karvex;

    void reviewWith(const QString& fixture, int status = 0, const QByteArray& standardError = {})
    {
        qputenv("KARVEX_FAKE_REVIEW", fixture.isEmpty() ? QByteArray() : TestEnv::fixture("karvex/" + fixture).toUtf8());
        qputenv("KARVEX_FAKE_STATUS", QByteArray::number(status));
        qputenv("KARVEX_FAKE_STDERR", standardError);
        karvex->review("abc", true);
        QTRY_VERIFY_WITH_TIMEOUT(!karvex->loading().contains("abc"), kWaitMs);
    }

private slots:
    void init()
    {
        TestEnv::freshHome();
        // reviewWith does not touch these, so a delay set by one test would otherwise carry over
        // to the next.
        for (const char* name : {"KARVEX_FAKE_SLEEP", "KARVEX_FAKE_LOG", "KARVEX_FAKE_ENV_LOG"})
            qunsetenv(name);
        karvex = std::make_unique<Karvex>();
        karvex->setPath(TestEnv::fixture("bin/karvex"));
    }

    // The boxes are locals of the tests, so they are gone before the store they were built on.
    void cleanup() { karvex.reset(); }

    void findingsInGerman_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("sentence");
        // The number is the first word of the message, with leading spaces skipped: "  7 edits, no
        // check" gives 7.
        QTest::newRow("no_verification") << "no_verification" << "  7 edits, no check" << "7 Änderungen, aber kein Test, Build oder Check gelaufen";
        // Without a first word nothing takes the number's place, so the sentence starts with the
        // space that would follow it.
        QTest::newRow("no_verification, empty") << "no_verification" << "" << " Änderungen, aber kein Test, Build oder Check gelaufen";
        QTest::newRow("last_check_failed") << "last_check_failed" << "x" << "Der letzte Check ist fehlgeschlagen";
        // Only a space ends the first word; a tab does not, so "3\tedits" goes into the sentence
        // whole.
        QTest::newRow("edits_after_check") << "edits_after_check" << "3\tedits" << "3\tedits Änderungen nach dem letzten Check";
        QTest::newRow("blind_edits") << "blind_edits" << "2 files" << "2 bestehende Dateien geändert, ohne sie vorher zu lesen";
        QTest::newRow("retry_loop") << "retry_loop" << "Bash(npm test) x4" << "Derselbe Aufruf wurde mehrfach wiederholt: Bash(npm test) x4";
        QTest::newRow("compacted") << "compacted" << "x" << "Kontext wurde komprimiert, frühe Details können fehlen";
        // Codes are matched with their case, and a code that is not known falls back to the tool's
        // own message.
        QTest::newRow("Compacted is another code") << "Compacted" << "the tool's text" << "the tool's text";
        QTest::newRow("truncated") << "truncated" << "x" << "Sitzung sehr lang, geprüft wurde nur der Anfang";
        // The part after "outcome_" is shown with its underscores turned into spaces, so a_b
        // becomes "a b"; the message is ignored.
        QTest::newRow("outcome_a_b") << "outcome_a_b" << "x" << "Sitzung endete: a b";
        QTest::newRow("outcome_") << "outcome_" << "x" << "Sitzung endete: ";
        QTest::newRow("unknown") << "something_new" << "as the tool says" << "as the tool says";
    }

    void findingsInGerman()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        QTEST(KarvexBox::german(flag(code, message)), "sentence");
    }

    void verdictsAndSeverities()
    {
        QCOMPARE(ReviewPresentation::verdict("clean").text, "Sauber");
        QCOMPARE(ReviewPresentation::verdict("check").text, "Prüfen");
        QCOMPARE(ReviewPresentation::verdict("risky").text, "Riskant");
        // Verdicts are matched with their case too. An unknown one gets the danger colour, so it
        // does not pass for a good result.
        QCOMPARE(ReviewPresentation::verdict("Clean").color, Brand::danger);
        QCOMPARE(ReviewPresentation::severity("risk").symbol, "xmark.circle.fill");
        QCOMPARE(ReviewPresentation::severity("warn").color, Brand::amber);
        // A severity that is not known, whether empty or in another case, falls back to the plain
        // information look.
        QCOMPARE(ReviewPresentation::severity("").symbol, "info.circle");
        QCOMPARE(ReviewPresentation::severity("Risk").color, Brand::subtle);

        AgentReview review;
        QCOMPARE(ReviewPresentation::tooltip(review), "karvex: nichts aufgefallen");
        review.flags = {flag("a", ""), flag("b", "")};
        QCOMPARE(ReviewPresentation::tooltip(review), "\n"); // two empty messages still join
        review.flags = {flag("a", "eins"), flag("b", "zwei")};
        QCOMPARE(VerdictBadge(review).toolTip(), "eins\nzwei");
        // With no cost set there is no text at all, rather than "$0.00".
        QCOMPARE(ReviewPresentation::cost(review), std::nullopt);
        review.totals.costUsd = 0.5;
        QCOMPARE(ReviewPresentation::cost(review), "$0.50");
    }

    void boxShowsACleanReview()
    {
        // Even with German as the default locale the cost must read "$1.23" with a point. The
        // default is global, so the end of the test sets it back to C.
        QLocale::setDefault(QLocale::German);
        KarvexBox box("abc", *karvex);
        QCOMPARE(box.title(), "Was wirklich passiert ist (karvex)");
        QVERIFY(texts(box).contains("Noch nicht geprüft."));
        QVERIFY(box.replayButton()->isEnabled() && box.recheckButton()->isEnabled());

        reviewWith("clean.json");
        const QStringList shown = texts(box);
        for (const char* expected : {"Sauber", "3 Checks, letzter bestanden (build) · 5 Änderungen", "$1.23",
                                        "Nichts aufgefallen."})
            QVERIFY2(shown.contains(expected), qPrintable(shown.join(" | ")));
        // The placeholder has to leave the widget tree, since texts() would find it even if it
        // were merely hidden.
        QVERIFY(!shown.contains("Noch nicht geprüft."));
        QCOMPARE(box.findChild<VerdictBadge*>()->toolTip(), "karvex: nichts aufgefallen");
        QLocale::setDefault(QLocale::c());
    }

    void boxListsFindingsWithTheirFiles()
    {
        KarvexBox box("abc", *karvex);
        reviewWith("risky.json");
        const QStringList shown = texts(box);
        QVERIFY(shown.contains("Riskant"));
        QVERIFY(shown.contains("7 Änderungen, aber kein Test, Build oder Check gelaufen"));
        QVERIFY(shown.contains("Sitzung endete: user interrupt"));
        QVERIFY(shown.contains("a\nb\nc\nd\ne")); // the first five of eight files
        QVERIFY(!shown.contains("Nichts aufgefallen."));
        // filter looks for a plain substring here, so no label may contain a dollar sign anywhere.
        QVERIFY(shown.filter("$").isEmpty()); // no cost in the answer
    }

    void boxShowsFailuresAndKeepsAReviewOverAnError()
    {
        KarvexBox box("abc", *karvex);
        // The tool exits with 0 here, but its answer is not accepted as a review, so the failure
        // text names code 0.
        reviewWith("no-flags-key.json");
        QVERIFY2(texts(box).contains("Prüfung fehlgeschlagen (Code 0)"), qPrintable(texts(box).join(" | ")));

        karvex->setPath(TestEnv::home() + "/missing/karvex");
        // Read straight after setPath, with no event loop in between, so the box must have updated
        // itself before that call returned.
        QVERIFY(texts(box).contains(ReviewPresentation::unavailableText()));
        QVERIFY(!box.recheckButton()->isEnabled());

        karvex->setPath(TestEnv::fixture("bin/karvex"));
        reviewWith("clean.json");
        // A forced re-check that fails: the old review stays on screen, while it runs and after.
        qputenv("KARVEX_FAKE_SLEEP", "1");
        // Set directly and not through reviewWith, which would start the review itself and wait
        // for its end. Here the click starts it, and the delay leaves time to check the box while
        // it runs.
        qputenv("KARVEX_FAKE_REVIEW", "");
        qputenv("KARVEX_FAKE_STATUS", "4");
        box.recheckButton()->click();
        QVERIFY(!box.recheckButton()->isEnabled());
        QVERIFY(texts(box).contains("Sauber"));
        // Progress is not shown while there is an older review to display.
        QVERIFY(box.findChildren<QProgressBar*>().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(box.recheckButton()->isEnabled(), kWaitMs);
        // The store does record the failure; it is the box that goes on showing the review
        // instead.
        QCOMPARE(karvex->errors().value("abc"), "Prüfung fehlgeschlagen (Code 4)");
        QVERIFY(texts(box).contains("Sauber"));
        QVERIFY(!texts(box).contains("Prüfung fehlgeschlagen (Code 4)"));
    }

    // The tool is optional: without it the box says what it would add, calmly, and offers
    // no button that could only fail.
    void withoutTheToolTheBoxExplainsAndItsButtonsAreOff()
    {
        karvex->setPath(TestEnv::home() + "/missing/karvex");
        // Asked before the box exists, so the box has to cope with a store that has already tried
        // and failed to run the tool.
        karvex->review("abc", false);
        KarvexBox box("abc", *karvex);
        const QStringList shown = texts(box);
        QVERIFY2(shown.contains(ReviewPresentation::unavailableText()), qPrintable(shown.join(" | ")));
        QVERIFY(!shown.contains(Karvex::kNotFound));
        QVERIFY(ReviewPresentation::unavailableText().contains("optional"));
        // Red would make a missing optional tool look like an error, so the text colour of every
        // label is checked.
        for (const QLabel* label : box.findChildren<QLabel*>())
            QVERIFY(label->palette().color(QPalette::WindowText) != Brand::danger);
        QVERIFY(!box.replayButton()->isEnabled());
        QVERIFY(!box.recheckButton()->isEnabled());

        // The same box has to recover once the path is valid, without being built again.
        karvex->setPath(TestEnv::fixture("bin/karvex"));
        QVERIFY(box.replayButton()->isEnabled() && box.recheckButton()->isEnabled());
        QVERIFY(!texts(box).contains(ReviewPresentation::unavailableText()));
    }

    void boxShowsTheRunningReview()
    {
        // Keeps the tool busy long enough for the checks to see the running state.
        qputenv("KARVEX_FAKE_SLEEP", "1");
        KarvexBox box("abc", *karvex);
        karvex->review("abc", false);
        QVERIFY(texts(box).contains("karvex prüft die Sitzung …"));
        QVERIFY(!box.recheckButton()->isEnabled());
        // Only the re-check is blocked during a review; the replay stays available.
        QVERIFY(box.replayButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(box.recheckButton()->isEnabled(), kWaitMs);
    }
};

NUBRIK_TEST(ReviewViewsTests);
#include "ReviewViewsTests.moc"
