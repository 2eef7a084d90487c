/*
 * Sends requests over loopback to a hook server that passes them to a live Store, then compares
 * the project list in memory, projects.json on disk and the answer. HeldWriter stops the writer
 * between the first two, so a test can look at a change that is made but not yet saved. The last
 * two tests let the save itself fail and check that the change is taken back. Each test starts
 * from one saved project with the task "Alt" in the stage ready.
 */
#include "FileSizeLimit.h"
#include "LoopbackCall.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/AtomicFile.h"
#include "core/NubrikError.h"
#include "core/SerialWriter.h"
#include "projects/ProjectStore.h"
#include "sessions/HookServer.h"
#include "sessions/Store.h"

#include <QDir>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTest>
#include <future>

namespace {
const QString kToken = QStringLiteral("0123456789abcdef0123456789abcdef");

ProjectStore& projects()
{
    return ProjectStore::shared();
}

// Keeps the serial writer busy with a write of its own until released: saves asked for
// meanwhile wait behind it.
class HeldWriter {
public:
    // The write goes to a file of its own, so projects.json keeps its content while the writer is
    // blocked. The future is shared because a plain one cannot be copied, and neither could the
    // lambda holding it.
    HeldWriter()
    {
        SerialWriter::shared().write(TestEnv::home() + "/angehalten", [gate = released.get_future().share()] {
            gate.wait();
            return QByteArray();
        });
    }
    // A failed check leaves the test early; the writer is then let go here, before cleanup flushes
    // it.
    ~HeldWriter() { release(); }

    void release()
    {
        // A promise takes its value once and throws the second time. The destructor calls this
        // again after a test has released the writer, so the flag has to stop it.
        if (held)
            released.set_value();
        held = false;
    }

private:
    std::promise<void> released;
    bool held = true;
};

// projects.json as it is on disk now, without waiting for the writer.
ProjectStore::Snapshot onDisk()
{
    // A missing file is treated like empty bytes. Content that cannot be decoded gives an empty
    // snapshot, so a comparison fails on a missing task instead of an exception ending the test.
    try {
        return ProjectStore::Snapshot::decode(AtomicFile::read(ProjectStore::fileURL()).value_or(QByteArray()));
    } catch (const NubrikError&) {
        return {};
    }
}

// Returns the first match; the titles within a test differ, so it is the one meant.
std::optional<PipelineTask> taskTitled(const QList<PipelineTask>& tasks, const QString& title)
{
    for (const PipelineTask& task : tasks)
        if (task.title == title)
            return task;
    return std::nullopt;
}

// The task's stage and its last comment, "" when it has none; "fehlt" when there is no such task.
QString stateOf(const QList<PipelineTask>& tasks, const QString& title)
{
    const auto task = taskTitled(tasks, title);
    if (!task)
        return QStringLiteral("fehlt");
    const QString comment = task->comments && !task->comments->isEmpty() ? task->comments->last().text : QString();
    // "Alt" moved to done with the comment "Fertig" gives "done/Fertig"; untouched it gives
    // "ready/".
    return rawValue(task->stage) + QLatin1Char('/') + comment;
}
}

// The command line's changes through the real hook server and live store: acknowledged
// only once on disk, while hooks and permission requests answer without the disk.
class ApiSaveTests : public QObject {
    Q_OBJECT
    std::unique_ptr<Store> live;
    // Its handler uses live, so it has to be taken down before the store.
    std::unique_ptr<HookServer> server;
    Project project;
    PipelineTask existing;

    // The server is created with port 0, so the system picks a free port and it has to be asked
    // for.
    quint16 port() const { return server->listeningPort(); }

    // An add carries no project of its own; the folder in cwd is what links it to one.
    QJsonObject api(QJsonObject request)
    {
        request.insert("cwd", project.path);
        return request;
    }

    // All hook events here belong to the session "s1", so the permission request, the stop and the
    // status query speak of the same one.
    QJsonObject hook(const char* name, QJsonObject fields = {})
    {
        fields.insert("session_id", "s1");
        fields.insert("hook_event_name", name);
        fields.insert("cwd", project.path);
        return fields;
    }

private slots:
    void init()
    {
        TestEnv::freshHome();
        ProjectStore::persist = true;
        // Reloaded after the home folder is new, or the shared store would still hold the projects
        // of the test before.
        projects().reload();
        const QString folder = TestEnv::home() + "/kunde";
        QDir().mkpath(folder);
        project = projects().addProject("Kunde", folder, "Ein Ziel");
        existing.projectID = project.id;
        existing.title = "Alt";
        existing.stage = Stage::ready;
        projects().addTask(existing);
        // Puts the project and "Alt" on disk before the test begins. A HeldWriter would otherwise
        // hold back this save as well, and the file could not serve as the state before the
        // change.
        SerialWriter::shared().flush();

        live = std::make_unique<Store>();
        // Replaces desktop notices with nothing, as the tests send permission requests and stops.
        live->setNotifier([](const QString&, const QString&, DesktopNotifier::Sound) {});
        server = std::make_unique<HookServer>(0, [] { return kToken; });
        server->setOnHook([this](const QJsonObject& request, const HookServer::Reply& reply) { live->handle(request, reply); });
        server->start();
    }
    void cleanup()
    {
        // First the server, as a request arriving now would reach for the store. The flush comes
        // last so that no save is left over for the next test's home folder.
        server.reset();
        live.reset();
        SerialWriter::shared().flush();
    }

