/*
 * Follows data on its way into the widget's JSON file. A WidgetFeed asks a callable for its
 * inputs, cuts them down to a snapshot and writes that when it differs from the last one written;
 * write() returns whether it did. Some tests hand in fixed inputs, while others use
 * WidgetFeed::live, which draws on the process-wide BackgroundRuns and Store. Because these and
 * the static switches outlive a test, tests that start a run also stop and remove it, and changed
 * switches are put back.
 */
#include "FakeAgents.h"
#include "LoopbackCall.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "runs/BackgroundRuns.h"
#include "sessions/HookServer.h"
#include "status/StatusController.h"
#include "widget/WidgetFeed.h"
#include "core/AppHome.h"
#include "core/JsonReader.h"
#include "core/NubrikError.h"
#include "platform/AppIdentity.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {
// Upper bound for polling; the waits end as soon as their condition holds, so a high value costs
// time only on failure.
constexpr int kWaitMs = 15000;
// The server's callback and the posted calls share this value, so both sides agree.
const QString kToken = QStringLiteral("0123456789abcdef0123456789abcdef");

// A file that cannot be opened gives empty bytes, the same as an empty file. Polling may therefore
// begin before the first write.
QByteArray fileBytes()
{
    QFile file(WidgetFeed::file());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads the file anew on each call, which the QTRY macros rely on when they evaluate the
// expression repeatedly. Missing or broken JSON gives an empty object.
QJsonObject written()
{
    return QJsonDocument::fromJson(fileBytes()).object();
}

// Claude Code's status line as its script posts it, with the five-hour window at `percent`.
void postStatusLine(const HookServer& server, int percent)
{
    const QJsonObject limits{{"five_hour", QJsonObject{{"used_percentage", percent}}},
                             {"seven_day", QJsonObject{{"used_percentage", 40}}}};
    const QByteArray body = QJsonDocument(QJsonObject{{"session_id", "s1"}, {"rate_limits", limits}}).toJson();
    Call call(server.listeningPort(), "/status", body, kToken);
    // qWaitFor processes events while it waits, so the server in this process can answer. A failed
    // QVERIFY here leaves this helper alone: the test counts as failed, but its caller goes on.
    QVERIFY(QTest::qWaitFor([&] { return call.finished(); }, kWaitMs));
    QVERIFY(call.response().startsWith("HTTP/1.1 200"));
}

// Project ids are random, so links differ from row to row and between calls; tests that compare a
// link replace the row by one with a fixed id.
QList<WidgetSnapshot::Row> results(int count)
{
    QList<WidgetSnapshot::Row> rows;
    for (int i = 1; i <= count; ++i)
        rows.append(WidgetSnapshot::Row::forTask(QString("Aufgabe %1").arg(i), "Shop", QUuid::createUuid()));
    return rows;
}
}

