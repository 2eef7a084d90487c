#include "RunningApp.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/AtomicFile.h"
#include "projects/ProjectStore.h"
#include "projects/QualityCheck.h"

#include <QJsonDocument>
#include <QTest>

namespace {
QStringList comments(const QUuid& task)
{
    const auto bytes = AtomicFile::read(ProjectStore::fileURL());
    if (!bytes || !ProjectStore::readable(*bytes))
        return {};
    QStringList texts;
    for (const PipelineTask& stored : ProjectStore::Snapshot::decode(*bytes).tasks)
        if (stored.id == task)
            for (const TaskComment& comment : stored.comments.value_or(QList<TaskComment>()))
                texts.append(comment.text);
    return texts;
}
}

// A funnel project prepared with a demo template, in the running nubrik with fake claude and
// node: the design step's prompt carries the template's instructions, and the check after the
// hand-in finds the demo's brand word left in the built site.
class DesignBaseTaskTests : public QObject {
    Q_OBJECT
    RunningApp app;

private slots:
    void designStepOfADemoProject()
    {
        const QString folder = TestEnv::home() + "/studio-anna";
        TestEnv::writeFile(folder + "/.nb/basis.json", R"({"basis":"demo1","dunkel":false})");
        TestEnv::writeFile(folder + "/dist/index.html", "<h1>KALMORA</h1>");
        TestEnv::writeFile(folder + "/BRIEFING.md", "# Briefing\nStudio Anna\n");
        Project project;
        project.name = "Studio Anna";
        project.path = folder;
        project.kind = ProjectKind::funnel;
        PipelineTask task;
        task.projectID = project.id;
        task.title = "Stufe 2: Design";
        task.step = BuildStep::design;
        task.stage = Stage::ready;
        TestEnv::writeFile(ProjectStore::fileURL(), ProjectStore::Snapshot{{project}, {task}}.encode());

        const QString report = TestEnv::home() + "/qa-report";
        TestEnv::writeFile(report, QJsonDocument(QualityCheck::Report{true, {"/"}, {}, {}}.toJson()).toJson(QJsonDocument::Compact));
        const QString arguments = TestEnv::home() + "/claude-args";
        QProcessEnvironment environment;
        environment.insert("SHELL", TestEnv::writeScript("login-shell", "#!/bin/sh\nprintf '__NBPATH__%s__' '"
                                                                            + TestEnv::fixture("bin").toUtf8()
                                                                            + ":/usr/bin:/bin'\n"));
        environment.insert("NUBRIK_FAKE_STREAM", TestEnv::fixture("streams/claude-run.jsonl"));
        environment.insert("NUBRIK_FAKE_ARGS_FILE", arguments);
        environment.insert("FAKE_NODE_OUTPUT", report);
        QVERIFY(app.start(environment));

        Call call(app.port, "/api", QJsonDocument(QJsonObject{{"action", "run"}, {"id", task.shortId()}}).toJson(), AppHome::token());
        QTRY_VERIFY_WITH_TIMEOUT(call.finished(), 10000);
        QCOMPARE(QJsonDocument::fromJson(call.body().toUtf8())["ok"], QJsonValue(true));
        QTRY_VERIFY_WITH_TIMEOUT(TestEnv::readText(arguments).contains("### Design-Grundlage: Vorlage: Personal Brand\n"),
                                 30000);
        QTRY_VERIFY_WITH_TIMEOUT(comments(task.id).join('\n').contains("Vorlagentext „KALMORA“ steht noch in index.html"),
                                 60000);
    }
};

NUBRIK_TEST(DesignBaseTaskTests);
#include "DesignBaseTaskTests.moc"