    // The title says which task to look up, the state is its expected form from stateOf, and the
    // answer is a key the reply has to contain: "id" for a new task, "ok" otherwise.
    void changeIsAnsweredOnceOnDisk_data()
    {
        QTest::addColumn<QJsonObject>("request");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("answer");
        QTest::newRow("add") << QJsonObject{{"action", "add"}, {"title", "Neu"}} << "Neu" << "backlog/" << "id";
        QTest::newRow("move with a comment")
            << QJsonObject{{"action", "move"}, {"stage", "done"}, {"comment", "Fertig"}} << "Alt" << "done/Fertig" << "ok";
        QTest::newRow("comment") << QJsonObject{{"action", "comment"}, {"text", "Passt so"}} << "Alt" << "ready/Passt so"
                                 << "ok";
    }
    void changeIsAnsweredOnceOnDisk()
    {
        QFETCH(QJsonObject, request);
        QFETCH(QString, title);
        QFETCH(QString, state);
        QFETCH(QString, answer);
        // The add gets an id too and still creates a new task.
        request.insert("id", existing.shortId());
        // Blocks the writer before the request is sent, so the save cannot slip through first.
        HeldWriter writer;

        Call call(port(), "/api", api(request), kToken);
        // The change shows up in memory although nothing can be written yet.
        QTRY_COMPARE_WITH_TIMEOUT(stateOf(projects().tasks(), title), state, 10000);
        // A hook event after it is answered, the change is made, and still no "ok".
        Call event(port(), "/hook", hook("PostToolUse", {{"tool_name", "Bash"}}), kToken);
        QVERIFY(event.waitForAnswer());
        QVERIFY(!call.finished());
        // For the move, memory now says "done/Fertig" and the file still "ready/"; for the add,
        // the file gives "fehlt".
        QCOMPARE_NE(stateOf(onDisk().tasks, title), state);

        writer.release();
        QVERIFY(call.waitForAnswer());
        // Read right after the answer with no flush in between, so the answer itself proves that
        // the file was written.
        QCOMPARE(stateOf(onDisk().tasks, title), state);
        QVERIFY2(call.answer().contains(answer), qPrintable(answer));
    }

    // Hook events and permission requests are answered while the writer is stuck.
    void hooksNeverWaitForTheDisk()
    {
        HeldWriter writer;
        Call change(port(), "/api", api({{"action", "add"}, {"title", "Neu"}}), kToken);
        // From here on the change waits behind the blocked writer, and what follows is tested
        // against a save that is really pending.
        QTRY_VERIFY_WITH_TIMEOUT(taskTitled(projects().tasks(), "Neu"), 10000);

        Call permission(port(), "/hook", hook("PermissionRequest", {{"tool_name", "Bash"}}), kToken);
        QTRY_COMPARE_WITH_TIMEOUT(live->approvals().size(), 1, 10000);
        // The permission request waits for a decision, not for the disk, so the test has to make
        // one.
        live->approvals().first().respond(ApprovalDecision::allow());
        QVERIFY(permission.waitForAnswer());
        QVERIFY(permission.body().contains("allow"));
        Call stop(port(), "/hook", hook("Stop"), kToken);
        QVERIFY(stop.waitForAnswer());
        Call status(port(), "/status", {{"session_id", "s1"}}, kToken);
        QVERIFY(status.waitForAnswer());
        // Three answers have come and the change is still open, so they did not wait for its save.
        QVERIFY(!change.finished());

        writer.release();
        QVERIFY(change.waitForAnswer());
        QVERIFY(taskTitled(onDisk().tasks, "Neu"));
    }

    // Changes asked for while a save runs share the next one, and each waits for it.
    void changesMeanwhileShareTheNextSave()
    {
        HeldWriter writer;
        std::vector<std::unique_ptr<Call>> calls;
        for (const char* title : {"Eins", "Zwei", "Drei"})
            calls.push_back(std::make_unique<Call>(port(), "/api", api({{"action", "add"}, {"title", title}}), kToken));
        // "Drei" was sent last. Once it is in memory, none of the three may have an answer, as no
        // save could run.
        QTRY_VERIFY_WITH_TIMEOUT(taskTitled(projects().tasks(), "Drei"), 10000);
        QVERIFY(std::none_of(calls.begin(), calls.end(), [](const auto& call) { return call->finished(); }));

        writer.release();
        for (const auto& call : calls) {
            QVERIFY(call->waitForAnswer());
            QVERIFY(call->answer().contains("id"));
        }
        // One read of the file after the last answer has to contain all three.
        const auto saved = onDisk().tasks;
        QVERIFY(taskTitled(saved, "Eins") && taskTitled(saved, "Zwei") && taskTitled(saved, "Drei"));
    }

