/*
 * Feeds single log lines to UsageLine::read and holds the result against two yardsticks: the same
 * bytes parsed by Qt's JSON parser and passed through UsageLine::fromJson, and values written out
 * by hand in each row. The first catches any difference between the two ways of reading; the
 * second is needed because both could agree on a wrong answer or both return nothing. The helpers
 * build lines by joining raw text, not through a JSON writer, so that rows can hold repeated
 * names, odd escapes and broken syntax.
 */
#include "TestRegistry.h"
#include "sessions/UsageLine.h"

#include <QJsonDocument>
#include <QTest>

namespace {
constexpr qint64 kNoon = 1772366400000;  // 2026-03-01T12:00:00.000Z

// A line around `message` (the text inside its braces) and more top-level members.
QByteArray line(const QByteArray& message, const QByteArray& more = "\"requestId\":\"r1\"")
{
    // An empty `more` drops the comma as well, so the line stays valid JSON without a requestId.
    return "{\"type\":\"assistant\",\"timestamp\":\"2026-03-01T12:00:00.000Z\",\"message\":{" + message + "}"
        + (more.isEmpty() ? "" : "," + more) + "}";
}

// The counters go inside the braces of usage, while text a row appends to the result lands beside
// usage, still within message. The content before it puts multi-byte characters ahead of the
// counters.
QByteArray usage(const QByteArray& counters)
{
    return "\"id\":\"m1\",\"content\":[{\"type\":\"text\",\"text\":\"Grüße\"}],\"usage\":{" + counters + "}";
}
}

