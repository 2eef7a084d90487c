#include "FunnelStepRig.h"
#include "RunningApp.h"
#include "TestRegistry.h"

#include <QJsonDocument>
#include <QTest>

using FunnelStepRig::comments;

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
        const PipelineTask task = FunnelStepRig::seed(folder, "Studio Anna", "Stufe 2: Design", BuildStep::design);
        const QString arguments = TestEnv::home() + "/claude-args";
        QProcessEnvironment environment = FunnelStepRig::environment();
        environment.insert("NUBRIK_FAKE_ARGS_LOG", arguments);
        QVERIFY(app.start(environment));

        Call call(app.port, "/api", QJsonDocument(QJsonObject{{"action", "run"}, {"id", task.shortId()}}).toJson(), AppHome::token());
        QTRY_VERIFY_WITH_TIMEOUT(call.finished(), 10000);
        QCOMPARE(QJsonDocument::fromJson(call.body().toUtf8())["ok"], QJsonValue(true));
        QTRY_VERIFY_WITH_TIMEOUT(TestEnv::readText(arguments).contains("### Design-Grundlage: Vorlage: Personal Brand\n"),
                                 90000);
        QTRY_VERIFY_WITH_TIMEOUT(comments(task.id).join('\n').contains("Vorlagentext „KALMORA“ steht noch in index.html"),
                                 120000);
    }
};

NUBRIK_TEST(DesignBaseTaskTests);
#include "DesignBaseTaskTests.moc"
