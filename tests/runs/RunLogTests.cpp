/*
 * Checks how background runs are kept on disk and brought back: each has a one-line JSON record
 * and may have a log of JSON lines under the same base name. The tests put such files into the
 * runs folder by hand, call restore or prune on the shared BackgroundRuns, and look at the
 * resulting list, the files and the stages of the tasks named in the records. Times in records are
 * seconds since 1 January 2001 UTC, so 788918400 is the start of 2026. The list is shared by all
 * tests, so the fixture is reset before each one.
 */
#include "BackgroundRunTestSupport.h"
#include "TestRegistry.h"
#include "core/IsoDate.h"
#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "platform/ProcessLiveness.h"

#include <QProcess>
#include <QScopeGuard>
#include <tuple>

using State = BackgroundRuns::State;

namespace {

BackgroundRuns& runs()
{
    return BackgroundRuns::shared();
}

QString recordPath(const QString& name)
{
    return BackgroundRuns::runsFolder() + "/" + name + ".meta.json";
}

QString logPath(const QString& name)
{
    return BackgroundRuns::runsFolder() + "/" + name + ".jsonl";
}

// Builds a record that is complete and valid, from which tests remove or replace single fields.
// The title carries the start time, so a run can be recognised in the restored list. The cast to
// an integer keeps all digits; as a double, 788918435 would be shortened to exponent form.
QJsonObject record(double started, const QString& state = "finished", const QString& agent = "claude")
{
    return {{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
            {"agent", agent},
            {"folder", "/projekte/shop"},
            {"title", QStringLiteral("Lauf %1").arg(qint64(started))},
            {"started", started},
            {"finished", started + 60},
            {"state", state}};
}

void writeRecord(const QString& name, const QJsonObject& json)
{
    // A reset may leave no runs folder, so it is made here. A failed check in this helper marks
    // the test as failed but returns only from the helper.
    QDir().mkpath(BackgroundRuns::runsFolder());
    QFile file(recordPath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(JsonWriter::compact(json));
}

// Does not create the folder, so a record has to be written first.
void writeLog(const QString& name, const QByteArray& bytes)
{
    QFile file(logPath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The text goes in without JSON escaping, so it must not contain quotes or backslashes. No newline
// is added, which lets a test end a log in the middle of a line.
QByteArray messageLine(const QString& text)
{
    return R"({"type":"item.completed","item":{"type":"agent_message","text":")" + text.toUtf8() + "\"}}";
}

void age(const QString& path, int days)
{
    QFile file(path);
    // The file must be open for its time to be set. ReadWrite keeps the content, where WriteOnly
    // would empty it.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addDays(-days), QFileDevice::FileModificationTime));
}

QString upper(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

}

class RunLogTests : public QObject {
    Q_OBJECT
    RunsFixture fixture;

private slots:
    void init() { fixture.reset(); }

    void recordFormat()
    {
        BackgroundRuns::Run run;
        run.id = QUuid::createUuid();
        run.agent = Agent::codex;
        run.folder = "/projekte/shop";
        run.title = "Startseite";
        // The extra half second shows that fractions survive saving: the record must hold
        // 788918400.5.
        run.started = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).addMSecs(500);
        // The name starts with the same moment in Unix seconds, 978307200 more than the value in
        // the record.
        run.logURL = BackgroundRuns::runsFolder() + "/1767225600-ABCDEF.jsonl";
        QDir().mkpath(BackgroundRuns::runsFolder());
        BackgroundRuns::saveMeta(run);

        const QString meta = BackgroundRuns::metaURL(run.logURL);
        QCOMPARE(meta, BackgroundRuns::runsFolder() + "/1767225600-ABCDEF.meta.json");
        QCOMPARE(TestEnv::mode(meta), 0600);
        const QByteArray bytes = RunsFixture::read(meta);
        QVERIFY(!bytes.contains('\n'));
        // Checked on the raw bytes, because parsing would hide a number written in another
        // notation.
        QVERIFY(bytes.contains("\"started\":788918400.5"));
        const QJsonObject json = JsonReader::parseObject(bytes);
        // Fields without a value, such as finished, taskID and sessionID, are left out instead of
        // being written as null. QJsonObject returns its keys sorted.
        QCOMPARE(json.keys(), QStringList({"agent", "folder", "id", "started", "state", "title"}));
        QCOMPARE(json.value("id").toString(), upper(run.id));
        QCOMPARE(json.value("agent").toString(), "codex");
        QCOMPARE(json.value("state").toString(), "running");

        run.finished = run.started.addSecs(90);
        run.state = State::failed;
        run.taskID = QUuid::createUuid();
        run.sessionID = "thread-1";
        // Saves to the same record again, now with the optional fields. 90 seconds after
        // 788918400.5 gives the 788918490.5 expected below.
        BackgroundRuns::saveMeta(run);
        const BackgroundRuns::Meta back = BackgroundRuns::Meta::fromJson(JsonReader::parseObject(RunsFixture::read(meta)));
        QCOMPARE(back.finished, 788918490.5);
        QCOMPARE(back.state, "failed");
        QCOMPARE(back.taskID, run.taskID);
        QCOMPARE(back.sessionID, "thread-1");
    }

    void restoreKeepsTheNewest30()
    {
        for (int i = 1; i <= 35; ++i)
            writeRecord(QStringLiteral("%1-AAAAAA").arg(i), record(788918400 + i));
        // Has no usable id, so it must be skipped without taking one of the 30 places.
        writeRecord("broken", QJsonObject{{"id", "kein"}});
        runs().restore(30);
        QCOMPARE(runs().runs().size(), 30);
        // Newest first by start time: from 788918435 down, 30 runs end at 788918406. File names
        // would give another order, since "9-" sorts after "35-" as text.
        QCOMPARE(runs().runs().first()->title, "Lauf 788918435");
        QCOMPARE(runs().runs().last()->title, "Lauf 788918406");
        QCOMPARE(runs().runs().first()->started, IsoDate::fromReferenceSeconds(788918435));
        // The limit shortens the list only. All 35 records and the broken one stay on disk.
        QCOMPARE(QDir(BackgroundRuns::runsFolder()).entryList(QDir::Files).size(), 36);
    }

    void restoreRemovesTornTemporariesOfKilledSaves()
    {
        writeRecord("1-AAAAAA", record(788918401));
        // A temporary file of QSaveFile has the target's name plus a dot and six random
        // characters. One belongs to an existing record, the other to a record that was never
        // completed; both must go.
        const QString torn = recordPath("1-AAAAAA") + ".Ab12Cd";
        const QString tornOfNew = recordPath("2-BBBBBB") + ".Xy34Zw";
        for (const QString& path : {torn, tornOfNew}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("{\"id\":\"1-AAA");
        }
        runs().restore(30);
        QVERIFY(!QFile::exists(torn));
        QVERIFY(!QFile::exists(tornOfNew));
        QCOMPARE(runs().runs().size(), 1);
    }

    void restoreReadsRecordsAndLogs()
    {
        // Unusual but acceptable: the unknown state "paused" is read as finished, "Codex" with a
        // capital falls back to claude, the end time may be missing and the task id may be in
        // lower case.
        QJsonObject odd = record(788918405, "paused", "Codex");
        odd.remove("finished");
        const QUuid task = QUuid::createUuid();
        odd.insert("taskID", task.toString(QUuid::WithoutBraces).toLower());
        writeRecord("5-ODD", odd);
        QJsonObject untitled = record(788918404);
        // A missing title, like the session id of the wrong type below, makes the whole record
        // invalid. Of the four records two remain.
        untitled.remove("title");
        writeRecord("4-NOTITLE", untitled);
        QJsonObject mistyped = record(788918403);
        mistyped.insert("sessionID", 7);
        writeRecord("3-TYPE", mistyped);
        writeRecord("2-LOG", record(788918402, "finished", "codex"));
        // The blank line must be skipped and the last line read although no newline ends it. The
        // record has no session id, so "t-1" has to come from the log.
        writeLog("2-LOG", R"({"type":"thread.started","thread_id":"t-1"})" "\n\n" + messageLine("eins") + "\n"
                              + messageLine("zwei"));

        runs().restore(30);
        QCOMPARE(runs().runs().size(), 2);
        const auto first = runs().runs().at(0);
        QCOMPARE(first->state, State::finished);
        QCOMPARE(first->agent, Agent::claude);
        QCOMPARE(first->finished, std::nullopt);
        QCOMPARE(first->taskID, task);
        QVERIFY(first->steps.isEmpty());
        QCOMPARE(first->lastText(), QString());
        QCOMPARE(first->process, nullptr);
        const auto second = runs().runs().at(1);
        QCOMPARE(second->agent, Agent::codex);
        QCOMPARE(second->sessionID, "t-1");
        QCOMPARE(second->lastText(), "zwei");
        QCOMPARE(second->logURL, logPath("2-LOG"));
        // A restored run has no process, so stopping it must leave its finished state alone.
        runs().stop(second);
        QCOMPARE(second->state, State::finished);
    }

    // Runs still recorded as running: all come back stopped; the tasks of dead ones go back
    // to "ready", a live agent's task keeps working.
    void restoreRecoversInterruptedRuns()
    {
        const PipelineTask dead = fixture.runningTask("tot", "s-dead");
        const PipelineTask live = fixture.runningTask("lebt", "s-live");
        // This task has no session id and its record below has no pid, so nothing shows a living
        // agent and the task goes back to ready.
        const PipelineTask streamed = fixture.runningTask("codex", std::nullopt);
        QProcess sleeper;
        sleeper.start("sleep", {"60"});
        QVERIFY(sleeper.waitForStarted());
        const qint64 pid = sleeper.processId();

        QJsonObject deadRun = record(788918403, "running");
        deadRun.insert("taskID", upper(dead.id));
        deadRun.insert("sessionID", "s-dead");
        // Lies above the highest process id Linux can assign, 4194304, so no such process can
        // exist.
        deadRun.insert("pid", 999999999);
        writeRecord("3-DEAD", deadRun);
        QJsonObject liveRun = record(788918402, "running");
        liveRun.insert("taskID", upper(live.id));
        liveRun.insert("sessionID", "s-live");
        liveRun.insert("pid", pid);
        // The system can give a process id to a new process later. The start time stored beside it
        // tells whether it is still the same one.
        liveRun.insert("pidStarted", double(*ProcessLiveness::startTicks(pid)));
        writeRecord("2-LIVE", liveRun);
        QJsonObject codexRun = record(788918401, "running", "codex");
        codexRun.insert("taskID", upper(streamed.id));
        codexRun.insert("sessionID", "thread-9");
        writeRecord("1-CODEX", codexRun);

        runs().restore(30);
        for (const auto& run : runs().runs())
            QCOMPARE(run->state, State::stopped);
        // The new state must reach the disk as well, or the next restore would take these runs for
        // interrupted again.
        QCOMPARE(JsonReader::parseObject(RunsFixture::read(recordPath("3-DEAD"))).value("state").toString(), "stopped");
        QCOMPARE(JsonReader::parseObject(RunsFixture::read(recordPath("2-LIVE"))).value("state").toString(), "stopped");
        QCOMPARE(RunsFixture::stageOf(dead), Stage::ready);
        QCOMPARE(RunsFixture::lastComment(dead),
                 "Abgebrochen: Die App wurde während des Laufs beendet. Einfach neu starten.");
        QCOMPARE(RunsFixture::stageOf(live), Stage::running);
        QCOMPARE(RunsFixture::stageOf(streamed), Stage::ready);
        sleeper.kill();
        sleeper.waitForFinished();
    }

    // The run's own process is gone, but the user resumed its session elsewhere: that agent
    // still works on the task, which stays; the task of another session goes back.
    void restoreLeavesASessionAnotherProcessUses_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("resumed") << "--resume";
        QTest::newRow("started with the id") << "--session-id";
    }
    void restoreLeavesASessionAnotherProcessUses()
    {
        QFETCH(QString, option);
        const PipelineTask used = fixture.runningTask("weiter", "s-elsewhere");
        const PipelineTask left = fixture.runningTask("liegen", "s-nobody");
        QProcess agent;
        // The shell keeps its command line, which names the session, while it waits.
        agent.start("/bin/sh", {"-c", "sleep 60; :", "claude", option, "s-elsewhere"});
        QVERIFY(agent.waitForStarted());
        // A failing QCOMPARE returns from the test at once, so the process is ended by a guard and
        // not at the end of the function.
        const auto quit = qScopeGuard([&agent] {
            agent.kill();
            agent.waitForFinished();
        });
        // Both records have the same start and the same dead process id. Only the session differs,
        // so it alone decides which task stays running.
        for (const auto& [name, task, session] :
             {std::tuple{"2-USED", used, "s-elsewhere"}, std::tuple{"1-LEFT", left, "s-nobody"}}) {
            QJsonObject run = record(788918402, "running");
            run.insert("taskID", upper(task.id));
            run.insert("sessionID", session);
            run.insert("pid", 999999999);
            writeRecord(name, run);
        }

        runs().restore(30);
        QCOMPARE(RunsFixture::stageOf(used), Stage::running);
        QCOMPARE(RunsFixture::stageOf(left), Stage::ready);
        QCOMPARE(JsonReader::parseObject(RunsFixture::read(recordPath("2-USED"))).value("state").toString(), "stopped");
    }

    void restoreWithoutFolderChangesNothing()
    {
        // Neither call may fail on the missing folder or create it.
        runs().restore(30);
        runs().prune(30);
        QVERIFY(runs().runs().isEmpty());
        QVERIFY(!QFileInfo::exists(BackgroundRuns::runsFolder()));
    }

    void pruneJudgesEveryFileByItsOwnDate()
    {
        writeRecord("1-OLD", record(788918401));
        writeLog("1-OLD", messageLine("eins"));
        writeLog("fremd", "x");
        writeRecord("2-NEW", record(788918402));
        // Set after all writing, since a write would renew the date. With a limit of 30 days, 31
        // is removed and 29 stays, so a log can outlast its record, and "fremd" goes without ever
        // having had one. The date of the file counts, not the start time inside.
        age(recordPath("1-OLD"), 31);
        age(logPath("1-OLD"), 29);
        age(logPath("fremd"), 31);

        runs().prune(30);
        QVERIFY(!QFileInfo::exists(recordPath("1-OLD")));
        QVERIFY(QFileInfo::exists(logPath("1-OLD")));
        QVERIFY(!QFileInfo::exists(logPath("fremd")));
        QVERIFY(QFileInfo::exists(recordPath("2-NEW")));
    }
};

NUBRIK_TEST(RunLogTests);
#include "RunLogTests.moc"
