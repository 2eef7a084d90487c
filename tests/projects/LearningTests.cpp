/*
 * Starts the app with a prepared environment, drives it through its HTTP interface and checks what
 * comes out in task comments and in the rules file. One scenario covers a whole round: a run
 * request leads to a summary of the visitors, then a rework request with feedback leads to a
 * proposed rule. The folder, the seeded task and the fake reply have to be in place before the
 * start, and the rework is sent once the summary has been seen.
 */
#include "FunnelStepRig.h"
#include "RunningApp.h"
#include "TestRegistry.h"
#include "projects/Lessons.h"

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
}

using FunnelStepRig::comments;
using FunnelStepRig::saved;

// The quality gate's visitors and the learned preferences in the running nubrik, with fake
// claude and node answering.
class LearningTests : public QObject {
    Q_OBJECT
    RunningApp app;

    // Blocks for up to ten seconds while the event loop keeps running. The result of the wait is
    // dropped: a body that is no JSON object parses to an empty one, so the caller's check of "ok"
    // fails instead.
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
        const PipelineTask task = FunnelStepRig::seed(folder, "Sonne", "Stufe 1: Struktur", BuildStep::structure);
        QProcessEnvironment environment = FunnelStepRig::environment();
        environment.insert("NUBRIK_FAKE_REPLY", QString::fromUtf8(kReply));
        QVERIFY(app.start(environment));

        QCOMPARE(post({{"action", "run"}, {"id", task.shortId()}}).value("ok"), QJsonValue(true));
        // The count comes from "bleibt": true for Anna and Cem, false for Ben, so 2 of 3. The same
        // flag picks "macht weiter" or "springt ab", and "stelle" and "grund" fill the rest of
        // each line.
        const QString summary = "Testbesucher (simuliert, kein Ersatz für echte Kunden): 2 von 3 machen den nächsten Schritt."
                                "\n- Anna, eilig: macht weiter bei „Termin buchen“. Klarer Preis."
                                "\n- Ben, skeptisch: springt ab bei „Über uns“. Keine Belege."
                                "\n- Cem: macht weiter bei „Start“. Passt.";
        QTRY_VERIFY_WITH_TIMEOUT(comments(task.id).contains(summary), 60000);

        const QJsonObject sentBack = post({{"action", "rework"},
                                           {"id", task.shortId()},
                                           {"text", "Bitte nirgends Stockfotos verwenden, nur echte Bilder vom Team."}});
        QCOMPARE(sentBack.value("ok"), QJsonValue(true));
        // An "ok" reply does not by itself show that the rule has been written, so the file is
        // polled for before it is read.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(Lessons::fileURL()), 30000);
        const QJsonArray rules = QJsonDocument::fromJson(TestEnv::readBytes(Lessons::fileURL())).array();
        QCOMPARE(rules.size(), 1);
        QCOMPARE(rules.first()["text"], "Keine Stockfotos verwenden.");
        // A learned rule is a proposal: it is stored switched off, together with the name of the
        // project whose feedback led to it.
        QCOMPARE(rules.first()["on"], false);
        QCOMPARE(rules.first()["from"], "Sonne");
    }
};

NUBRIK_TEST(LearningTests);
#include "LearningTests.moc"