    // A save that fails answers its reason, never "ok", and its change is gone: the next
    // save that works holds only the next change.
    void failedSaveIsNoOk()
    {
        const QString folder = TestEnv::home() + "/ablage";
        // The list is copied before the original is removed and replaced by a link to the copy.
        // The store reloads through that link while it still leads somewhere, so "Alt" is in
        // memory.
        TestEnv::writeFile(folder + "/projects.json", TestEnv::readBytes(ProjectStore::fileURL()));
        QVERIFY(QFile::remove(ProjectStore::fileURL()));
        QVERIFY(QFile::link(folder + "/projects.json", ProjectStore::fileURL()));
        projects().reload();
        // Without the folder the link points to nothing, and the save has no place to write to.
        QVERIFY(QDir(folder).removeRecursively());

        Call failing(port(), "/api", api({{"action", "move"}, {"id", existing.shortId()}, {"stage", "done"}}), kToken);
        QVERIFY(failing.waitForAnswer());
        const QJsonObject refused = failing.answer();
        // The reply has this one key, so a client cannot find "ok" or "id" in it.
        QCOMPARE(refused.keys(), QStringList{"error"});
        QVERIFY2(refused["error"].toString().startsWith("Die Projektliste konnte nicht gespeichert werden"),
                 qPrintable(refused["error"].toString()));
        // The move to done had already been made in memory and is undone there.
        QCOMPARE(stateOf(projects().tasks(), "Alt"), QString("ready/"));

        // With the folder back the link has a target again and the next save works.
        QVERIFY(QDir().mkpath(folder));
        Call next(port(), "/api", api({{"action", "add"}, {"title", "Neu"}}), kToken);
        QVERIFY(next.waitForAnswer());
        QVERIFY(next.answer().contains("id"));
        // The refused move must not be carried along by a later save: "Alt" is still ready on
        // disk, next to the new task.
        QCOMPARE(stateOf(onDisk().tasks, "Alt"), QString("ready/"));
        QVERIFY(taskTitled(onDisk().tasks, "Neu"));
    }

    // On a full disk, with a small store and with a large one, every change is answered with
    // an error saying nothing changed, and the file keeps its bytes; once there is room again,
    // none of the refused changes is there and a new one lands.
    void fullDiskRefusesEveryChange_data()
    {
        QTest::addColumn<int>("moreTasks");
        QTest::newRow("a few hundred bytes") << 0;
        QTest::newRow("a few hundred kilobytes") << 400;
    }
    void fullDiskRefusesEveryChange()
    {
        QFETCH(int, moreTasks);
        for (int i = 0; i < moreTasks; ++i) {
            PipelineTask task;
            task.projectID = project.id;
            task.title = QString("Aufgabe %1").arg(i);
            // Repeated 20 times, this is about 900 bytes of UTF-8 for each task, so 400 tasks come
            // to some 370 kilobytes.
            task.details = QString("Einzelheiten „%1“ mit Umlauten: äöüß. ").arg(i).repeated(20);
            projects().addTask(task);
        }
        const QByteArray before = TestEnv::readBytes(ProjectStore::fileURL());
        {
            // The limit is the file's present size, so a list with one more task does not fit. It
            // lasts for this block.
            FileSizeLimit full{rlim_t(before.size())};
            // The second title checks that one refusal does not change how the next change is
            // treated.
            for (const char* title : {"Voll 1", "Voll 2"}) {
                Call call(port(), "/api", api({{"action", "add"}, {"title", title}}), kToken);
                QVERIFY(call.waitForAnswer());
                const QString error = call.answer().value("error").toString();
                QVERIFY2(error.startsWith("Die Projektliste konnte nicht gespeichert werden")
                             && error.contains("zurückgenommen"),
                         qPrintable(title + QString(": ") + error));
                QVERIFY(!taskTitled(projects().tasks(), title));
            }
            // The old content is intact to the byte, so no half-written list took its place.
            QCOMPARE(AtomicFile::read(ProjectStore::fileURL()), before);
        }

        Call after(port(), "/api", api({{"action", "add"}, {"title", "Danach"}}), kToken);
        QVERIFY(after.waitForAnswer());
        QVERIFY(after.answer().contains("id"));
        const auto saved = onDisk().tasks;
        QVERIFY(taskTitled(saved, "Danach"));
        QVERIFY(!taskTitled(saved, "Voll 1") && !taskTitled(saved, "Voll 2"));
        // "Alt" and "Danach" on top of the filling: 2 tasks in the small case, 402 in the large
        // one.
        QCOMPARE(saved.size(), moreTasks + 2);
    }

};

NUBRIK_TEST(ApiSaveTests);
#include "ApiSaveTests.moc"
