/*
 * Checks the Dictation engine on two levels: merge, rawLevel and shouldStop as plain functions fed
 * from tables, and the shared engine on its way from start() through stop() to the final text. The
 * running tests hold a FakeDictation and collect callbacks in local lists, which shows both what
 * was delivered and how often. After stop() a dictation stays unfinished until the recogniser
 * answers, the completion delay passes or another start comes. The fake clock feeds only the
 * engine's time sums; its timers run in real time, so some tests still have to wait.
 */
#include "DictationFakes.h"
#include "TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Far above the 1.5 s completion delay, so a slow machine does not fail the polling checks.
constexpr int kWaitMs = 10000;
}

// The engine's plain rules and its one dictation at a time, with a fake recogniser, microphone
// and clock.
class DictationTests : public QObject {
    Q_OBJECT

private slots:
    void merge_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("spoken");
        QTest::addColumn<QString>("merged");
        // The spoken text loses the blanks at both ends, and an empty base gets no joining blank.
        QTest::newRow("empty base") << "" << " Hallo Welt " << "Hallo Welt";
        QTest::newRow("joined by a blank") << "Baue eine Seite" << "mit Kontaktformular." << "Baue eine Seite mit Kontaktformular.";
        // A line break at the end of the base separates as well as a blank does, so none is added.
        QTest::newRow("after a line break") << "Zeile\n" << "neu" << "Zeile\nneu";
        QTest::newRow("after a blank") << "Zeile " << "neu" << "Zeile neu";
        // Blanks alone trim to nothing; the base then comes back without a trailing blank.
        QTest::newRow("nothing spoken") << "bleibt" << "  " << "bleibt";
    }
    void merge()
    {
        QFETCH(QString, base);
        QFETCH(QString, spoken);
        QFETCH(QString, merged);
        QCOMPARE(Dictation::merge(base, spoken), merged);
    }

    // The rows fit a straight line from -50 dBFS at 0 to full scale at 1: -25 dBFS gives (-25 +
    // 50) / 50 = 0.5. Anything quieter is held at 0, as -70 would otherwise give -0.4.
    void rawLevel_data()
    {
        QTest::addColumn<QByteArray>("pcm");
        QTest::addColumn<double>("level");
        QTest::newRow("-50 dBFS") << tone(-50) << 0.0;
        QTest::newRow("-25 dBFS") << tone(-25) << 0.5;
        QTest::newRow("full scale") << tone(0) << 1.0;
        // The logarithm of a zero signal has no finite value, and an empty buffer has no mean;
        // both must still come out as 0.
        QTest::newRow("silence") << QByteArray(2048, '\0') << 0.0;
        QTest::newRow("no samples") << QByteArray() << 0.0;
        QTest::newRow("quieter than -50") << tone(-70) << 0.0;
    }
    void rawLevel()
    {
        QFETCH(QByteArray, pcm);
        QFETCH(double, level);
        // The tolerance covers rounding to 16 bits: tone(-50) uses 104 instead of 103.6, which
        // lifts the level from 0 to about 0.0006.
        QVERIFY2(qAbs(Dictation::rawLevel(pcm) - level) < 0.002, qPrintable(QString::number(Dictation::rawLevel(pcm))));
    }

    // Three limits are at work: 2.5 s of silence after speech and about 8 s without any speech,
    // both only with auto-stop, and a cap of about 120 s that holds in either mode.
    void shouldStop_data()
    {
        QTest::addColumn<bool>("autoStop");
        QTest::addColumn<bool>("heard");
        QTest::addColumn<double>("sinceStart");
        QTest::addColumn<double>("sinceSpeech");
        QTest::addColumn<bool>("stops");
        QTest::newRow("2.4 s silence after speech") << true << true << 10.0 << 2.4 << false;
        // The comparison is strict: exactly 2.5 s still goes on.
        QTest::newRow("exactly 2.5 s") << true << true << 10.0 << 2.5 << false;
        QTest::newRow("2.6 s silence after speech") << true << true << 10.0 << 2.6 << true;
        // 7.9 s is far beyond the 2.5 s limit and still does not stop, because that limit counts
        // only once speech was heard.
        QTest::newRow("7.9 s without speech") << true << false << 7.9 << 7.9 << false;
        QTest::newRow("8.1 s without speech") << true << false << 8.1 << 8.1 << true;
        // The last speech is only 0.1 s ago, so the cap alone causes this stop.
        QTest::newRow("speaking past the cap") << true << true << 120.1 << 0.1 << true;
        QTest::newRow("auto-stop off, long silence") << false << true << 60.0 << 50.0 << false;
        QTest::newRow("auto-stop off, nothing heard") << false << false << 119.9 << 119.9 << false;
        QTest::newRow("auto-stop off, the cap") << false << false << 120.1 << 120.1 << true;
    }
    void shouldStop()
    {
        QFETCH(bool, autoStop);
        QFETCH(bool, heard);
        QFETCH(double, sinceStart);
        QFETCH(double, sinceSpeech);
        QFETCH(bool, stops);
        QCOMPARE(Dictation::shouldStop(autoStop, heard, sinceStart, sinceSpeech), stops);
    }

    // Audio goes to the recogniser, loud audio counts as speech, and the final text arrives once
    // even when the recogniser's answer and the late completion both come.
    void finalTextArrivesOnce()
    {
        FakeDictation fake;
        Dictation& dictation = Dictation::shared();
        QStringList updates, finals;
        dictation.start("a", true, [&](const QString& text) { updates << text; }, [&](const QString& text) { finals << text; });
        QVERIFY(dictation.recording());
        QCOMPARE(dictation.owner(), QString("a"));
        QVERIFY(fake.recognizer()->started);
        fake.microphone->hear(tone(-10));
        // The bytes must arrive unchanged, not merely in some amount.
        QCOMPARE(fake.recognizer()->audio, tone(-10));
        QVERIFY(dictation.level() > 0);
        fake.recognizer()->say("Hallo");
        fake.recognizer()->say("Hallo Welt");
        QCOMPARE(updates, QStringList({"Hallo", "Hallo Welt"}));
        // stop() ends the audio and the microphone at once, but the final callback waits for the
        // recogniser's answer below.
        dictation.stop();
        QVERIFY(!dictation.recording());
        QCOMPARE(dictation.level(), 0.0);
        QVERIFY(fake.recognizer()->ended);
        QVERIFY(!fake.microphone->running);
        fake.recognizer()->finish("Hallo Welt.");
        QCOMPARE(finals, QStringList{"Hallo Welt."});
        QVERIFY(dictation.owner().isEmpty());
        // Outlasts the completion delay by 300 ms, so a late completion left over from stop()
        // would have run by now and added a second entry.
        QTest::qWait(Dictation::kCompletionDelayMs + 300);
        QCOMPARE(finals, QStringList{"Hallo Welt."});
        QCOMPARE(dictation.partial(), QString("Hallo Welt."));
    }

    // A recogniser that never answers after the stop: the text so far arrives after 1.5 s;
    // one that recognised nothing gives the empty text.
    void silentRecognizerCompletesWithTextSoFar_data()
    {
        QTest::addColumn<QString>("said");
        QTest::newRow("something") << "erste Worte";
        QTest::newRow("nothing") << "";
    }
    void silentRecognizerCompletesWithTextSoFar()
    {
        QFETCH(QString, said);
        FakeDictation fake;
        QStringList finals;
        Dictation::shared().start("a", true, {}, [&](const QString& text) { finals << text; });
        // The "nothing" row sends no partial text at all, not an empty one.
        if (!said.isEmpty())
            fake.recognizer()->say(said);
        Dictation::shared().stop();
        QTRY_COMPARE_WITH_TIMEOUT(finals, QStringList{said}, kWaitMs);
        // The engine owns the recogniser and may already have deleted it, which turns the tracked
        // pointer null. Deleted or cancelled both count as given up.
        QVERIFY(fake.recognizer() == nullptr || fake.recognizer()->cancelled);
    }

    // A start while the previous dictation waits for its final text completes that one first:
    // its text goes to its own finish, and late answers of the old recogniser reach nobody.
    void startWhileFinishingKeepsTextsApart()
    {
        FakeDictation fake;
        Dictation& dictation = Dictation::shared();
        QStringList first, second, secondUpdates;
        dictation.start("a", true, {}, [&](const QString& text) { first << text; });
        // Guarded because the second start may delete this recogniser; the late answer below is
        // sent only if it still exists.
        QPointer<FakeRecognizer> old = fake.recognizer();
        old->say("erste");
        dictation.stop();
        dictation.start("b", true, [&](const QString& text) { secondUpdates << text; }, [&](const QString& text) { second << text; });
        // Checked without waiting: the first dictation is completed inside the second start()
        // call.
        QCOMPARE(first, QStringList{"erste"});
        QVERIFY(dictation.recording());
        QCOMPARE(dictation.partial(), QString());
        if (old)
            old->finish("erste, zu spät");
        fake.recognizer()->say("zweite");
        // Waits beyond the first dictation's completion delay: a timer left over from it must not
        // end the second one.
        QTest::qWait(Dictation::kCompletionDelayMs + 300);
        QVERIFY(dictation.recording());
        dictation.stop();
        QTRY_COMPARE_WITH_TIMEOUT(second, QStringList{"zweite"}, kWaitMs);
        QCOMPARE(secondUpdates, QStringList{"zweite"});
        QCOMPARE(first, QStringList{"erste"});
    }

    // Any start while a dictation records only stops it, whoever calls.
    void startWhileRecordingOnlyStops()
    {
        FakeDictation fake;
        Dictation& dictation = Dictation::shared();
        bool secondFinished = false;
        dictation.start("a", true, {}, [](const QString&) {});
        // This start only stops the first dictation. Its own callbacks are dropped, so the flag
        // must stay false even after the final text arrives.
        dictation.start("b", true, {}, [&](const QString&) { secondFinished = true; });
        QVERIFY(!dictation.recording());
        QCOMPARE(fake.recognizers.size(), 1);
        fake.recognizer()->finish("x");
        QVERIFY(!secondFinished);
        QVERIFY(!dictation.isMine("b"));
    }

    // The watchdog follows the clock: silence after speech stops an auto-stop dictation, the
    // hotkey's runs on until the cap.
    void watchdogStops_data()
    {
        QTest::addColumn<bool>("autoStop");
        QTest::addColumn<qint64>("silentMs");
        // The values lie just past the limits: 2600 ms against 2.5 s of silence, 120100 ms against
        // the 120 s cap.
        QTest::newRow("auto-stop after silence") << true << qint64(2600);
        QTest::newRow("hotkey at the cap") << false << qint64(120100);
    }
    void watchdogStops()
    {
        QFETCH(bool, autoStop);
        QFETCH(qint64, silentMs);
        FakeDictation fake;
        Dictation& dictation = Dictation::shared();
        dictation.start({}, autoStop, {}, [](const QString&) {});
        // A partial text counts as speech, so the 2.5 s limit applies instead of the longer one
        // for hearing nothing.
        fake.recognizer()->say("hallo");
        fake.clock += 2600;
        // The same 2.6 s of silence must not stop a hotkey dictation. Three watchdog intervals
        // give it the chance to do so wrongly; then the clock moves on by the remaining 117500 ms,
        // to 120100 in all.
        if (!autoStop) {
            QTest::qWait(3 * Dictation::kWatchdogMs);
            QVERIFY(dictation.recording());
            fake.clock += silentMs - 2600;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!dictation.recording(), kWaitMs);
    }

    // No recogniser set, or one that is not an executable file: nothing starts, and the start
    // says the recogniser is missing, not the microphone.
    void withoutRecognizerNothingStarts_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("none") << "";
        QTest::newRow("not executable") << TestEnv::fixture("voice");
        // A bare name is not accepted, although a file of that name is among the fixtures.
        QTest::newRow("relative") << "fake-recognizer";
    }
    void withoutRecognizerNothingStarts()
    {
        QFETCH(QString, program);
        FakeDictation fake;
        FakeDictation::setRecognizer(program);
        // A spy counts only what is emitted after its construction, so both come before the start.
        QSignalSpy missing(&Dictation::shared(), &Dictation::microphoneMissing);
        QSignalSpy noRecognizer(&Dictation::shared(), &Dictation::recognizerMissing);
        QVERIFY(!Dictation::shared().isAvailable());
        Dictation::shared().start("a", true, {}, [](const QString&) {});
        QVERIFY(!Dictation::shared().recording());
        QVERIFY(fake.recognizers.isEmpty());
        QCOMPARE(missing.size(), 0);
        QCOMPARE(noRecognizer.size(), 1);
    }

    // FakeDictation has set a valid recogniser, so the missing microphone is the only reason left
    // not to start.
    void noMicrophoneAsksForOne()
    {
        FakeDictation fake;
        fake.hasMicrophone = false;
        QSignalSpy missing(&Dictation::shared(), &Dictation::microphoneMissing);
        Dictation::shared().start("a", true, {}, [](const QString&) {});
        QCOMPARE(missing.size(), 1);
        QVERIFY(!Dictation::shared().recording());
    }
};

NUBRIK_TEST(DictationTests);
#include "DictationTests.moc"
