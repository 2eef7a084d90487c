/*
 * Drives one running nubrik from outside, by posting JSON to "/api" and by running the
 * command-line tool as a child process, then checks both the answer and the project file on disk.
 * The app starts once for the class and its state carries over from test to test, so the order of
 * the slots matters: the last test adds a task to a folder that an earlier one registered, and
 * then ends the app.
 */
#include "RunningApp.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/AppHome.h"
#include "core/AtomicFile.h"
#include "platform/Resources.h"
#include "projects/ProjectStore.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <csignal>

namespace {
// Reads the file afresh on each call, so polling it sees new saves. Before the first save there is
// no file, and the result is an empty snapshot.
ProjectStore::Snapshot savedProjects()
{
    const auto bytes = AtomicFile::read(ProjectStore::fileURL());
    return bytes ? ProjectStore::Snapshot::decode(*bytes) : ProjectStore::Snapshot{};
}

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
};
}

// The command-line actions against the running nubrik: over "/api" and through the nubrik2 tool.
class ApiTests : public QObject {
    Q_OBJECT

    RunningApp app;

    QString post(const QJsonObject& request) const
    {
        Call call(app.port, "/api", request, AppHome::token());
        (void)call.waitForAnswer();
        // The result of the wait is dropped, so callers have to judge the request by this text.
        return call.body();
    }

    ToolRun tool(const QString& folder, const QStringList& arguments) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Points the tool at the port of the app under test.
        environment.insert("NUBRIK2_PORT", QString::number(app.port));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder);
        // A read from standard input meets the end of the file at once instead of waiting for
        // someone to type.
        process.setStandardInputFile(QProcess::nullDevice());
        // Given to sh as an argument, the script needs no execute permission. The arguments go in
        // as a list, so one with spaces stays whole.
        process.start("/bin/sh", QStringList{Resources::path("nubrik")} + arguments);
        process.waitForFinished(60000);
        // A tool that ended by a crash or signal counts as -1, so it can't pass for a success with
        // code 0.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput()};
    }

private slots:
    void initTestCase() { QVERIFY(app.start()); }

    void initRegistersAnExistingFolder()
    {
        // The space checks that the name survives the way through JSON; the project is named after
        // the last part of the path.
        const QString folder = TestEnv::home() + "/Laden Sonne";
        QVERIFY(QDir().mkpath(folder));
        const QString answer = post({{"action", "init"}, {"cwd", folder}});
        QCOMPARE(QJsonDocument::fromJson(answer.toUtf8()).object(), QJsonObject({{"project", "Laden Sonne"}}));
        // The app saves on its writer thread: the file follows shortly after the answer.
        QTRY_COMPARE_WITH_TIMEOUT(savedProjects().projects.size(), 1, 10000);
        QCOMPARE(savedProjects().projects.first().path, folder);
    }

    void commandLineToolFilesAndListsTasks()
    {
        const QString folder = TestEnv::home() + "/werkstatt";
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(tool(folder, {"init"}).exitCode, 0);
        const ToolRun added = tool(folder, {"add", "Titel", "Beschreibung"});
        QCOMPARE(added.exitCode, 0);
        // Output that isn't a JSON object gives an empty id here, which the length check below
        // catches.
        const QString id = QJsonDocument::fromJson(added.out).object().value("id").toString();
        QCOMPARE(id.size(), 8);

        const ToolRun listed = tool(folder, {"tasks"});
        QCOMPARE(listed.exitCode, 0);
        const QJsonArray tasks = QJsonDocument::fromJson(listed.out).array();
        QCOMPARE(tasks.size(), 1);
        QCOMPARE(tasks.first().toObject(),
                 QJsonObject({{"id", id}, {"title", "Titel"}, {"stage", "backlog"}, {"project", "werkstatt"}}));
        // While the list is still empty, value(0) gives a default task, so the polling can start
        // before the task has been saved.
        QTRY_COMPARE_WITH_TIMEOUT(savedProjects().tasks.value(0).details, QString("Beschreibung"), 10000);
    }

    // Runs last: it ends the app. A quit by signal right after a change still writes it.
    void quitRightAfterASaveWritesIt()
    {
        // This folder was registered by the tool's init in the test before.
        const QString folder = TestEnv::home() + "/werkstatt";
        const QString answer = post({{"action", "add"}, {"cwd", folder}, {"title", "Zuletzt"}});
        // The id shows that the app has taken the task in before the signal goes out.
        QVERIFY2(answer.contains("\"id\""), qPrintable(answer));
        ::kill(pid_t(app.process.processId()), SIGTERM);
        QTRY_COMPARE_WITH_TIMEOUT(app.process.state(), QProcess::NotRunning, 20000);
        QCOMPARE(app.process.exitCode(), 0);
        // Read once without polling: the process has ended, so nothing more will be written.
        QCOMPARE(savedProjects().tasks.last().title, QString("Zuletzt"));
    }
};

NUBRIK_TEST(ApiTests);
#include "ApiTests.moc"