class WidgetFeedTests : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test and data row. The feed refuses to write unless the process is marked
    // as the app, so a test of refusal has to undo the mark itself.
    void init()
    {
        TestEnv::freshHome();
        AppIdentity::markAsApp();
    }
    // Runs after a failed test too, so the mark does not leak into later tests.
    void cleanup() { AppIdentity::markAsApp(false); }

    void freshStartWritesTheEmptySnapshot()
    {
        WidgetFeed feed([] { return WidgetFeed::Inputs{}; });
        QVERIFY(feed.write());
        QCOMPARE(WidgetFeed::file(), AppHome::supportDir() + "/widget.json");
        // QJsonObject compares without regard to key order. Limits that are unknown are absent
        // here, not null or zero.
        const QJsonObject expected = QJsonDocument::fromJson(
            R"({"rows":[],"runs":[],"running":0,"voice":"","waiting":0})").object();
        const QByteArray bytes = fileBytes();
        QCOMPARE(QJsonDocument::fromJson(bytes).object(), expected);
        // The file is compact JSON; since the empty snapshot holds no text, a space or line break
        // could only come from formatting.
        QVERIFY(!bytes.contains('\n') && !bytes.contains(' '));
        // Nothing else may be left beside the file, such as a temporary one from writing.
        QCOMPARE(QDir(AppHome::supportDir()).entryList(QDir::Files), QStringList{"widget.json"});
    }

    void rowsAreCutAndLinked()
    {
        WidgetFeed::Inputs inputs;
        inputs.waiting = 7;
        // One more than fits: five results are cut to four and four runs to three. The running
        // count stays 4 because it is taken before the cut.
        inputs.results = results(5);
        // Given in lower case, expected in capitals in the link below.
        const QUuid project = QUuid::fromString(QStringLiteral("{0a1b2c3d-0000-4000-8000-00000000abcd}"));
        inputs.results[0] = WidgetSnapshot::Row::forTask("Logo", "", project);
        // The trailing slash matters: the project name must still come out as "shop", not as an
        // empty last path part.
        for (int i = 0; i < 4; ++i)
            inputs.runs.append(WidgetSnapshot::Row::forRun(QString("Lauf %1").arg(i), "/home/a/projekte/shop/"));
        inputs.claude = 62.5;
        const WidgetSnapshot snapshot = WidgetFeed::snapshot(inputs);
        QCOMPARE(snapshot.waiting, 7);
        QCOMPARE(snapshot.running, 4);
        QCOMPARE(snapshot.rows.size(), 4);
        QCOMPARE(snapshot.rows[1].title, QStringLiteral("Aufgabe 2"));
        QCOMPARE(snapshot.rows[0].project, QString());
        QCOMPARE(snapshot.rows[0].link, QStringLiteral("nubrik2://project/0A1B2C3D-0000-4000-8000-00000000ABCD"));
        QCOMPARE(snapshot.runs.size(), 3);
        QCOMPARE(snapshot.runs[0].project, QStringLiteral("shop"));
        QCOMPARE(snapshot.runs[0].link, QStringLiteral("nubrik2://runs"));
        const QJsonObject json = snapshot.toJson();
        QCOMPARE(json.value("claude").toDouble(), 62.5);
        // An unset limit is left out of the JSON, and reading it back must give an equal snapshot.
        QVERIFY(!json.contains("codex"));
        QCOMPARE(WidgetSnapshot::fromJson(json), snapshot);
    }

    // The app's own feed: a background run at work, Claude's status line with its limits and
    // Codex's limits reach the widget.
    void aRunAndBothLimitsReachTheWidget()
    {
        FakeLoginShell shell;
        shell.usePath({"/usr/bin", "/bin"});
        const QString folder = TestEnv::home() + "/projekte/shop";
        QVERIFY(QDir().mkpath(folder));
        BackgroundRuns& runs = BackgroundRuns::shared();
        // The command sleeps long enough for the run to be still at work when the feed writes; the
        // test stops it itself.
        const BackgroundRuns::RunPtr run =
            runs.launch(Agent::claude, folder, "Startseite bauen", "sleep 30", {}, std::nullopt, std::nullopt);
        QVERIFY(!run->finished);
        // Hands the message straight to the Store, without a server; the reply is ignored. Of the
        // two windows the widget gets the five-hour value, 88, not 40.
        Store::shared().handle({{"_path", "/status"},
                                {"session_id", "s1"},
                                {"rate_limits", QJsonObject{{"five_hour", QJsonObject{{"used_percentage", 88}}},
                                                            {"seven_day", QJsonObject{{"used_percentage", 40}}}}}},
                               [](const QString&) {});
        // With the five-hour window unset, the seven-day value 12.5 is what reaches the widget.
        RateLimits codex;
        codex.sevenDay = 12.5;
        Store::shared().setCodexLimits(codex);

        WidgetFeed feed(WidgetFeed::live);
        QVERIFY(feed.write());
        // Taken while the run is alive. The comparisons wait until the run is stopped and removed,
        // because a failing QCOMPARE returns at once and would leave the run in the shared list.
        const QJsonObject written = QJsonDocument::fromJson(fileBytes()).object();
        // The spy has to exist before stop(), or a signal sent during that call would be missed.
        // Checking finished first covers that same case, since wait() looks for a further signal.
        QSignalSpy ended(&runs, &BackgroundRuns::runFinished);
        runs.stop(run);
        QVERIFY(run->finished || ended.wait(20000));
        runs.removeForSnapshot(run);

        QCOMPARE(written.value("running").toInt(), 1);
        const QJsonObject row{{"title", "Startseite bauen"}, {"project", "shop"}, {"link", "nubrik2://runs"}};
        QCOMPARE(written.value("runs").toArray(), QJsonArray{row});
        QCOMPARE(written.value("claude").toDouble(), 88.0);
        QCOMPARE(written.value("codex").toDouble(), 12.5);
    }

    // The app's wiring of tray tick and feed: a status line through the hook server and a real
    // background run reach the file at the next tick, also when no count changes.
    void whatTheWidgetShowsReachesTheFile()
    {
        FakeLoginShell shell;
        shell.usePath({shell.folderWith({"claude"}), "/usr/bin", "/bin"});
        qputenv("NUBRIK_FAKE_SLEEP", "30");
        // Port 0 lets the system pick a free one; the calls ask the server for the actual number.
        HookServer server(0, [] { return kToken; });
        server.setOnHook([](const QJsonObject& request, const HookServer::Reply& reply) { Store::shared().handle(request, reply); });
        server.start();
        // The controller holds a pointer to the feed, so the feed is declared first and destroyed
        // last.
        WidgetFeed feed(WidgetFeed::live);
        StatusController status(StatusFacts::live, &feed, nullptr);
        status.start();

        const QString folder = TestEnv::home() + "/projekte/shop";
        QVERIFY(QDir().mkpath(folder));
        AgentRun::Options options;
        options.prompt = QStringLiteral("Startseite bauen");
        BackgroundRuns& runs = BackgroundRuns::shared();
        const BackgroundRuns::RunPtr run = runs.start(Agent::claude, folder, options, std::nullopt);
        QVERIFY(run);
        const QJsonObject row{{"title", "Startseite bauen"}, {"project", "shop"}, {"link", "nubrik2://runs"}};
        // This test does not call write() itself; the started controller has to do so while the
        // macro polls.
        QTRY_COMPARE_WITH_TIMEOUT(written().value("runs").toArray(), QJsonArray{row}, kWaitMs);
        QCOMPARE(written().value("running").toInt(), 1);

        postStatusLine(server, 88);
        QTRY_COMPARE_WITH_TIMEOUT(written().value("claude").toDouble(), 88.0, kWaitMs);
        // The limit moves from 88 to 93 while the counts stay equal, so writing must not depend on
        // a change in what the tray shows.
        const QString counts = status.shown();
        postStatusLine(server, 93);
        QTRY_COMPARE_WITH_TIMEOUT(written().value("claude").toDouble(), 93.0, kWaitMs);
        QCOMPARE(status.shown(), counts); // the limit alone moved

        QSignalSpy ended(&runs, &BackgroundRuns::runFinished);
        runs.stop(run);
        QVERIFY(run->finished || ended.wait(kWaitMs));
        // The finished run leaves the file before it is removed from the shared list below.
        QTRY_COMPARE_WITH_TIMEOUT(written().value("runs").toArray(), QJsonArray{}, kWaitMs);
        QCOMPARE(written().value("running").toInt(), 0);
        runs.removeForSnapshot(run);
        qunsetenv("NUBRIK_FAKE_SLEEP");
    }

    void unchangedSnapshotIsWrittenOnce()
    {
        WidgetFeed::Inputs inputs;
        // Captures by reference, so the change to codex further down is seen by the third write.
        // The second finds the same snapshot and returns false.
        WidgetFeed feed([&] { return inputs; });
        QVERIFY(feed.write());
        QVERIFY(!feed.write());
        inputs.codex = 12;
        QVERIFY(feed.write());
        QCOMPARE(QJsonDocument::fromJson(fileBytes()).object().value("codex").toDouble(), 12.0);
    }

    void onlyThePersistingAppWrites_data()
    {
        QTest::addColumn<bool>("isApp");
        QTest::addColumn<bool>("persist");
        // Both conditions are needed: each row switches off one of them, and either alone must
        // stop the write.
        QTest::newRow("test program") << false << true;
        QTest::newRow("self test") << true << false;
    }
    void onlyThePersistingAppWrites()
    {
        QFETCH(bool, isApp);
        QFETCH(bool, persist);
        AppIdentity::markAsApp(isApp);
        ProjectStore::persist = persist;
        WidgetFeed feed([] { return WidgetFeed::Inputs{}; });
        const bool wrote = feed.write();
        // Restored before the checks, since a failing QVERIFY returns at once and would leave
        // persistence off for later tests.
        ProjectStore::persist = true;
        QVERIFY(!wrote);
        QVERIFY(!QFile::exists(WidgetFeed::file()));
    }

    // A failed write does not count as written: the same snapshot is tried again.
    void failedWriteIsRetried()
    {
        QVERIFY(QDir().mkpath(WidgetFeed::file())); // a folder where the file belongs
        WidgetFeed feed([] { return WidgetFeed::Inputs{}; });
        QVERIFY(!feed.write());
        // The same feed object with unchanged inputs writes next. Had it remembered the failed
        // attempt as written, it would now return false.
        QVERIFY(QDir(WidgetFeed::file()).removeRecursively());
        QVERIFY(feed.write());
        QVERIFY(!fileBytes().isEmpty());
    }

    void readingIsStrict_data()
    {
        QTest::addColumn<QByteArray>("json");
        // Each row is well-formed JSON and wrong in one place: a missing key, an incomplete row or
        // a number given as text. Reading must throw instead of filling in defaults.
        QTest::newRow("no voice") << QByteArray(R"({"rows":[],"runs":[],"running":0,"waiting":0})");
        QTest::newRow("row without link")
            << QByteArray(R"({"rows":[{"title":"a","project":"b"}],"runs":[],"running":0,"voice":"","waiting":1})");
        QTest::newRow("claude as text")
            << QByteArray(R"({"rows":[],"runs":[],"running":0,"voice":"","waiting":0,"claude":"5"})");
    }
    void readingIsStrict()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(NubrikError, WidgetSnapshot::fromJson(JsonReader::parseObject(json)));
    }
};

NUBRIK_TEST(WidgetFeedTests);
#include "WidgetFeedTests.moc"
