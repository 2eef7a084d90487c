/*
 * Takes a project with one task through a run and a change request in the real app, while fake
 * tools deliver canned output. The store file and the environment are prepared before the start;
 * after that the test acts through the HTTP actions and watches files on disk for the outcome. The
 * run must leave the visitors' summary as a comment on the task, and the change request must leave
 * one proposed rule in the lessons file.
 */
#include "RunningApp.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/AtomicFile.h"
#include "funnel/assist/Lessons.h"
#include "projects/ProjectStore.h"
#include "projects/QualityCheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {
// One reply for every one-shot call: the visitors read "besucher", learning reads "regel".
const QByteArray kReply = R"({"besucher":[)"
                          R"({"name":"Anna, eilig","bleibt":true,"stelle":"Termin buchen","grund":"Klarer Preis."},)"
                          R"({"name":"Ben, skeptisch","bleibt":false,"stelle":"Über uns","grund":"Keine Belege."},)"
                          R"({"name":"Cem","bleibt":true,"stelle":"Start","grund":"Passt."}],)"
                          R"("regel":"Keine Stockfotos verwenden."})";

// The app writes this file while the test polls it. A missing or unreadable state counts as an
// empty snapshot, so polling simply goes on to the next try.
ProjectStore::Snapshot saved()
{
    const auto bytes = AtomicFile::read(ProjectStore::fileURL());
    return bytes && ProjectStore::readable(*bytes) ? ProjectStore::Snapshot::decode(*bytes) : ProjectStore::Snapshot{};
}

QStringList comments(const QUuid& task)
{
    QStringList texts;
    // Looping over a member of the returned snapshot keeps that temporary alive until the loop
    // ends. Tasks without comments hold an empty optional, hence the empty list as fallback.
    for (const PipelineTask& stored : saved().tasks)
        if (stored.id == task)
            for (const TaskComment& comment : stored.comments.value_or(QList<TaskComment>()))
                texts.append(comment.text);
    return texts;
}
}

// The quality gate's visitors and the learned preferences in the running nubrik, with fake
// claude and node answering.
class LearningTests : public QObject {
    Q_OBJECT
    RunningApp app;

    // Sends one action and waits up to 10 s. Without a JSON answer the result is an empty object,
    // so a check for "ok" fails instead of passing by accident.
    QJsonObject post(const QJsonObject& request) const
    {
        Call call(app.port, "/api", QJsonDocument(request).toJson(QJsonDocument::Compact), AppHome::token());
        (void)QTest::qWaitFor([&] { return call.finished(); }, 10000);
        return QJsonDocument::fromJson(call.body().toUtf8()).object();
    }

private slots:
    void visitorsCommentAndChangeRequestProposesARule()
    {
        const QString folder = TestEnv::home() + "/sonne";
        TestEnv::writeFile(folder + "/TEXTE.md", "# Sonne\nJetzt Termin buchen.\n");
        TestEnv::writeFile(folder + "/BRIEFING.md", "# Briefing\n");
        Project project;
        project.name = "Sonne";
        project.path = folder;
        project.kind = ProjectKind::funnel;
        PipelineTask task;
        task.projectID = project.id;
        task.title = "Stufe 1: Struktur";
        task.step = BuildStep::structure;
        task.stage = Stage::ready;
        // Has to be on disk before the start, because the app runs in its own process and finds
        // the task only there.
        TestEnv::writeFile(ProjectStore::fileURL(), ProjectStore::Snapshot{{project}, {task}}.encode());

        const QString report = TestEnv::home() + "/qa-report";
        // The fake node gets the path of this file through FAKE_NODE_OUTPUT, set below.
        TestEnv::writeFile(report, QJsonDocument(QualityCheck::Report{true, {"/"}, {}, {}}.toJson()).toJson(QJsonDocument::Compact));
        const QString tools = TestEnv::fixture("bin");
        QProcessEnvironment environment;
        environment.insert("SHELL", TestEnv::writeScript("login-shell", "#!/bin/sh\nprintf '__NBPATH__%s__' '" + tools.toUtf8()
                                                                          + ":/usr/bin:/bin'\n"));
        environment.insert("NUBRIK_FAKE_STREAM", TestEnv::fixture("streams/claude-run.jsonl"));
        // One text serves both calls: the visitors use its list, learning uses its rule.
        environment.insert("NUBRIK_FAKE_REPLY", QString::fromUtf8(kReply));
        environment.insert("FAKE_NODE_OUTPUT", report);
        QVERIFY(app.start(environment));

        QCOMPARE(post({{"action", "run"}, {"id", task.shortId()}}).value("ok"), QJsonValue(true));
        // Anna and Cem have "bleibt" set to true and Ben has false, hence 2 of 3. The lines keep
        // the order of the reply, and a visitor who stays "macht weiter" while one who leaves
        // "springt ab".
        const QString summary = "Testbesucher (simuliert, kein Ersatz für echte Kunden): 2 von 3 machen den nächsten Schritt."
                                "\n- Anna, eilig: macht weiter bei „Termin buchen“. Klarer Preis."
                                "\n- Ben, skeptisch: springt ab bei „Über uns“. Keine Belege."
                                "\n- Cem: macht weiter bei „Start“. Passt.";
        // The run goes on after the action was answered, so the comment is awaited with a generous
        // limit and must match as a whole.
        QTRY_VERIFY_WITH_TIMEOUT(comments(task.id).contains(summary), 60000);

        const QJsonObject sentBack = post({{"action", "rework"},
                                           {"id", task.shortId()},
                                           {"text", "Bitte nirgends Stockfotos verwenden, nur echte Bilder vom Team."}});
        QCOMPARE(sentBack.value("ok"), QJsonValue(true));
        // Learning also happens after the answer; the file appears only once a rule has been
        // stored.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(Lessons::fileURL()), 30000);
        const QJsonArray rules = QJsonDocument::fromJson(TestEnv::readBytes(Lessons::fileURL())).array();
        QCOMPARE(rules.size(), 1);
        QCOMPARE(rules.first()["text"], "Keine Stockfotos verwenden.");
        // A learned rule is only proposed: it is stored switched off and remembers the project it
        // came from.
        QCOMPARE(rules.first()["on"], false);
        QCOMPARE(rules.first()["from"], "Sonne");
    }
};

NUBRIK_TEST(LearningTests);
#include "LearningTests.moc"
