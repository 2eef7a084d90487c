/*
 * Puts different contents, or something other than a file, where the snapshot belongs and checks
 * what WidgetTimeline::load makes of it. The result is either a complete snapshot or nothing, and
 * the tests look at its presence before its values.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "widget/WidgetFeed.h"
#include "widget/WidgetTimeline.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <cmath>
#include <sys/stat.h>

namespace {
// A snapshot file the way the app writes it, with `change` spliced in after the brace.
QByteArray snapshotWith(const QByteArray& change)
{
    // The spliced text must be empty or end with a comma, or the JSON breaks: "claude":42, gives
    // {"claude":42,"waiting":3 and so on.
    return "{" + change + R"("waiting":3,"running":1,"rows":[{"title":"Logo","project":"Shop","link":"nubrik2://inbox"}],)"
           R"("runs":[],"voice":"an"})";
}
}

// Reading ~/.nubrik2/widget.json: every failure is "no data", never a half snapshot or zeros.
class WidgetReadingTests : public QObject {
    Q_OBJECT
private slots:
    void init() { TestEnv::freshHome(); }

    void decoding_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<qint64>("waiting");
        QTest::addColumn<double>("claude"); // NaN: absent

        // NaN can mark an absent value because JSON has no way to write it.
        const double none = std::nan("");
        QTest::newRow("as the app writes it") << snapshotWith("") << true << qint64(3) << none;
        QTest::newRow("whole-number claude") << snapshotWith(R"("claude":42,)") << true << qint64(3) << 42.0;
        // An explicit null counts as absent, whereas a number given as text, further down, makes
        // the whole file unreadable.
        QTest::newRow("claude null") << snapshotWith(R"("claude":null,)") << true << qint64(3) << none;
        // Unknown keys are ignored, so a file with additional fields stays readable.
        QTest::newRow("extra keys") << snapshotWith(R"("theme":{"x":[1]},"later":true,)") << true << qint64(3) << none;
        QTest::newRow("empty lists")
            << QByteArray(R"({"waiting":0,"running":0,"rows":[],"runs":[],"voice":""})") << true << qint64(0) << none;
        QTest::newRow("beyond 32 bits")
            << QByteArray(R"({"waiting":5000000000,"running":0,"rows":[],"runs":[],"voice":""})") << true
            << qint64(5000000000) << none;
        QTest::newRow("huge percentage") << snapshotWith(R"("claude":1e300,)") << true << qint64(3) << 1e300;
        // In the unreadable rows the last two columns are fillers; the test returns before it uses
        // them.
        QTest::newRow("no running")
            << QByteArray(R"({"waiting":3,"rows":[],"runs":[],"voice":""})") << false << qint64(0) << none;
        QTest::newRow("rows an object")
            << QByteArray(R"({"waiting":3,"running":0,"rows":{},"runs":[],"voice":""})") << false << qint64(0) << none;
        QTest::newRow("fractional count")
            << QByteArray(R"({"waiting":2.5,"running":0,"rows":[],"runs":[],"voice":""})") << false << qint64(0) << none;
        QTest::newRow("claude as text") << snapshotWith(R"("claude":"42",)") << false << qint64(0) << none;
        QTest::newRow("row without link")
            << QByteArray(R"({"waiting":1,"running":0,"rows":[{"title":"a","project":"b"}],"runs":[],"voice":""})")
            << false << qint64(0) << none;
        QTest::newRow("not JSON") << QByteArray("{\"waiting\":") << false << qint64(0) << none;
        QTest::newRow("a list") << QByteArray("[]") << false << qint64(0) << none;
    }
    void decoding()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, readable);
        QFETCH(qint64, waiting);
        QFETCH(double, claude);
        TestEnv::writeFile(WidgetFeed::file(), json);
        const auto snapshot = WidgetTimeline::load();
        QCOMPARE(snapshot.has_value(), readable);
        if (!snapshot)
            return;
        QCOMPARE(snapshot->waiting, waiting);
        // NaN is unequal even to itself, so absence is compared through isnan, and the value only
        // when there is one.
        QCOMPARE(snapshot->claude.has_value(), !std::isnan(claude));
        if (snapshot->claude)
            QCOMPARE(*snapshot->claude, claude);
    }

    // Whatever stands where the file belongs, reading ends at once with no data.
    void nothingButARegularFileIsRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("folder") << "folder";
        QTest::newRow("named pipe") << "fifo";
        QTest::newRow("over a megabyte") << "large";
    }
    void nothingButARegularFileIsRead()
    {
        QFETCH(QString, kind);
        // The home is fresh, and mkfifo does not create missing parent folders.
        QDir().mkpath(QFileInfo(WidgetFeed::file()).path());
        if (kind == "folder")
            QVERIFY(QDir().mkpath(WidgetFeed::file()));
        // Opening a pipe for reading normally blocks until a writer appears. None does here, so a
        // plain open would hang the test.
        if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(WidgetFeed::file()).constData(), 0600), 0);
        // The padding alone reaches the limit and the other fields push the file past it. The JSON
        // itself stays valid, so the refusal comes from the size.
        if (kind == "large")
            TestEnv::writeFile(WidgetFeed::file(), snapshotWith(QByteArray(R"("pad":")") +
                                                                QByteArray(WidgetTimeline::kMaxBytes, 'x') + "\","));
        QVERIFY(!WidgetTimeline::load());
    }
};

NUBRIK_TEST(WidgetReadingTests);
#include "WidgetReadingTests.moc"
