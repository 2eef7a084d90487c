#include "FileSizeLimit.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/SerialWriter.h"

#include <QMutex>
#include <QTest>
#include <QThread>
#include <semaphore>

namespace {
// What the writer did, in order: the encodes it ran and the answers it gave.
struct Journal {
    QMutex lock;
    QStringList encoded;
    QStringList answers;

    SerialWriter::Encode encode(const QString& text)
    {
        return [this, text] {
            QMutexLocker guard(&lock);
            encoded.append(text);
            return text.toUtf8();
        };
    }
    SerialWriter::Done done(const QString& text, QThread* expected)
    {
        return [this, text, expected](const QString& error) {
            QVERIFY(QThread::currentThread() == expected);
            answers.append(error.isEmpty() ? text : text + ": " + error);
        };
    }
};
}

class SerialWriterTests : public QObject {
    Q_OBJECT
private slots:
    void init() { TestEnv::freshHome(); }

    // Writes asked for while the thread is busy: per file only the newest, files in the order
    // their first waiting write was asked for, answers only for writes that were made.
    void newestWinsAndOrderIsKept()
    {
        SerialWriter writer;
        Journal journal;
        const QString a = TestEnv::home() + "/a.json";
        const QString b = TestEnv::home() + "/b.json";
        std::binary_semaphore started{0};
        std::binary_semaphore release{0};
        writer.write(a, [&] {
            started.release();
            release.acquire();
            return QByteArray("a1");
        });
        started.acquire();
        writer.write(b, journal.encode("b1"), this, journal.done("b1", thread()));
        writer.write(a, journal.encode("a2"), this, journal.done("a2", thread()));
        writer.write(b, journal.encode("b2"), this, journal.done("b2", thread()));
        writer.write(a, journal.encode("a3"), this, journal.done("a3", thread()));
        release.release();
        writer.flush();

        QCOMPARE(TestEnv::readBytes(a), QByteArray("a3"));
        QCOMPARE(TestEnv::readBytes(b), QByteArray("b2"));
        QCOMPARE(journal.encoded, (QStringList{"b2", "a3"}));
        QTRY_COMPARE_WITH_TIMEOUT(journal.answers, (QStringList{"b2", "a3"}), 10000);
    }

    void failureIsAnsweredAndLaterWritesGoOn()
    {
        SerialWriter writer;
        Journal journal;
        TestEnv::writeFile(TestEnv::home() + "/datei", "x");
        const QString inFile = TestEnv::home() + "/datei/kind.json";
        const QString fine = TestEnv::home() + "/gut.json";
        writer.write(inFile, journal.encode("kaputt"), this, journal.done("kaputt", thread()));
        writer.write(fine, journal.encode("gut"), this, journal.done("gut", thread()), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        writer.flush();

        QTRY_COMPARE_WITH_TIMEOUT(journal.answers.size(), 2, 10000);
        QVERIFY(journal.answers[0].startsWith("kaputt: " + inFile + " konnte nicht geschrieben werden"));
        QCOMPARE(journal.answers[1], QString("gut"));
        QCOMPARE(TestEnv::mode(fine), 0600);
    }

    // A write of a chain asked for after one that failed holds what that one held: it is
    // refused with the same reason and never made, even once the disk would take it, until
    // the owner reopens the chain.
    void chainRefusesWritesAfterAFailureUntilReopened()
    {
        SerialWriter writer;
        Journal journal;
        const auto chain = std::make_shared<SerialWriter::Chain>();
        const QString path = TestEnv::home() + "/kette.json";
        TestEnv::writeFile(path, "alt");
        const auto write = [&](const QString& text) {
            writer.write(path, journal.encode(text), this, journal.done(text, thread()), std::nullopt, chain);
            writer.flush();
        };
        {
            FileSizeLimit full(3);
            write("eins");
        }
        write("zwei");
        QCOMPARE(TestEnv::readBytes(path), QByteArray("alt"));
        chain->reopen();
        write("drei");

        QCOMPARE(TestEnv::readBytes(path), QByteArray("drei"));
        QCOMPARE(journal.encoded, (QStringList{"eins", "drei"}));
        QTRY_COMPARE_WITH_TIMEOUT(journal.answers.size(), 3, 10000);
        const QString reason = journal.answers[0].section(": ", 1);
        QVERIFY2(reason.startsWith(path + " konnte nicht geschrieben werden"), qPrintable(reason));
        QCOMPARE(journal.answers.mid(1), (QStringList{"zwei: " + reason, "drei"}));
    }

    // Nothing asked for is lost when the writer goes away.
    void destroyingWritesWhatWaits()
    {
        const QString path = TestEnv::home() + "/spaet.json";
        {
            SerialWriter writer;
            for (int i = 0; i < 50; ++i)
                writer.write(path, [i] { return QByteArray::number(i); });
        }
        QCOMPARE(TestEnv::readBytes(path), QByteArray("49"));
    }
};

NUBRIK_TEST(SerialWriterTests);
#include "SerialWriterTests.moc"
