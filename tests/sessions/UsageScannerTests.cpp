/*
 * Writes session logs into a fresh home, runs UsageScanner::scan over the last few days and
 * compares the whole list of daily totals, oldest first. Expected days and log timestamps are both
 * derived from the current date and the local time zone, so they shift together. Entries that must
 * be left out mostly carry 1000 input tokens, which makes a wrong inclusion stand out in the sum.
 * The later tests place lines and characters around the borders of read chunks and of the pieces a
 * large log is split into.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/JsonWriter.h"
#include "sessions/UsageScanner.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <ctime>

namespace {
QString logs()
{
    return TestEnv::home() + "/.claude/projects";
}

QJsonObject usage(qint64 input, qint64 output, qint64 cacheRead, qint64 cacheWrite)
{
    return QJsonObject{{"input_tokens", input},
                       {"output_tokens", output},
                       {"cache_read_input_tokens", cacheRead},
                       {"cache_creation_input_tokens", cacheWrite}};
}

// The Z in the format is plain text and converts nothing, so the time has to be in UTC before it
// is formatted.
QString timestamp(const QDateTime& when)
{
    return when.toUTC().toString("yyyy-MM-ddTHH:mm:ss.zzzZ");
}

// One assistant line of a session log as Claude Code writes it.
QByteArray entry(const QString& when, const QString& id, const QString& requestId, const QJsonValue& counts)
{
    // An empty id or requestId leaves the member out altogether instead of writing an empty text.
    QJsonObject message{{"role", "assistant"}, {"model", "claude-opus-4"}, {"usage", counts}};
    if (!id.isEmpty())
        message["id"] = id;
    QJsonObject line{{"type", "assistant"}, {"timestamp", when}, {"message", message}};
    if (!requestId.isEmpty())
        line["requestId"] = requestId;
    return JsonWriter::compact(line);
}

void writeLog(const QString& relative, const QList<QByteArray>& lines, int daysOld = 0)
{
    const QString path = logs() + "/" + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Each element gets a line feed, the last one too. A test that needs a file without a final
    // line feed has to append to it afterwards.
    for (const QByteArray& line : lines)
        file.write(line + "\n");
    file.close();
    // The time is set after the content has been written and closed, since a later write would
    // renew it. ReadWrite keeps the content, where WriteOnly alone would truncate it.
    if (daysOld > 0) {
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-daysOld), QFileDevice::FileModificationTime));
    }
}

DayUsage day(int daysAgo, qint64 input = 0, qint64 output = 0, qint64 cacheRead = 0, qint64 cacheWrite = 0,
             qint64 messages = 0)
{
    // Takes the first moment of the local day, which need not be 00:00 where a clock change skips
    // midnight.
    return DayUsage{QDate::currentDate().addDays(-daysAgo).startOfDay(), input, output, cacheRead, cacheWrite,
                    messages};
}

// Today at a local time of day, as a UTC timestamp with milliseconds.
QString todayAt(int hour, int minute, int daysAgo = 0)
{
    return timestamp(QDateTime(QDate::currentDate().addDays(-daysAgo), QTime(hour, minute)));
}

void setTimeZone(const QByteArray& zone)
{
    // A null array means the variable was not set and removes it; an empty one that is not null
    // sets it to an empty value.
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    // Makes the C library read TZ again; changing the environment alone need not affect its local
    // time.
    tzset();
}
}

class UsageScannerTests : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row, so no log carries over into
    // the next row.
    void init() { TestEnv::freshHome(); }

    void oneRecordPerDayOldestFirstEvenWithoutLogs()
    {
        // Days without usage still get a record with zeros, both when the log folder is missing
        // and when it is empty.
        const QList<DayUsage> week{day(6), day(5), day(4), day(3), day(2), day(1), day(0)};
        QCOMPARE(UsageScanner::scan(7), week);
        QDir().mkpath(logs());
        QCOMPARE(UsageScanner::scan(7), week);
        QCOMPARE(UsageScanner::scan(0), QList<DayUsage>());
    }

    // Today's input is 10 from m1, 100 from its other request and 1 from each of the two entries
    // without ids: 112. Output is 20 + 7 = 27. The six messages are those four plus m4 and m5; m5
    // counts although its fraction and its text both give 0. Yesterday holds m2 alone.
    void countsEveryMessageOnce()
    {
        const QString today = todayAt(12, 0);
        const QString yesterday = todayAt(12, 0, 1);
        writeLog("-home-a-shop/one.jsonl",
                 {
                     "{\"type\":\"user\",\"message\":{\"role\":\"user\",\"content\":\"hallo\"}}",
                     entry(today, "m1", "r1", usage(10, 20, 30, 40)),
                     "",
                     entry(yesterday, "m2", "r2", usage(1, 2, 3, 4)),
                     entry(today.left(19) + "Z", "m3", "r3", usage(1000, 0, 0, 0)),  // no fraction
                     "{\"type\":\"summary\",\"usage\":\"nothing to count\"}",
                     "{\"timestamp\":\"" + today.toUtf8() + "\",\"message\":{\"id\":\"m9\"},\"usage\":{\"input_tokens\":1000}}",
                     entry(today, "m4", "r4", QJsonObject{{"output_tokens", 7}}),
                     entry(today, "m5", "r5", QJsonObject{{"input_tokens", 5.5}, {"output_tokens", "9"}}),
                     "{\"usage\": broken",
                     entry(todayAt(12, 0, 9), "m6", "r6", usage(1000, 0, 0, 0)),  // before the window
                     entry(today, "m6", "r6", usage(1000, 0, 0, 0)),  // seen, though outside the window
                 });
        // A hidden folder is searched too. Keys are shared between files, so m1 with r1 is not
        // counted again, while entries without any id have no key and count each time.
        writeLog("-home-a-shop/.hidden/two.jsonl",
                 {
                     entry(today, "m1", "r1", usage(10, 20, 30, 40)),  // seen in one.jsonl
                     entry(today, "m1", "r9", usage(100, 0, 0, 0)),   // another request
                     entry(today, "", "", usage(1, 0, 0, 0)),
                     entry(today, "", "", usage(1, 0, 0, 0)),
                 });
        // The ending is matched by case, so .JSONL is not taken for a log.
        writeLog("-home-a-shop/three.JSONL", {entry(today, "c1", "c1", usage(1000, 0, 0, 0))});
        // The entry is from today, but the file was last modified 8 days ago, before the window of
        // 3 days, and is passed over.
        writeLog("-home-a-shop/old.jsonl", {entry(today, "o1", "o1", usage(1000, 0, 0, 0))}, 8);
        // \374 and \337 are ü and ß in Latin-1 and invalid as UTF-8, which also costs the valid
        // entry on the next line.
        writeLog("-home-a-shop/latin1.jsonl",
                 {"{\"type\":\"user\",\"text\":\"Gr\374\337\"}", entry(today, "l1", "l1", usage(1000, 0, 0, 0))});

        const QList<DayUsage> result = UsageScanner::scan(3);
        QCOMPARE(result, (QList<DayUsage>{day(2), day(1, 1, 2, 3, 4, 1), day(0, 112, 27, 30, 40, 6)}));
    }

    // Days follow the user's time zone, not the UTC date of the timestamp.
    void daysAreLocal_data()
    {
        QTest::addColumn<QByteArray>("zone");
        // POSIX zone strings count westward, so the sign is reversed: NUB-14 is 14 hours ahead of
        // UTC.
        QTest::newRow("UTC+14") << QByteArray("NUB-14");
        QTest::newRow("UTC-10") << QByteArray("NUB+10");
    }
    void daysAreLocal()
    {
        QFETCH(QByteArray, zone);
        const QByteArray previous = qgetenv("TZ");
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        // Must come before todayAt and the scan, as both depend on the local zone.
        setTimeZone(zone);
        // The entries lie 31 minutes apart around local midnight but share a UTC date in both
        // rows. At UTC+14 they are 09:59 and 10:30 UTC yesterday, at UTC-10 the same times today.
        // Grouping by UTC date would put them into one day.
        writeLog("p/log.jsonl", {
                                    entry(todayAt(23, 59, 1), "a", "a", usage(1, 0, 0, 0)),
                                    entry(todayAt(0, 30), "b", "b", usage(0, 1, 0, 0)),
                                });
        const QList<DayUsage> result = UsageScanner::scan(2);
        // Restored before the comparisons, because a failing QCOMPARE returns at once and would
        // leave the zone set for later tests.
        setTimeZone(hadZone ? previous : QByteArray());
        QCOMPARE(result.size(), 2);
        QCOMPARE(result[0].input, 1);
        QCOMPARE(result[0].output, 0);
        QCOMPARE(result[1].input, 0);
        QCOMPARE(result[1].output, 1);
    }

    // A log that is not UTF-8 is left out whole, as when it cannot be read.
    void onlyUtf8LogsCount_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("padding");  // bytes before the text, to place it across a read chunk
        QTest::addColumn<bool>("counted");
        QTest::newRow("umlaut") << QByteArray("Gr\303\274\303\237e") << 0 << true;
        QTest::newRow("euro and emoji") << QByteArray("\342\202\254 \360\237\230\200") << 0 << true;
        // The first byte of the euro sign is the last byte of the first megabyte and its other two
        // bytes follow after it, so the check has to carry its state across.
        QTest::newRow("euro across chunks") << QByteArray("\342\202\254") << (1 << 20) - 1 << true;
        // \300\257 spells the slash in two bytes where one is enough, which UTF-8 forbids.
        QTest::newRow("overlong slash") << QByteArray("\300\257") << 0 << false;
        // These bytes would encode U+D800, half of a surrogate pair.
        QTest::newRow("surrogate") << QByteArray("\355\240\200") << 0 << false;
        // These bytes would encode U+110000, one past the last code point.
        QTest::newRow("beyond U+10FFFF") << QByteArray("\364\220\200\200") << 0 << false;
        QTest::newRow("lone continuation") << QByteArray("\200") << 0 << false;
        QTest::newRow("cut short") << QByteArray("\342\202") << 0 << false;
    }
    void onlyUtf8LogsCount()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, padding);
        QFETCH(bool, counted);
        const QByteArray head = "{\"type\":\"user\",\"text\":\"";
        // The head counts towards the padding, since the offset is measured from the start of the
        // file. With a padding of 0 the difference is negative and no filler is added.
        const int filler = std::max(0, padding - int(head.size()));
        writeLog("p/log.jsonl", {head + QByteArray(filler, 'x') + text + "\"}",
                                 entry(todayAt(12, 0), "a", "a", usage(5, 0, 0, 0))});
        QCOMPARE(UsageScanner::scan(1), QList<DayUsage>{counted ? day(0, 5, 0, 0, 0, 1) : day(0)});
    }

    // Lines that cross the reading chunks, and a huge line without usage before a counted one.
    void longFilesAreReadLineByLine()
    {
        const QString today = todayAt(12, 0);
        const QByteArray filler = "{\"type\":\"user\",\"text\":\"";
        // With its closing two characters and line feed this line takes 2^20 - 57 bytes, so the
        // next entry starts 57 bytes before the first megabyte ends and runs past it.
        const QByteArray paddingLine = filler + QByteArray((1 << 20) - filler.size() - 60, 'x') + "\"}";
        const QByteArray hugeLine = filler + QByteArray(17 << 20, 'y') + "\"}";
        writeLog("p/big.jsonl", {
                                    paddingLine,
                                    entry(today, "a", "a", usage(1, 0, 0, 0)),  // crosses the first megabyte
                                    hugeLine,
                                    entry(today, "b", "b", usage(0, 1, 0, 0)),
                                });
        QFile file(logs() + "/p/big.jsonl");
        QVERIFY(file.open(QIODevice::Append));
        file.write(entry(today, "c", "c", usage(0, 0, 1, 0)));  // last line without a line feed
        file.close();
        // Each of the three entries fills a different counter, so the result shows which one was
        // lost or read twice.
        QCOMPARE(UsageScanner::scan(1), QList<DayUsage>{day(0, 1, 1, 1, 0, 3)});
    }

    // A large log is read in pieces side by side and still counts line by line, as one file.
    void largeLogsCountAsOneFile_data()
    {
        QTest::addColumn<qint64>("start");  // where the second counted line starts
        QTest::addColumn<qint64>("longest");  // the longest line of text before it
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::addColumn<QString>("secondId");  // empty: counted each time it is read
        QTest::addColumn<int>("secondText");  // bytes of text in the second line
        QTest::addColumn<QByteArray>("tail");  // a last line
        QTest::addColumn<qint64>("output");
        QTest::addColumn<qint64>("messages");
        // The rows are built from the scanner's own piece size and keep hitting the cuts if it
        // changes.
        const qint64 cut = UsageScanner::pieceBytes;
        const qint64 lines = 999'999;  // line starts fall between the reading chunks
        const QByteArray lf = "\n", crlf = "\r\n", plain = "{\"type\":\"user\"}";
        QTest::newRow("across the cut") << cut - 100 << lines << lf << "b" << 0 << plain << 1LL << 2LL;
        // Without an id there is no key to filter out repeats. If both pieces beside the cut took
        // this line, it would count twice, which a key would hide.
        QTest::newRow("one byte before the cut") << cut - 1 << lines << lf << "" << 0 << plain << 1LL << 2LL;
        QTest::newRow("right at the cut") << cut << lines << lf << "" << 0 << plain << 1LL << 2LL;
        QTest::newRow("one byte after the cut") << cut + 1 << lines << lf << "" << 0 << plain << 1LL << 2LL;
        QTest::newRow("right at the second cut") << 2 * cut << lines << lf << "" << 0 << plain << 1LL << 2LL;
        QTest::newRow("before the second cut") << 2 * cut - 1 << lines << lf << "" << 0 << plain << 1LL << 2LL;
        QTest::newRow("after the second cut") << 2 * cut + 1 << lines << lf << "" << 0 << plain << 1LL << 2LL;
        QTest::newRow("CRLF across the cut") << cut - 100 << lines << crlf << "b" << 0 << plain << 1LL << 2LL;
        QTest::newRow("CRLF at the second cut") << 2 * cut - 1 << lines << crlf << "" << 0 << plain << 1LL << 2LL;
        // One line of text runs from the end of the first entry to ten bytes past the second cut,
        // so the middle piece has no line of its own to begin with.
        QTest::newRow("a piece without a line start") << 2 * cut + 10 << 3 * cut << lf << "" << 0 << plain << 1LL << 2LL;
        // Starts 100 bytes before the first cut and, with cut + 1000 bytes of text, ends beyond
        // the second.
        QTest::newRow("counted line over two cuts") << cut - 100 << lines << lf << "b" << int(cut + 1000) << plain
                                                   << 1LL << 2LL;
        // The second entry has the key of the first but lies in another piece, so repeats must be
        // recognised across pieces.
        QTest::newRow("repeated in the next piece") << cut + 1000 << lines << lf << "a" << 0 << plain << 0LL << 1LL;
        // A fault in a later piece must also discard what earlier pieces counted. The one message
        // still expected comes from the small log.
        QTest::newRow("not UTF-8 after the cut") << cut + 1000 << lines << lf << "b" << 0
                                                << QByteArray("{\"text\":\"Gr\374\337\"}") << 0LL << 1LL;
        QTest::newRow("cut short at the end") << cut + 1000 << lines << lf << "b" << 0 << QByteArray("\"\342\202")
                                             << 0LL << 1LL;
    }
    void largeLogsCountAsOneFile()
    {
        QFETCH(qint64, start);
        QFETCH(qint64, longest);
        QFETCH(QByteArray, lineEnd);
        QFETCH(QString, secondId);
        QFETCH(int, secondText);
        QFETCH(QByteArray, tail);
        QFETCH(qint64, output);
        QFETCH(qint64, messages);
        const QString today = todayAt(12, 0);
        QByteArray log = entry(today, "a", "a", usage(1, 0, 0, 0)) + lineEnd;
        const QByteArray head = "{\"type\":\"user\",\"text\":\"", foot = "\"}" + lineEnd;
        const qint64 shortest = head.size() + foot.size();
        while (log.size() < start) {
            const qint64 room = start - log.size();
            // If the room left is more than one line may fill, at least the shortest line is kept
            // free for the next round. With room 1,000,010, longest 999,999 and shortest 26, the
            // line gets 999,984 bytes and 26 remain; a full line would leave 11, too few for any
            // line.
            const qint64 length = room <= longest ? room : std::min(longest, room - shortest);
            QVERIFY(length >= shortest);
            log += head + QByteArray(length - shortest, 'x') + foot;
        }
        // The rows depend on the exact byte, so a wrong filler must fail here and not pass as a
        // different case.
        QCOMPARE(qint64(log.size()), start);
        // Parsed back into an object so that text of the wanted length can be added. An empty
        // secondId leaves out both ids.
        QJsonObject second = QJsonDocument::fromJson(entry(today, secondId, secondId, usage(0, 1, 0, 0))).object();
        second["text"] = QString(secondText, 'x');
        log += JsonWriter::compact(second) + lineEnd + tail;
        writeLog("p/large.jsonl", {log});
        // The first message again in a small log: it counts once, here or there.
        writeLog("q/small.jsonl", {entry(today, "a", "a", usage(1, 0, 0, 0))});
        // Input is 1 in each row: message a is counted from one of the two logs, and from the
        // small one when the large log is left out.
        QCOMPARE(UsageScanner::scan(1), QList<DayUsage>{day(0, 1, output, 0, 0, messages)});
    }
};

NUBRIK_TEST(UsageScannerTests);
#include "UsageScannerTests.moc"
