/*
 * Runs the whole program against a loopback service and a scripted claude, and reads the outcome
 * from the requests, the logged arguments and the project folder. The home is prepared before the
 * start, then the launch has to ask for the offered version unprompted, and a run requested
 * through the local API has to prepare the project before claude is called.
 */
#include "RunningApp.h"
#include "FrameworkFixture.h"
#include "TestRegistry.h"
#include "core/AtomicFile.h"
#include "projects/ProjectStore.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace FrameworkFixture;

// The framework in the running nubrik: the offer is asked for at launch, and a web project's
// task is prepared for the framework before a fake claude runs it.
class FrameworkAppTests : public QObject {
    Q_OBJECT
    RunningApp app;

private slots:
    void launchAsksAndRunsUseTheFramework()
    {
        installTree("1.9");
        const QString folder = TestEnv::home() + "/sonne";
        TestEnv::writeFile(folder + "/CLAUDE.md", "# Sonne\n");
        Project project;
        project.name = "Sonne";
        project.path = folder;
        project.kind = ProjectKind::website;
        PipelineTask task;
        task.projectID = project.id;
        task.title = "Startseite bauen";
        task.stage = Stage::ready;
        TestEnv::writeFile(ProjectStore::fileURL(), ProjectStore::Snapshot{{project}, {task}}.encode());

        LoopbackServer service;
        service.answers[kInfoPath] = {200, "{\"version\":\"2.0\"}"};
        const QString arguments = TestEnv::home() + "/claude-args";
        QProcessEnvironment environment;
        environment.insert("SHELL", TestEnv::writeScript("login-shell", "#!/bin/sh\nprintf '__NBPATH__%s__' '"
                                                                          + TestEnv::fixture("bin").toUtf8() + ":/usr/bin:/bin'\n"));
        environment.insert("NUBRIK_API", service.address());
        environment.insert("NUBRIK_FAKE_ARGS_LOG", arguments);
        environment.insert("NUBRIK_FAKE_STREAM", TestEnv::fixture("streams/claude-run.jsonl"));
        QVERIFY(app.start(environment));
        // Waited for before the call below, so the launch alone accounts for this request.
        QTRY_COMPARE_WITH_TIMEOUT(service.count(kInfoPath), 1, kWaitMs);

        Call call(app.port, "/api", QJsonDocument(QJsonObject{{"action", "run"}, {"id", task.shortId()}}).toJson(), AppHome::token());
        QTRY_VERIFY_WITH_TIMEOUT(call.finished(), kWaitMs);
        QCOMPARE(QJsonDocument::fromJson(call.body().toUtf8()).object().value("ok"), QJsonValue(true));
        // With an absolute root the rule starts with two slashes. The logged arguments show that
        // claude was started, so the folder can be checked from here on.
        QTRY_VERIFY_WITH_TIMEOUT(TestEnv::readText(arguments).contains("Read(/" + FrameworkStore::root() + "/**)"), 90000);
        // The first line break ends the existing text and the second leaves a blank line before
        // the block.
        QVERIFY(TestEnv::readText(folder + "/CLAUDE.md").contains("\n\n" + FrameworkStore::blockStart() + "\n## NB PREMIUM"));
        QCOMPARE(TestEnv::readBytes(folder + "/AGENTS.md"), kAgents);
    }
};

NUBRIK_TEST(FrameworkAppTests);
#include "FrameworkAppTests.moc"
