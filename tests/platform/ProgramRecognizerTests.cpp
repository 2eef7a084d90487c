/*
 * Runs ProgramRecognizer against a fake program and records its signals with spies. Environment
 * variables steer the fake; a child process gets its environment when it starts, so each test sets
 * them before start(). The spies are attached before start() too, so that no early signal is
 * missed.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "platform/ProgramRecognizer.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// An upper bound only: the waits return as soon as their condition holds.
constexpr int kWaitMs = 10000;
}

// The recogniser program's protocol against the scripted fake in tests/fixtures/bin: its lines
// are partial texts, its clean exit gives the final one, and the audio reaches its input.
class ProgramRecognizerTests : public QObject {
    Q_OBJECT

    static QString program() { return TestEnv::fixture("bin/fake-recognizer"); }

private slots:
    void init()
    {
        // The environment belongs to the whole test process, so a value left by one test would
        // steer the next one's program. This runs before each test function and each data row.
        for (const char* name : {"FAKE_RECOGNIZER_LINES", "FAKE_RECOGNIZER_FINAL", "FAKE_RECOGNIZER_AUDIO",
                                 "FAKE_RECOGNIZER_HANG", "FAKE_RECOGNIZER_STATUS"})
            qunsetenv(name);
    }

    void linesBecomePartialAndFinalText()
    {
        const QString audioFile = TestEnv::home() + "/audio.raw";
        // The third text repeats the second, yet two partial signals are expected: an unchanged
        // text is not announced again.
        qputenv("FAKE_RECOGNIZER_LINES", "Baue|Baue eine|Baue eine");
        qputenv("FAKE_RECOGNIZER_FINAL", "Baue eine Seite.");
        qputenv("FAKE_RECOGNIZER_AUDIO", audioFile.toUtf8());
        ProgramRecognizer recognizer(program());
        QSignalSpy partial(&recognizer, &Recognizer::partialText);
        QSignalSpy final(&recognizer, &Recognizer::finalText);
        QSignalSpy failed(&recognizer, &Recognizer::failed);
        recognizer.start();
        QTRY_COMPARE_WITH_TIMEOUT(partial.size(), 2, kWaitMs);
        QCOMPARE(partial.at(0).at(0).toString(), QString("Baue"));
        QCOMPARE(partial.at(1).at(0).toString(), QString("Baue eine"));
        // Two different fillings make a lost or swapped block show up in the comparison of the
        // 6400 bytes below.
        recognizer.appendAudio(QByteArray(3200, 'a'));
        recognizer.appendAudio(QByteArray(3200, 'b'));
        recognizer.endAudio();
        QTRY_COMPARE_WITH_TIMEOUT(final.size(), 1, kWaitMs);
        QCOMPARE(final.at(0).at(0).toString(), QString("Baue eine Seite."));
        QCOMPARE(failed.size(), 0);
        QCOMPARE(TestEnv::readBytes(audioFile), QByteArray(3200, 'a') + QByteArray(3200, 'b'));
    }

    void failuresAreReported_data()
    {
        QTest::addColumn<QString>("path");
        // The status travels as a column because init() runs after the data function and would
        // clear a variable set there.
        QTest::addColumn<QByteArray>("status");
        QTest::newRow("exit status") << program() << QByteArray("3");
        QTest::newRow("missing program") << TestEnv::home() + "/gibt-es-nicht" << QByteArray();
    }
    void failuresAreReported()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, status);
        qputenv("FAKE_RECOGNIZER_STATUS", status);
        ProgramRecognizer recognizer(path);
        QSignalSpy final(&recognizer, &Recognizer::finalText);
        QSignalSpy failed(&recognizer, &Recognizer::failed);
        recognizer.start();
        // Called without returning to the event loop after start(), so the end of the audio may
        // come before the outcome of the launch is known; one failure must still be reported.
        recognizer.endAudio();
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, kWaitMs);
        QCOMPARE(final.size(), 0);
    }

    // A recogniser that hangs is cancelled without waiting for it, and says nothing more.
    void cancelEndsAHangingProgram()
    {
        qputenv("FAKE_RECOGNIZER_HANG", "1");
        // Held by pointer so that it can be destroyed before the check. The spies keep their
        // records, so signals sent during cancel() or destruction count as well.
        auto recognizer = std::make_unique<ProgramRecognizer>(program());
        QSignalSpy final(recognizer.get(), &Recognizer::finalText);
        QSignalSpy failed(recognizer.get(), &Recognizer::failed);
        recognizer->start();
        recognizer->endAudio();
        // Keeps the event loop running so that the program can start and cancel() meets it
        // hanging.
        QTest::qWait(300);
        recognizer->cancel();
        recognizer.reset();
        QCOMPARE(final.size() + failed.size(), 0);
    }
};

NUBRIK_TEST(ProgramRecognizerTests);
#include "ProgramRecognizerTests.moc"
