/*
 * Tests that Utf8Stream tells valid from invalid UTF-8 however its input is split. Both tests
 * build a byte string, let checked feed it in random pieces and compare the verdict, one with a
 * table of chosen forms, the other with Qt's own check. The generators have fixed seeds and go in
 * by reference, so a run repeats the cuts of the last one while each call continues the sequence.
 */
#include "TestRegistry.h"
#include "sessions/Utf8Stream.h"

#include <QByteArrayView>
#include <QTest>
#include <random>

namespace {
// Feeds `bytes` in pieces cut at random places.
bool checked(const QByteArray& bytes, std::mt19937& random)
{
    Utf8Stream check;
    qsizetype at = 0;
    while (at < bytes.size()) {
        // A piece holds 0 to 69 bytes and never reaches past the end. A zero feeds nothing and
        // leaves `at` in place, so an empty piece can fall inside a character.
        const qsizetype piece = std::min<qsizetype>(bytes.size() - at, qsizetype(random() % 70));
        check.feed(bytes.constData() + at, piece);
        at += piece;
    }
    return check.complete();
}
}

class Utf8StreamTests : public QObject {
    Q_OBJECT
private slots:
    // Every character form, at many offsets, fed in pieces cut at random places.
    void judgesEachForm_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ASCII") << QByteArray("abc") << true;
        QTest::newRow("umlaut") << QByteArray("Gr\303\274\303\237e") << true;
        QTest::newRow("euro") << QByteArray("\342\202\254") << true;
        QTest::newRow("emoji") << QByteArray("\360\237\230\200") << true;
        QTest::newRow("U+10FFFF") << QByteArray("\364\217\277\277") << true;
        QTest::newRow("noncharacter U+FFFF") << QByteArray("\357\277\277") << true;
        QTest::newRow("overlong slash") << QByteArray("\300\257") << false;
        // Octal 237 is one below 240, the lowest byte that may follow a lead of 340. The three
        // rows after it miss their limits by one too.
        QTest::newRow("overlong three bytes") << QByteArray("\340\237\277") << false;
        QTest::newRow("overlong four bytes") << QByteArray("\360\217\277\277") << false;
        QTest::newRow("surrogate") << QByteArray("\355\240\200") << false;
        QTest::newRow("beyond U+10FFFF") << QByteArray("\364\220\200\200") << false;
        QTest::newRow("F5") << QByteArray("\365\200\200\200") << false;
        QTest::newRow("lone continuation") << QByteArray("\200") << false;
        QTest::newRow("continuation too many") << QByteArray("\303\274\274") << false;
        QTest::newRow("cut short by ASCII") << QByteArray("\342\202x") << false;
        QTest::newRow("cut short at the end") << QByteArray("\342\202") << false;
        QTest::newRow("four-byte lead cut short") << QByteArray("\360\237\230") << false;
    }
    void judgesEachForm()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        std::mt19937 random(7);
        for (int offset = 0; offset < 40; ++offset) {
            // With nothing after it, a text cut short shows only in complete(); with letters after
            // it, a letter stands where a continuation byte belongs.
            for (const QByteArray& after : {QByteArray(), QByteArray(40, 'y')}) {
                const QByteArray bytes = QByteArray(offset, 'x') + text + after;
                QVERIFY2(checked(bytes, random) == valid, qPrintable(QString::number(offset)));
            }
        }
    }

    // Random mixtures of characters and stray bytes, judged as Qt's own check judges them.
    void agreesWithQtOnMixtures()
    {
        std::mt19937 random(20260317);
        const QList<QByteArray> parts{"a", "\n", "\303\274", "\342\202\254", "\360\237\230\200", "\200", "\303",
                                      "\355\240\200", "\364\220\200\200", "\300\257", "\377", "\357\277\277"};
        int valid = 0;
        for (int round = 0; round < 3000; ++round) {
            QByteArray bytes;
            const int length = int(random() % 200);
            // One piece in 40 comes from the whole list, the rest from its first five entries, all
            // valid. Half of the twelve are malformed alone, so about 28 in 100 mixtures of 100
            // pieces stay valid.
            for (int i = 0; i < length; ++i)
                bytes += random() % 40 == 0 ? parts[random() % parts.size()] : parts[random() % 5];
            const bool expected = QByteArrayView(bytes).isValidUtf8();
            valid += expected;
            QCOMPARE(checked(bytes, random), expected);
        }
        QVERIFY(valid > 300 && valid < 2700);  // both outcomes were tried often
    }
};

NUBRIK_TEST(Utf8StreamTests);
#include "Utf8StreamTests.moc"
