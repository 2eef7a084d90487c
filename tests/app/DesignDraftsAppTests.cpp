/*
 * Writes a finished starting state to disk, starts the app on it and accepts the texts step over
 * "/api". The answer comes quickly while the drafts are drawn afterwards, so the test first waits
 * for the answer and then polls for the three files. At the end it checks the stages of both steps
 * in the saved projects.
 */
#include "FunnelStepRig.h"
#include "RunningApp.h"
#include "TestRegistry.h"

#include <QJsonDocument>
#include <QTest>

// Accepting the handed-in texts step of a funnel project in the running nubrik draws the
// three design drafts with the fake claude; the design step waits for the choice.
class DesignDraftsAppTests : public QObject {
    Q_OBJECT
    RunningApp app;

private slots:
    void acceptingTheTextsStepDrawsThreeDrafts()
    {
        const QString folder = TestEnv::home() + "/sonne";
        TestEnv::writeFile(folder + "/TEXTE.md", "# Sonne\nJetzt Termin buchen.\n");
        Project project;
        project.name = "Sonne";
        project.path = folder;
        project.kind = ProjectKind::funnel;
        PipelineTask texts;
        texts.projectID = project.id;
        texts.title = "Stufe 1: Struktur";
        texts.step = BuildStep::structure;
        texts.stage = Stage::review;
        // The copy keeps the project id, which ties both steps to the same project, but it needs
        // an id of its own to be told apart from the texts step.
        PipelineTask design = texts;
        design.id = QUuid::createUuid();
        design.title = "Stufe 2: Design";
        design.step = BuildStep::design;
        design.stage = Stage::ready;
        // Written before the start, so that the app finds the project and both steps when it
        // loads.
        TestEnv::writeFile(ProjectStore::fileURL(), ProjectStore::Snapshot{{project}, {texts, design}}.encode());
        QProcessEnvironment environment = FunnelStepRig::environment();
        // The reply has a line of talk before the page and a line break after it. The draft files
        // must hold the HTML document alone.
        environment.insert("NUBRIK_FAKE_REPLY", "Hier:\n<!doctype html><html><p>x</p></html>\n");
        QVERIFY(app.start(environment));

        Call call(app.port, "/api", QJsonDocument(QJsonObject{{"action", "accept"}, {"id", texts.shortId()}}).toJson(),
                  AppHome::token());
        QTRY_VERIFY_WITH_TIMEOUT(call.finished(), 10000);
        QCOMPARE(QJsonDocument::fromJson(call.body().toUtf8())["ok"], QJsonValue(true));
        // Each file gets its own wait of up to 30 seconds, since the drafts need not be ready
        // together.
        for (int number = 1; number <= 3; ++number)
            QTRY_COMPARE_WITH_TIMEOUT(TestEnv::readText(QString("%1/.nb/entwuerfe/%2.html").arg(folder).arg(number)),
                                      "<!doctype html><html><p>x</p></html>", 30000);
        // Only the accepted step moves on to done. The design step must still be ready, as drawing
        // drafts doesn't start it.
        for (const PipelineTask& stored : FunnelStepRig::saved().tasks)
            QCOMPARE(stored.stage, stored.id == design.id ? Stage::ready : Stage::done);
    }
};

NUBRIK_TEST(DesignDraftsAppTests);
#include "DesignDraftsAppTests.moc"
