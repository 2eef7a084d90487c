/*
 * Checks how rate limits are read from Codex's session logs, from single JSON windows up to queued
 * scans. The table tests feed parseLimits() and limits() with small inputs; the others place logs
 * of chosen age below the sessions folder and see which one supplies the value. Each log carries a
 * different percentage, so the number that comes back tells which file or line was used. The last
 * test runs CodexLimitScan, which reports through signals and therefore needs the event loop to
 * run.
 */
#include "CodexTestTools.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/CodexInstaller.h"
#include "sessions/CodexLimitScan.h"

#include <QSignalSpy>

using namespace CodexTestTools;

namespace {
// An empty member means that the value must be absent, not zero. Table rows fill the members by
// position, so their order matters.
struct Expected {
    std::optional<double> fiveHour;
    std::optional<double> fiveHourReset;  // seconds since 1970
    std::optional<double> sevenDay;
    std::optional<double> sevenDayReset;
};

// Going through milliseconds keeps fractions: 1800000000.25 becomes 1800000000250 ms and then
// 1800000000.25 again. toSecsSinceEpoch() would drop the quarter.
std::optional<double> secondsOf(const std::optional<QDateTime>& time)
{
    return time ? std::optional(time->toMSecsSinceEpoch() / 1000.0) : std::nullopt;
}

QJsonObject parse(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

// One log line as Codex writes it, with the limits deep inside its payload.
QByteArray limitLine(double primaryPercent)
{
    // The line has no newline at its end; callers add it. The window of 300 minutes makes the
    // percentage a five-hour value, which is what fiveHourOf() reads.
    return R"({"timestamp":"2026-03-01T10:00:00Z","type":"event_msg","payload":{"type":"token_count","info":null,"rate_limits":{"primary":{"used_percent":)"
        + QByteArray::number(primaryPercent)
        + R"(,"window_minutes":300,"resets_at":1800000000},"secondary":null}}})";
}

// Writes a log below the current sessions folder, which follows CODEX_HOME, and returns its full
// path. The age counts back from now.
QString writeLog(const QString& relative, const QByteArray& content, qint64 ageSeconds = 60)
{
    const QString path = CodexInstaller::sessionsPath() + "/" + relative;
    writeFile(path, content);
    QFile file(path);
    // Setting a file time needs an open file, and ReadWrite opens it without emptying it. The time
    // is set after the content, since writing would renew it.
    file.open(QIODevice::ReadWrite);
    file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
    return path;
}

// Gives nothing both for missing limits and for limits without a five-hour window, so tests using
// it do not tell these apart.
std::optional<double> fiveHourOf(const std::optional<RateLimits>& limits)
{
    return limits ? limits->fiveHour : std::nullopt;
}
}

Q_DECLARE_METATYPE(Expected)
Q_DECLARE_METATYPE(std::optional<double>)

class CodexLimitsTests : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        TestEnv::freshHome();
        // A failed comparison leaves newestRecentLog() before its own qunsetenv(), so the variable
        // is also cleared here.
        qunsetenv("CODEX_HOME");
    }

    // The kind of a window depends on its minutes, not on whether it is called primary or
    // secondary: 1 to 360 means five hours; more, zero or no value means weekly.
    void windows_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<Expected>>("expected");
        QTest::newRow("five hours and a week")
            << QByteArray(R"({"primary":{"used_percent":12.5,"window_minutes":300,"resets_at":1.8e9},)"
                          R"("secondary":{"used_percent":40,"window_minutes":10080,"resets_at":1.8005e9}})")
            << std::optional(Expected{12.5, 1.8e9, 40, 1.8005e9});
        QTest::newRow("weekly plan only")
            << QByteArray(R"({"primary":{"used_percent":1,"window_minutes":10080},"secondary":null})")
            << std::optional(Expected{std::nullopt, std::nullopt, 1, std::nullopt});
        QTest::newRow("no minutes is weekly")
            << QByteArray(R"({"primary":{"used_percent":3}})") << std::optional(Expected{{}, {}, 3, {}});
        QTest::newRow("360 is five hours")
            << QByteArray(R"({"primary":{"used_percent":3,"window_minutes":360}})") << std::optional(Expected{3, {}, {}, {}});
        QTest::newRow("361 is weekly")
            << QByteArray(R"({"primary":{"used_percent":3,"window_minutes":361}})") << std::optional(Expected{{}, {}, 3, {}});
        QTest::newRow("0 is weekly")
            << QByteArray(R"({"primary":{"used_percent":3,"window_minutes":0}})") << std::optional(Expected{{}, {}, 3, {}});
        // The later window replaces the earlier one as a whole. The first reset time is dropped
        // too, although the second window brings none.
        QTest::newRow("later window of a kind wins")
            << QByteArray(R"({"primary":{"used_percent":5,"window_minutes":300,"resets_at":1},)"
                          R"("secondary":{"used_percent":7,"window_minutes":300}})")
            << std::optional(Expected{7, {}, {}, {}});
        // True is read as 1 percent. The reset time given as text is ignored without losing its
        // window, while a window whose percentage is text is dropped entirely.
        QTest::newRow("a Boolean counts, a text does not")
            << QByteArray(R"({"primary":{"used_percent":true,"window_minutes":60,"resets_at":"1800000000"},)"
                          R"("secondary":{"used_percent":"40"}})")
            << std::optional(Expected{1, {}, {}, {}});
        QTest::newRow("fractional reset")
            << QByteArray(R"({"primary":{"used_percent":2,"window_minutes":300,"resets_at":1800000000.25}})")
            << std::optional(Expected{2, 1800000000.25, {}, {}});
        // A window without a percentage, a list and an unknown key add up to no result at all, not
        // to a result with empty members.
        QTest::newRow("no usable window")
            << QByteArray(R"({"primary":{"window_minutes":300},"secondary":[],"credits":{"used_percent":9}})")
            << std::optional<Expected>();
    }
    void windows()
    {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<Expected>, expected);
        const auto limits = CodexInstaller::parseLimits(parse(json));
        QCOMPARE(limits.has_value(), expected.has_value());
        // Both are empty here, as the comparison above has shown, so there is nothing to
        // dereference.
        if (!limits)
            return;
        QCOMPARE(limits->fiveHour, expected->fiveHour);
        QCOMPARE(secondsOf(limits->fiveHourReset), expected->fiveHourReset);
        QCOMPARE(limits->sevenDay, expected->sevenDay);
        QCOMPARE(secondsOf(limits->sevenDayReset), expected->sevenDayReset);
        // The JSON carries no time for this member, so it is only checked to be close to now.
        QVERIFY(limits->updated.secsTo(QDateTime::currentDateTimeUtc()) < 600);
    }

    void newestLineOfTheLog_data()
    {
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<std::optional<double>>("fiveHour");
        // The search runs from the end of the log and passes over lines whose limits are null or
        // missing.
        QTest::newRow("null limits skipped")
            << limitLine(30) + "\n" + R"({"payload":{"rate_limits":null}})" + "\n{\"type\":\"other\"}\n"
            << std::optional(30.0);
        // This line contains the key but ends in the middle of its JSON, so it cannot be parsed
        // and the search moves on to 30.
        QTest::newRow("broken line skipped")
            << limitLine(30) + "\n" + R"({"rate_limits":{"primary":)" + "\n" << std::optional(30.0);
        // Unlike null, an object ends the search even if it holds no usable window, so the older
        // 30 must not come back.
        QTest::newRow("last object decides")
            << limitLine(30) + "\n" + R"({"rate_limits":{"primary":null}})" + "\n" << std::optional<double>();
        QTest::newRow("newest of several")
            << limitLine(30) + "\n" + limitLine(31) + "\n\n" << std::optional(31.0);
        QTest::newRow("key only as a value")
            << QByteArray(R"({"note":"rate_limits"})") + "\n" << std::optional<double>();
    }
    void newestLineOfTheLog()
    {
        QFETCH(QByteArray, log);
        QFETCH(std::optional<double>, fiveHour);
        const QString path = writeLog("2026/03/01/rollout.jsonl", log);
        QCOMPARE(fiveHourOf(CodexInstaller::limits(path)), fiveHour);
        // The file is the only log, so finding it by search must give the same answer as naming
        // it.
        QCOMPARE(fiveHourOf(CodexInstaller::limits()), fiveHour);
    }

    void newestRecentLog()
    {
        QCOMPARE(fiveHourOf(CodexInstaller::limits()), std::nullopt);  // no sessions folder
        // Nine days is too old for the search, even when no other log exists.
        writeLog("2026/02/20/old.jsonl", limitLine(90), 9 * 86400);
        QCOMPARE(fiveHourOf(CodexInstaller::limits()), std::nullopt);
        writeLog("2026/03/01/earlier.jsonl", limitLine(10), 3600);
        writeLog("2026/03/02/later.jsonl", limitLine(20), 600);
        // It has the latest time but ends in .json, so 99 would show that the extension was
        // ignored.
        writeLog("2026/03/02/newest.json", limitLine(99), 10);
        QCOMPARE(fiveHourOf(CodexInstaller::limits()), std::optional(20.0));

        qputenv("CODEX_HOME", (TestEnv::home() + "/other-codex").toUtf8());
        // The new home takes effect at once, and a log directly in the sessions folder, without
        // date folders, is found as well.
        writeLog("a.jsonl", limitLine(55));
        QCOMPARE(fiveHourOf(CodexInstaller::limits()), std::optional(55.0));
        qunsetenv("CODEX_HOME");
    }

    void transcriptOnlyInsideTheSessions()
    {
        // This is the log the search falls back to, so 10 below means that the given path was
        // refused.
        writeLog("2026/03/01/newest.jsonl", limitLine(10));
        // Inside, even old and with another extension: that very file.
        const QString own = writeLog("2026/01/01/session.log", limitLine(20), 30 * 86400);
        QCOMPARE(fiveHourOf(CodexInstaller::limits(own)), std::optional(20.0));

        const QString outside = TestEnv::home() + "/elsewhere.jsonl";
        writeFile(outside, limitLine(66));
        // The link lies inside but its target does not. As the target was written last, the
        // fallback search must not pick it up either.
        QFile::link(outside, CodexInstaller::sessionsPath() + "/link.jsonl");
        // Each of these is refused without an error: outside, climbing out with "..", a link, the
        // folder itself, a relative path and an empty one.
        for (const QString& path : {outside, CodexInstaller::sessionsPath() + "/../elsewhere.jsonl",
                                    CodexInstaller::sessionsPath() + "/link.jsonl", CodexInstaller::sessionsPath(),
                                    QString("relative.jsonl"), QString()})
            QCOMPARE(fiveHourOf(CodexInstaller::limits(path)), std::optional(10.0));
    }

    void largeLogReadFromItsTail_data()
    {
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<std::optional<double>>("fiveHour");
        // Line A lies before the tail, line B is cut by it; only filler follows.
        QByteArray cut = limitLine(11) + "\n";
        // The spaces stretch line B to byte 600005, where its newline follows. Of a log of 1000000
        // bytes the last 400000 are read, so the tail starts at byte 600000 and sees just five
        // spaces of this line.
        cut += limitLine(22) + QByteArray(600005 - cut.size() - limitLine(22).size(), ' ') + "\n";
        QVERIFY(cut.size() > 600000);
        // Lines of 1000 bytes fill the rest; the last is shortened so that the log ends at exactly
        // 1000000 bytes.
        while (cut.size() < 1000000)
            cut += QByteArray(qMin<qsizetype>(999, 1000000 - cut.size() - 1), 'x') + "\n";
        QTest::newRow("cut line and older lines not read") << cut << std::optional<double>();

        // The tail starts inside a two-byte character; a later line still counts.
        QByteArray split = QByteArray(600000 - 1 - 100, 'a') + "\n" + QByteArray(99, 'b') + "\xc3\xa4" + "\n";
        split += limitLine(33) + "\n";
        split += QByteArray(1000000 - split.size() - 1, 'c') + "\n";
        QTest::newRow("character split at the cut") << split << std::optional(33.0);
    }
    void largeLogReadFromItsTail()
    {
        QFETCH(QByteArray, log);
        QFETCH(std::optional<double>, fiveHour);
        // The offsets in the rows hold only for this exact size; a different length would move the
        // cut.
        QCOMPARE(log.size(), 1000000);
        const QString path = writeLog("big.jsonl", log);
        // No other log exists, so falling back to the newest one cannot hide a wrong result.
        QCOMPARE(fiveHourOf(CodexInstaller::limits(path)), fiveHour);
    }

    void invalidUtf8GivesNothing()
    {
        // The bytes ff and fe never occur in UTF-8. They spoil the whole text, including the valid
        // line before them, whereas a character split by the tail's start is tolerated.
        const QString path = writeLog("bad.jsonl", limitLine(5) + "\n\xff\xfe\n");
        QCOMPARE(fiveHourOf(CodexInstaller::limits(path)), std::nullopt);
    }

    void scansQueueOneBehindTheRunning()
    {
        // At five seconds old it is newer than the others, which makes it the fallback for the
        // last step.
        writeLog("newest.jsonl", limitLine(10), 5);
        const QString first = writeLog("first.jsonl", limitLine(1));
        const QString last = writeLog("last.jsonl", limitLine(3));
        const QString empty = writeLog("empty.jsonl", "{}\n");
        CodexLimitScan scan;
        // Both spies are connected before the first request, so no signal can be missed.
        QSignalSpy found(&scan, &CodexLimitScan::found);
        QSignalSpy finished(&scan, &CodexLimitScan::finished);
        scan.request(first);
        // It waits behind the running scan until the next request takes its place, so its 2
        // percent must never be reported.
        scan.request(writeLog("replaced.jsonl", limitLine(2)));
        scan.request(last);
        QVERIFY(scan.isBusy());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 30000);
        // Leaves time for a surplus third signal to arrive, which the repeated count would then
        // catch.
        QTest::qWait(100);
        QCOMPARE(finished.size(), 2);
        QCOMPARE(found.size(), 2);
        QCOMPARE(found[0][0].value<RateLimits>().fiveHour, std::optional(1.0));
        QCOMPARE(found[1][0].value<RateLimits>().fiveHour, std::optional(3.0));

        // A session log without limits falls back to the newest log.
        scan.request(empty);
        // The spy keeps its earlier signals, so this result is the third.
        QTRY_COMPARE_WITH_TIMEOUT(found.size(), 3, 30000);
        QCOMPARE(found[2][0].value<RateLimits>().fiveHour, std::optional(10.0));
    }
};

NUBRIK_TEST(CodexLimitsTests);
#include "CodexLimitsTests.moc"
