/*
 * Pins down the exact bytes the JSON writer produces and how strict the reader is about fields.
 * The writer tests turn a Qt value and two switches into bytes and compare them whole, so a change
 * in spacing, key order or escaping fails. The reader tests ask for fields by name and type, and a
 * NubrikError is how the reader refuses them.
 */
#include "TestRegistry.h"
#include "core/JsonReader.h"
#include "core/JsonWriter.h"

#include <QJsonArray>
#include <QTest>

class JsonTests : public QObject {
    Q_OBJECT
private slots:
    void writerForms_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("indented");
        QTest::addColumn<bool>("escapeSlash");
        QTest::addColumn<QByteArray>("expected");
        // Keys come out by byte value, which puts capitals first: Z is 0x5A, a is 0x61 and b is
        // 0x62, whatever order they were added in.
        QJsonObject o{{"b", 1}, {"a", "x/y"}, {"Z", true}};
        QTest::newRow("compact sorted, slash kept") << QJsonValue(o) << false << false << QByteArray(R"({"Z":true,"a":"x/y","b":1})");
        QTest::newRow("slash escaped") << QJsonValue("a/b") << false << true << QByteArray(R"("a\/b")");
        // Indented form uses two blanks per level and a blank on both sides of the colon, and has
        // no newline at the end.
        QTest::newRow("indented") << QJsonValue(QJsonObject{{"k", QJsonArray{1, 2}}}) << true << true
                                  << QByteArray("{\n  \"k\" : [\n    1,\n    2\n  ]\n}");
        QTest::newRow("integral double") << QJsonValue(3.0) << false << false << QByteArray("3");
        QTest::newRow("fraction") << QJsonValue(0.25) << false << false << QByteArray("0.25");
        // This is 2 to the power of 53, and it has to appear in full digits, not with an exponent.
        QTest::newRow("big integer") << QJsonValue(qint64(1) << 53) << false << false << QByteArray("9007199254740992");
        // Letters beyond ASCII stay as raw UTF-8, here two bytes for ä. Quote and newline get
        // their short escapes, and other control characters the four-digit form.
        QTest::newRow("control and unicode") << QJsonValue(QString::fromUtf8("ä\"\n\x01")) << false << false
                                             << QByteArray("\"\xc3\xa4\\\"\\n\\u0001\"");
        QTest::newRow("empty containers") << QJsonValue(QJsonObject{{"a", QJsonArray()}, {"b", QJsonObject()}}) << false << false
                                          << QByteArray(R"({"a":[],"b":{}})");
        // Byte order, not UTF-16 order: U+FF21 sorts before U+1F600.
        QTest::newRow("byte order of keys") << QJsonValue(QJsonObject{{QString::fromUtf8("😀"), 1}, {QString::fromUtf8("Ａ"), 2}})
                                            << false << false << QByteArray("{\"\xef\xbc\xa1\":2,\"\xf0\x9f\x98\x80\":1}");
    }
    void writerForms()
    {
        QFETCH(QJsonValue, value);
        QFETCH(bool, indented);
        QFETCH(bool, escapeSlash);
        QFETCH(QByteArray, expected);
        // The braces fill the options by position, so indented has to come before escapeSlash.
        QCOMPARE(JsonWriter::write(value, {indented, escapeSlash}), expected);
    }

    void readerStrictness_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::newRow("all present") << QByteArray(R"({"s":"x","b":true,"n":2})") << true;
        // For an optional field, null counts the same as a missing one. The row above leaves the
        // field out altogether and must pass too.
        QTest::newRow("optional null") << QByteArray(R"({"s":"x","b":false,"n":2,"o":null})") << true;
        QTest::newRow("missing required") << QByteArray(R"({"s":"x","n":2})") << false;
        QTest::newRow("null required") << QByteArray(R"({"s":null,"b":true,"n":2})") << false;
        QTest::newRow("mistyped required") << QByteArray(R"({"s":1,"b":true,"n":2})") << false;
        // Optional does not mean lenient: a value that is present with the wrong type is still
        // refused.
        QTest::newRow("mistyped optional") << QByteArray(R"({"s":"x","b":true,"n":2,"o":5})") << false;
        QTest::newRow("fractional integer") << QByteArray(R"({"s":"x","b":true,"n":2.5})") << false;
        QTest::newRow("not an object") << QByteArray("[1]") << false;
        QTest::newRow("broken") << QByteArray("{") << false;
    }
    void readerStrictness()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        // Set to true after the last read, so a throw from parsing or from any of the four fields
        // leaves it false. Another kind of exception is not caught here and fails the test.
        bool decoded = false;
        try {
            JsonReader r(JsonReader::parseObject(json));
            r.string("s");
            r.boolean("b");
            r.integer("n");
            r.optString("o");
            decoded = true;
        } catch (const NubrikError&) {
        }
        QCOMPARE(decoded, ok);
    }

    void readerDatesAndUuids()
    {
        JsonReader r(QJsonObject{{"d", "2026-03-01T09:15:00Z"}, {"f", "2026-03-01T09:15:00.250Z"},
                                 {"u", "3f2a9c1e-0000-4000-8000-00000000000a"}, {"x", "{3f2a9c1e-0000-4000-8000-00000000000a}"}});
        QCOMPARE(r.date("d").toSecsSinceEpoch(), QDateTime(QDate(2026, 3, 1), QTime(9, 15), Qt::UTC).toSecsSinceEpoch());
        // A fraction of a second is refused, although the same instant without it is accepted for
        // the other key.
        QVERIFY_THROWS_EXCEPTION(NubrikError, r.date("f"));
        QCOMPARE(r.uuid("u").toString(QUuid::WithoutBraces), QStringLiteral("3f2a9c1e-0000-4000-8000-00000000000a"));
        // QUuid itself can read the form with braces, so refusing it is a rule of the reader.
        QVERIFY_THROWS_EXCEPTION(NubrikError, r.uuid("x"));
    }
};

NUBRIK_TEST(JsonTests);
#include "JsonTests.moc"
