/*
 * Checks that a user's JSON file can be read, edited and written back with everything the edit did
 * not touch left in its own spelling. JsonTree holds a parsed file with its key order and number
 * texts, and JsonWriter prints such a tree or merges an edit into the old bytes. The edit arrives
 * as a Qt value, which has lost key order and spelling, so the old bytes are the sole source for
 * both. When the old bytes cannot be kept faithfully, rewrite gives back nothing.
 */
#include "TestRegistry.h"
#include "core/JsonTree.h"
#include "core/JsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {
// The second switch is off in both sets, so slashes the writer prints itself are not escaped.
constexpr JsonWriter::Options kCompact{false, false};
constexpr JsonWriter::Options kIndented{true, false};

// Any JSON value as Qt's types read it.
QJsonValue parsed(const QByteArray& json)
{
    // The brackets let a bare scalar such as a string be read as well, by making it the first
    // element of an array.
    return QJsonDocument::fromJson("[" + json + "]").array().first();
}
}

// Users' JSON files edited without losing their key order or the text of their numbers.
class JsonTreeTests : public QObject {
    Q_OBJECT
private slots:
    void treesWriteBackAsRead_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("unsorted keys") << QByteArray(R"({"z":1,"a":2,"m":{"y":true,"b":null}})");
        // A double would spoil these: the first has more digits than it can hold, 1.50 would
        // become 1.5 and 1e2 would become 100.
        QTest::newRow("numbers as written") << QByteArray(R"([12345678901234567890,1.50,1e2,-0,0.1,-3E-7])");
        QTest::newRow("escapes") << QByteArray("{\"t\":\"a\\\"b\\\\c\\nd\\u0001/e\",\"ü\":\"😀\"}");
        QTest::newRow("empty containers") << QByteArray(R"({"a":[],"b":{},"c":[[]]})");
        QTest::newRow("scalar") << QByteArray(R"("nur Text")");
    }
    void treesWriteBackAsRead()
    {
        QFETCH(QByteArray, json);
        const auto tree = JsonTree::parse(json);
        QVERIFY(tree);
        QCOMPARE(JsonWriter::write(*tree, kCompact), json);
        // Besides the text, the values must agree with Qt's own reading, so a tree that merely
        // echoed its input would not pass.
        QCOMPARE(tree->toJson(), parsed(json));
    }

    void parseRefusesWhatIsNotJson_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        int row = 0;
        // The rows cover trailing commas, malformed numbers, unquoted keys, a second value after
        // the first, raw newlines and bad escapes in strings, and broken UTF-8. In the last of
        // these, 0xC3 asks for a continuation byte and 0x28 is none. Empty input is refused here,
        // whereas rewrite accepts a blank file.
        for (const char* bad : {"", "{", R"({"a":1,})", "[1,]", "01", "1.", ".5", "+1", "1e", "tru", R"({"a" 1})",
                                R"({a:1})", "[1] [2]", "\"a\nb\"", "\"\\x\"", "\"\\u12\"", "\"a", "\xff", "\"\xc3\x28\"", "NaN"})
            QTest::addRow("%d", ++row) << QByteArray(bad);
        // The brackets balance, so depth is the one reason to refuse. The parser has to give up in
        // time instead of recursing until the stack runs out.
        QTest::newRow("too deep") << QByteArray(100000, '[') + QByteArray(100000, ']');
    }
    void parseRefusesWhatIsNotJson()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!JsonTree::parse(bytes));
    }

    // What an edit leaves keeps its form; what it adds follows sorted, in the writer's form.
    void rewriteKeepsTheFilesForm_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("edited");   // the edit, as Qt's types would write it
        QTest::addColumn<QByteArray>("written");
        // Old and new are compared by value: 1.50 equals 1.5 and key order does not matter, so the
        // old bytes come back.
        QTest::newRow("nothing changed") << QByteArray(R"({"z":12345678901234567890,"a":1.50})")
                                         << QByteArray(R"({"a":1.5,"z":12345678901234567890})")
                                         << QByteArray(R"({"z":12345678901234567890,"a":1.50})");
        // With no difference in value the whole file is returned, with its tabs, escapes and last
        // newline, even though compact output was asked for.
        QTest::newRow("nothing changed, spaced") << QByteArray("{\n\t\"z\" : [ 1.50 , \"\\u00e9\\/\" ]\n}\n")
                                                 << QByteArray(R"({"z":[1.5,"é/"]})")
                                                 << QByteArray("{\n\t\"z\" : [ 1.50 , \"\\u00e9\\/\" ]\n}\n");
        // Here y goes, z and x keep their old order, and the new b and c follow in sorted order
        // although the edit named c first.
        QTest::newRow("member added and removed") << QByteArray(R"({"z":1,"y":2,"x":3})")
                                                  << QByteArray(R"({"c":4,"b":5,"x":3,"z":1})")
                                                  << QByteArray(R"({"z":1,"x":3,"b":5,"c":4})");
        QTest::newRow("value changed") << QByteArray(R"({"z":1e2,"a":2})") << QByteArray(R"({"a":3,"z":100})")
                                       << QByteArray(R"({"z":1e2,"a":3})");
        // Removing one entry deep inside must not disturb its neighbours: 1.0 keeps its fraction,
        // and 9007199254740993, one more than 2 to the power of 53, keeps a last digit that a
        // double cannot hold.
        QTest::newRow("group lost an entry")
            << QByteArray(R"({"hooks":[{"matcher":"","hooks":[{"t":1.0},{"nb":1}]},{"z":9007199254740993}]})")
            << QByteArray(R"({"hooks":[{"hooks":[{"t":1}],"matcher":""},{"z":9007199254740993}]})")
            << QByteArray(R"({"hooks":[{"matcher":"","hooks":[{"t":1.0}]},{"z":9007199254740993}]})");
        QTest::newRow("element added to a list") << QByteArray(R"([{"b":1,"a":2}])")
                                                 << QByteArray(R"([{"a":2,"b":1},{"d":1,"c":2}])")
                                                 << QByteArray(R"([{"b":1,"a":2},{"c":2,"d":1}])");
        // A blank file has no form to keep, so the edit is written in the writer's own sorted form
        // and the old blanks are dropped.
        QTest::newRow("empty file before") << QByteArray(" \n") << QByteArray(R"({"b":1,"a":2})")
                                           << QByteArray(R"({"a":2,"b":1})");
        // Hostile files: the mark stays, untouched values and kept keys keep their bytes.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{\"b\":12345678901234567890,\"a\":1}")
                                         << QByteArray(R"({"a":1,"b":12345678901234567890,"c":true})")
                                         << QByteArray("\xEF\xBB\xBF{\"b\":12345678901234567890,\"a\":1,\"c\":true}");
        // Half of a surrogate pair has no valid UTF-8 form, so the value survives just because its
        // original escape is copied.
        QTest::newRow("lone surrogate") << QByteArray(R"({"s":"\ud800","n":1})") << QByteArray(R"({"n":2,"s":"\ud800"})")
                                        << QByteArray(R"({"s":"\ud800","n":2})");
        // Keys are matched by their decoded text but written in their old spelling, so the key
        // with the escaped slash is recognised as the one without it.
        QTest::newRow("escaped letter and slash") << QByteArray(R"({"p":"\u00e9\/","k\u00e9\/":[1]})")
                                                  << QByteArray(R"({"k\u00e9/":[1],"p":"\u00e9/","z":0})")
                                                  << QByteArray(R"({"p":"\u00e9\/","k\u00e9\/":[1],"z":0})");
        // Of two equal keys the last one counts as the value. It is still 2 after the edit, so
        // both members stay.
        QTest::newRow("key twice, untouched") << QByteArray(R"({"a":1,"a":2,"b":1})") << QByteArray(R"({"a":2,"b":3})")
                                              << QByteArray(R"({"a":1,"a":2,"b":3})");
        // Once the value does change, the doubled key shrinks to one member, which stands where
        // the last one stood: after b, not before it.
        QTest::newRow("key twice, edited") << QByteArray(R"({"a":1,"b":0,"a":2})") << QByteArray(R"({"a":5,"b":0})")
                                           << QByteArray(R"({"b":0,"a":5})");
    }
    void rewriteKeepsTheFilesForm()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, edited);
        QFETCH(QByteArray, written);
        // The fallback text matches no expected row, so a refusal fails the comparison and is
        // readable in the failure message.
        QCOMPARE(JsonWriter::rewrite(before, parsed(edited), kCompact).value_or("(abgelehnt)"), written);
    }

    // A file the exact reader cannot take whole, though Qt may read it, is never rewritten.
    void rewriteRefusesWhatItCannotKeep_data()
    {
        QTest::addColumn<QByteArray>("before");
        // With the object around it this is 601 levels deep, and it is refused. A file of 511
        // levels is accepted further down, so the cut-off lies between the two.
        QTest::newRow("nested 600 deep") << "{\"a\":" + QByteArray(600, '[') + QByteArray(600, ']') + "}";
        QTest::newRow("not JSON") << QByteArray("{kaputt");
        QTest::newRow("not UTF-8 in a string") << QByteArray("{\"a\":\"\xff\"}");
        // A leading byte-order mark is tolerated, but the text behind it must still be valid JSON.
        QTest::newRow("mark before no JSON") << QByteArray("\xEF\xBB\xBF{kaputt");
    }
    void rewriteRefusesWhatItCannotKeep()
    {
        QFETCH(QByteArray, before);
        QVERIFY(!JsonWriter::rewrite(before, parsed(R"({"b":1})"), kCompact));
    }

    // What an edit does not touch keeps its bytes, containers of any depth included; only the
    // containers it changed are laid out anew around them.
    void untouchedContainersKeepTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("edited");
        QTest::addColumn<QByteArray>("written");
        // Changing a lays out the outer object anew, yet the list inside is copied with its line
        // break and uneven blanks.
        QTest::newRow("spaced list beside an edit") << QByteArray("{\"a\": 1, \"l\": [ 1.0 ,\n 2 ]}")
                                                    << QByteArray(R"({"a":2,"l":[1,2]})")
                                                    << QByteArray("{\n  \"a\" : 2,\n  \"l\" : [ 1.0 ,\n 2 ]\n}");
        // With the object that holds it, this makes 511 levels, which must still be accepted.
        const QByteArray deep = QByteArray(510, '[') + QByteArray(510, ']');
        QTest::newRow("list 510 deep") << R"({"a":1,"tief":)" + deep + "}" << R"({"a":2,"tief":)" + deep + "}"
                                       << "{\n  \"a\" : 2,\n  \"tief\" : " + deep + "\n}";
        // Each bracket gets a blank beside it, which the writer would not print itself, so a deep
        // list that was laid out again instead of copied would show.
        const QByteArray spacedDeep = QByteArray(300, '[').replace("[", "[ ") + "{\"z\" : 1, \"y\" : {}}"
                                      + QByteArray(300, ']').replace("]", " ]");
        QTest::newRow("spaced deep list under a new key")
            << R"({"tief": )" + spacedDeep + "}" << R"({"neu":true,"tief":)" + spacedDeep + "}"
            << "{\n  \"tief\" : " + spacedDeep + ",\n  \"neu\" : true\n}";
        // Bytes are kept for the item itself, not for the blanks around it: the object moves to
        // its new indentation while its inner spacing stays.
        QTest::newRow("kept item of an edited list") << QByteArray(R"({"l":[ {"x" : 1.0} , 2 ]})")
                                                     << QByteArray(R"({"l":[{"x":1},3]})")
                                                     << QByteArray("{\n  \"l\" : [\n    {\"x\" : 1.0},\n    3\n  ]\n}");
        // Both objects are laid out anew, since a change inside o also changes the one holding it.
        // The empty list keeps its inner blank, where the writer would print none.
        QTest::newRow("kept member of an edited object") << QByteArray("{\"o\":{\"k\" : [ ], \"n\":1}}")
                                                         << QByteArray(R"({"o":{"k":[],"n":2}})")
                                                         << QByteArray("{\n  \"o\" : {\n    \"k\" : [ ],\n    \"n\" : 2\n  }\n}");
        // Since o has the same value before and after, its doubled key is copied as it was,
        // although the object around it is laid out anew.
        QTest::newRow("key twice inside a kept object") << QByteArray(R"({"o":{"d":1,"d":2},"n":1})")
                                                        << QByteArray(R"({"n":2,"o":{"d":2}})")
                                                        << QByteArray("{\n  \"o\" : {\"d\":1,\"d\":2},\n  \"n\" : 2\n}");
    }
    void untouchedContainersKeepTheirBytes()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, edited);
        QFETCH(QByteArray, written);
        QCOMPARE(JsonWriter::rewrite(before, parsed(edited), kIndented).value_or("(abgelehnt)"), written);
    }

    void indentedTreesLookLikeTheWritersFiles()
    {
        // Indented output of a tree keeps the order of the file, so b stays before a, where the
        // writer would sort a Qt object.
        const QByteArray json = R"({"b":[1,{"c":"/x"}],"a":{}})";
        QCOMPARE(JsonWriter::write(*JsonTree::parse(json), kIndented),
                 QByteArray("{\n  \"b\" : [\n    1,\n    {\n      \"c\" : \"/x\"\n    }\n  ],\n  \"a\" : {}\n}"));
    }
};

NUBRIK_TEST(JsonTreeTests);
#include "JsonTreeTests.moc"