class UsageLineTests : public QObject {
    Q_OBJECT
private slots:
    // Each line is read as Qt's JSON parser reads it, whether the quick pass takes it or not.
    void readsLikeQt_data()
    {
        // The expected key is the message id and the requestId joined by a colon, and empty when
        // both are absent.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("counted");
        QTest::addColumn<QString>("key");
        QTest::addColumn<qint64>("input");
        QTest::addColumn<qint64>("output");
        const auto counted = [](const char* name, const QByteArray& text, const char* key, qint64 input, qint64 output) {
            QTest::newRow(name) << text << true << QString(key) << input << output;
        };
        // The zeros and the empty key are only fillers for the columns: the test returns before
        // comparing them.
        const auto skipped = [](const char* name, const QByteArray& text) {
            QTest::newRow(name) << text << false << QString() << 0LL << 0LL;
        };
        const QByteArray plain = "\"input_tokens\":12,\"output_tokens\":3";
        const QByteArray noon = "{\"timestamp\":\"2026-03-01T12:00:00.000Z\",";
        counted("plain", line(usage(plain)), "m1:r1", 12, 3);
        counted("all four",
                line(usage("\"input_tokens\":1,\"output_tokens\":2,\"cache_read_input_tokens\":3,"
                           "\"cache_creation_input_tokens\":4")),
                "m1:r1", 1, 2);
        counted("blanks and CR", " \t" + line(usage(" \"input_tokens\" : 12 , \"output_tokens\":3 ")) + " \r", "m1:r1",
                12, 3);
        counted("no ids", line("\"usage\":{\"input_tokens\":5}", ""), "", 5, 0);
        // An id that is not a text counts as absent, but the requestId still makes a key, hence
        // the leading colon.
        counted("id not a text", line("\"id\":7,\"usage\":{\"input_tokens\":5}"), ":r1", 5, 0);
        counted("escaped id", line("\"id\":\"m\\\"1\",\"usage\":{\"input_tokens\":5}"), "m\"1:r1", 5, 0);
        counted("escaped name of usage", line("\"id\":\"m1\",\"\\u0075sage\":{\"input_tokens\":5}"), "m1:r1", 5, 0);
        counted("escapes elsewhere", line(usage(plain) + ",\"text\":\"a\\\"b\\\\c\\/\\n\\u00fc\\ud83d\\ude00\""), "m1:r1",
                12, 3);
        counted("repeated counter: the last", line(usage("\"input_tokens\":1,\"input_tokens\":2")), "m1:r1", 2, 0);
        // The second message replaces the first whole: its id and input are gone, not merged. As
        // it also takes the place of the requestId, the key is empty.
        counted("repeated message: the last", line(usage(plain), "\"message\":{\"usage\":{\"output_tokens\":9}}"), "", 0,
                9);
        // A number with a fractional part gives 0, while 2.0 is whole and gives 2.
        counted("fraction", line(usage("\"input_tokens\":5.5,\"output_tokens\":2.0")), "m1:r1", 0, 2);
        counted("exponent", line(usage("\"input_tokens\":1e3,\"output_tokens\":-4")), "m1:r1", 1000, -4);
        counted("beyond 64 bits", line(usage("\"input_tokens\":123456789012345678901234")), "m1:r1", 0, 0);
        // This is above 2^53, so a detour through a double would turn the final 678 into 680.
        counted("18 digits", line(usage("\"input_tokens\":123456789012345678")), "m1:r1", 123456789012345678, 0);
        counted("counter as text", line(usage("\"input_tokens\":\"9\",\"output_tokens\":null")), "m1:r1", 0, 0);
        counted("other numbers", line(usage(plain) + ",\"cost\":[-0.5,1E+2,0,1.25e-7,true,false,null]"), "m1:r1", 12, 3);
        counted("lenient escape elsewhere", line(usage(plain) + ",\"text\":\"\\x\""), "m1:r1", 12, 3);
        counted("tab inside a text", line(usage(plain) + ",\"text\":\"a\tb\""), "m1:r1", 12, 3);
        counted("byte order mark", "\357\273\277" + line(usage(plain)), "m1:r1", 12, 3);
        counted("deeply nested", line(usage(plain) + ",\"deep\":" + QByteArray(100, '[') + QByteArray(100, ']')), "m1:r1",
                12, 3);
        // The bad number lies outside the counters, yet the whole line is dropped, because Qt's
        // parser rejects the document.
        skipped("huge number elsewhere", line(usage(plain) + ",\"cost\":1e999"));
        skipped("leading zero elsewhere", line(usage(plain) + ",\"cost\":01"));
        skipped("usage not an object", line("\"id\":\"m1\",\"usage\":[1]"));
        // The word usage does occur in this line, but as a value, so finding the word alone must
        // not count it.
        skipped("message not an object", noon + "\"message\":\"usage\"}");
        skipped("usage at the top", noon + "\"message\":{},\"usage\":{}}");
        skipped("no timestamp", "{\"message\":{\"usage\":{\"input_tokens\":1}}}");
        skipped("timestamp without fraction",
                "{\"timestamp\":\"2026-03-01T12:00:00Z\",\"message\":{\"usage\":{\"input_tokens\":1}}}");
        skipped("trailing comma", line(usage(plain + ",")));
        // Takes away the outermost closing brace.
        skipped("cut off", line(usage(plain)).chopped(1));
        skipped("garbage after", line(usage(plain)) + "x");
        skipped("an array", "[" + line(usage(plain)) + "]");
    }
    void readsLikeQt()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, counted);
        QFETCH(QString, key);
        QFETCH(qint64, input);
        QFETCH(qint64, output);
        const std::optional<UsageLine> read = UsageLine::read(text);
        // Text that Qt cannot parse, or whose top level is an array, gives an empty object here,
        // which must match a read that returns nothing.
        QCOMPARE(read, UsageLine::fromJson(QJsonDocument::fromJson(text).object()));
        QCOMPARE(read.has_value(), counted);
        // Without a value in `read`, the dereferences below would be undefined.
        if (!counted)
            return;
        QCOMPARE(QString::fromStdString(read->key), key);
        QCOMPARE(read->input, input);
        QCOMPARE(read->output, output);
    }

    void timestampsWithZones_data()
    {
        QTest::addColumn<QByteArray>("stamp");
        QTest::addColumn<qint64>("at");  // nothing: -1
        QTest::newRow("UTC") << QByteArray("2026-03-01T12:00:00.000Z") << kNoon;
        // The digits are a decimal fraction: .5 is 500 ms, not 5.
        QTest::newRow("one digit of fraction") << QByteArray("2026-03-01T12:00:00.5Z") << kNoon + 500;
        // Digits past the third are cut off, leaving 123 ms.
        QTest::newRow("nine digits") << QByteArray("2026-03-01T12:00:00.123456789Z") << kNoon + 123;
        // The offset is subtracted: 13:30 less 1:30 is 12:00 UTC. In the next row 7:00 plus 5:00
        // gives the same instant.
        QTest::newRow("east") << QByteArray("2026-03-01T13:30:00.000+01:30") << kNoon;
        QTest::newRow("west") << QByteArray("2026-03-01T07:00:00.000-05:00") << kNoon;
        QTest::newRow("no fraction") << QByteArray("2026-03-01T12:00:00Z") << -1LL;
        QTest::newRow("no zone") << QByteArray("2026-03-01T12:00:00.000") << -1LL;
        QTest::newRow("February 30") << QByteArray("2026-02-30T12:00:00.000Z") << -1LL;
        QTest::newRow("umlaut") << QByteArray("2026-03-01T12:00:00.000Ü") << -1LL;
        QTest::newRow("escaped") << QByteArray("2026-03-01T12:00:00.000\\u005a") << kNoon;
    }
    void timestampsWithZones()
    {
        QFETCH(QByteArray, stamp);
        QFETCH(qint64, at);
        // An empty usage object is enough for a line to be read, so only the timestamp decides the
        // outcome.
        const QByteArray text = "{\"timestamp\":\"" + stamp + "\",\"message\":{\"usage\":{}}}";
        const std::optional<UsageLine> read = UsageLine::read(text);
        QCOMPARE(read, UsageLine::fromJson(QJsonDocument::fromJson(text).object()));
        QCOMPARE(read ? read->at : -1, at);
    }
};

NUBRIK_TEST(UsageLineTests);
#include "UsageLineTests.moc"
