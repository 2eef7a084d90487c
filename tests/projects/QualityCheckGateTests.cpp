/*
 * Runs the check that follows a finished agent run from end to end. A test puts a task into the
 * running stage and calls the runner's finish(), and the hand-in hook set in wire() then starts
 * the check with a fake node whose printed report the test has written beforehand. The outcome is
 * read back from the store and the rig as comments, stage, feedback and notices. Checks work on a
 * pool and deliver on the main thread, so tests wait with QTRY macros or settle() before they
 * compare. Store, environment and defaults are shared by the tests, which is why init() sets up a
 * fresh home and a clean default report first.
 */
#include "LifecycleRig.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/Defaults.h"
#include "core/WaitPool.h"
#include "notch/Inbox.h"
#include "projects/QualityCheck.h"
#include "projects/QualityCheckGate.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTest>

using QualityCheck::Issue;
using QualityCheck::Report;

namespace {
// The first comment of a check. It stands alone until the result arrives, so finding it as the
// only comment means that no result was taken over.
const QString kRunning = QStringLiteral("Automatische Qualitätsprüfung läuft …");
// The wording for a report with neither issues nor screenshots. The default report from init() has
// no screenshots, so clean runs here end in this text and not in the one that mentions pictures.
const QString kCleanSummary = QStringLiteral("Automatische Qualitätsprüfung: keine Probleme gefunden (Texte, Fakten und Floskeln).");

ProjectStore& store()
{
    return ProjectStore::shared();
}

// A failed QVERIFY leaves only this helper: the test is marked as failed, but the caller goes on
// with its next line. The default content is enough where a check merely needs the file to exist.
void writeFile(const QString& path, const QByteArray& content = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Looks the task up in the store again, because the caller's copy dates from before the hand-in
// and lacks what the check has added since. A task without comments gives an empty list.
QStringList comments(const PipelineTask& task)
{
    QStringList texts;
    for (const TaskComment& comment : LifecycleRig::stored(task).comments.value_or(QList<TaskComment>()))
        texts.append(comment.text);
    return texts;
}

// Lets every check in flight finish and hand its result to the main thread.
void settle()
{
    // One round is not enough when a delivered result starts the next job. A clean check of the
    // texts, for example, is delivered in one round and starts the test visitors, whose answer
    // needs another wait and another pass of the event loop.
    for (int round = 0; round < 3; ++round) {
        WaitPool::shared().waitForDone(60000);
        QCoreApplication::processEvents();
    }
}

// Gives 30 issues that merge into 20 findings: each of the ten errors occurs on both devices, each
// of the ten hints on one. Both numbers lie above what a summary lists, so the limits of eight
// errors and six hints take effect.
Report errorsAndHints()
{
    Report report{false, {"/"}, {}, {"start-390.png"}};
    for (int i = 1; i <= 10; ++i) {
        for (const char* device : {"390", "1440"})
            report.issues.append({"fehler", "/", device, QString("Fehler %1").arg(i)});
        report.issues.append({"hinweis", "/", "390", QString("Hinweis %1").arg(i)});
    }
    return report;
}
}

class QualityCheckGateTests : public QObject {
    Q_OBJECT
    LifecycleRig rig;
    // The fake node finds this file through FAKE_NODE_OUTPUT. The path is set once per test in
    // init(); a test changes the report by rewriting the content.
    QString nodeOutput;

    // The fake node prints noise, then this report.
    void answer(const Report& report)
    {
        // The noise includes a line that starts with a brace but is no JSON, and another line
        // follows the report. The compact form matters: indented JSON would spread over several
        // lines, and the report is read from a single one.
        writeFile(nodeOutput, "Seite / geladen\n{kein Bericht\n" + QJsonDocument(report.toJson()).toJson(QJsonDocument::Compact) + "\nfertig\n");
    }

    // Connects the hand-in to the real check, so that finish() leads to one. The tools named here
    // also choose the way a clean result takes: without claude, for instance, no test visitors are
    // asked.
    void wire(const QStringList& tools)
    {
        rig.wire(tools);
        store().upcalls.afterHandIn = QualityCheck::afterHandIn;
    }

    // Hands back the project as the store holds it after the update, not the local copy. Passing
    // no kind leaves it unset, which is a case of its own for the gate. The name is the prefix
    // that gateNotices() looks for.
    static Project webProject(bool autopilot = false, std::optional<ProjectKind> kind = ProjectKind::website)
    {
        Project project = LifecycleRig::project("Bäckerei");
        project.kind = kind;
        project.autopilot = autopilot;
        store().updateProject(project);
        return *store().project(project.id);
    }

    // The project's build-step task for `step`, running, as an agent works on it.
    static PipelineTask runningStep(const Project& project, BuildStep step)
    {
        // The steps have to be created first, since the next line dereferences the task it looks
        // up.
        store().createSteps(project);
        PipelineTask task = *store().stepTask(project, step);
        task.stage = Stage::running;
        store().update(task);
        return task;
    }

    // Keeps the notices whose title starts with the project's name and drops whatever else the rig
    // has recorded, so that tests can compare exact counts.
    QList<LifecycleRig::Notice> gateNotices() const
    {
        QList<LifecycleRig::Notice> notices;
        for (const auto& notice : rig.r.notices)
            if (notice.title.startsWith("Bäckerei: "))
                notices.append(notice);
        return notices;
    }

private slots:
    void init()
    {
        // The order matters: the store is reloaded only after the home has been replaced, or it
        // would bring back the tasks of the previous test. The path of the node output lies in
        // that new home, and answer() can write only once the path is set.
        TestEnv::freshHome();
        ProjectStore::persist = true;
        store().reload();
        nodeOutput = TestEnv::home() + "/node-output";
        qputenv("FAKE_NODE_OUTPUT", nodeOutput.toUtf8());
        // A clean report for one page, without pictures. Tests that need errors call answer()
        // again before they finish the task.
        answer({true, {"/"}, {}, {}});
    }
    // Waits for checks still in flight, so that a late result does not end up in the next test.
    void cleanup() { settle(); }
    void cleanupTestCase()
    {
        // The variable belongs to the whole process and would otherwise reach the test classes
        // that run afterwards.
        qunsetenv("FAKE_NODE_OUTPUT");
        rig.unwire();
    }

    // A quit during a check leaves its "läuft …" behind; the next start closes it, so the task
    // no longer shows as being checked. Finished checks stay as they were.
    void aCheckCutOffByAQuitIsClosedAtStart_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("closed");
        QTest::newRow("page check") << kRunning
                                    << "Automatische Qualitätsprüfung unterbrochen – NUBRIK wurde währenddessen beendet.";
        QTest::newRow("critic") << "Unabhängige Kritik läuft …"
                                << "Unabhängige Kritik unterbrochen – NUBRIK wurde währenddessen beendet.";
        QTest::newRow("finished check") << kCleanSummary << kCleanSummary;
    }
    void aCheckCutOffByAQuitIsClosedAtStart()
    {
        QFETCH(QString, last);
        QFETCH(QString, closed);
        const Project project = webProject();
        PipelineTask task = runningStep(project, BuildStep::structure);
        task.stage = Stage::review;
        store().update(task);
        store().comment(task.id, last);

        // Called directly, in place of a program start. The count below rules out a second closing
        // line, and for the finished check it also shows that the summary was not repeated.
        QualityCheckGate::closeInterrupted();
        QCOMPARE(comments(task).last(), closed);
        QCOMPARE(comments(task).count(closed), 1);
        QVERIFY(!Inbox::checking(LifecycleRig::stored(task), QDateTime::currentDateTimeUtc()));
    }

    // Each round goes from finish() through the check to a notice. The first two failures put
    // feedback on the task and start the agent again; the third leaves the task in review and
    // turns to the user.
    void errorsGoBackTwiceThenTheUserLooks()
    {
        wire({"claude", "codex", "node"});
        const Project project = webProject();
        writeFile(project.path + "/build/index.html");
        // The same report answers all three rounds, so no rework ever helps and the limit is
        // reached.
        answer(errorsAndHints());
        const PipelineTask task = runningStep(project, BuildStep::pages);

        for (int attempt = 1; attempt <= 3; ++attempt) {
            // Fetches the task anew each time, because the previous round has changed its stage
            // and feedback. Waiting for the notice below keeps the next finish() from overtaking
            // the rework.
            store().runner().finish(LifecycleRig::stored(task), QString("fertig"));
            QTRY_COMPARE_WITH_TIMEOUT(gateNotices().size(), attempt, 30000);
        }
        const QStringList texts = comments(task);
        // Three rounds with two comments each, the running mark and the summary.
        QCOMPARE(texts.size(), 6);
        QCOMPARE(texts[0], kRunning);
        const QStringList lines = texts[1].split('\n');
        QCOMPARE(lines.first(), "Automatische Qualitätsprüfung: 10 Fehler, 10 Hinweise (1 Seite(n) geprüft, Bilder in .nb/screens/).");
        // The heading, eight of the ten errors and six of the ten hints. The heading still counts
        // all of them.
        QCOMPARE(lines.size(), 1 + 8 + 6);
        QCOMPARE(lines[1], "- FEHLER (Startseite · 1440 + 390): Fehler 1");
        QCOMPARE(lines.last(), "- Hinweis (Startseite · 390): Hinweis 6");

        const PipelineTask last = LifecycleRig::stored(task);
        QCOMPARE(last.stage, Stage::review);
        // Two entries after three failures: the last one sends nothing back to the agent.
        QCOMPARE(last.feedback.size(), 2);
        QCOMPARE(last.feedback.first(), texts[1] + "\n\nBehebe alle FEHLER (Hinweise, wo sinnvoll), prüfe danach selbst erneut "
                                                  "bei 390 und 1440 px und fasse kurz zusammen.");
        const auto notices = gateNotices();
        QCOMPARE(notices[0].title, "Bäckerei: Qualitätsprüfung fand Fehler");
        QCOMPARE(notices[0].body, "Geht automatisch zurück an den Agenten (Versuch 1 von 2).");
        // Silent, because the agent takes over by itself. Only the last notice, which needs the
        // user, comes with a sound.
        QVERIFY(!notices[0].sound);
        QCOMPARE(notices[1].body, "Geht automatisch zurück an den Agenten (Versuch 2 von 2).");
        QCOMPARE(notices[2].title, "Bäckerei: Bitte selbst ansehen");
        QCOMPARE(notices[2].body, "Auch nach 2 Nacharbeiten noch Fehler – Details in der Prüfung.");
        QVERIFY(notices[2].sound);
        // Both reworks restarted the agent on the task.
        QCOMPARE(rig.r.starts.size(), 2);
    }

    // Each row leaves out exactly the file its step looks for. In the design rows the base decides
    // which file that is: with "demo1" the built site is wanted although the pattern page exists,
    // while "frei" goes back to the pattern page.
    void missingTargetSkipsTheCheck_data()
    {
        QTest::addColumn<BuildStep>("step");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("base");
        QTest::newRow("texts without TEXTE.md") << BuildStep::structure << QStringList{"BRIEFING.md"} << "TEXTE.md" << "";
        QTest::newRow("design without its pattern page") << BuildStep::design << QStringList{"stil/entwurf.html"}
                                                         << "stil/muster.html" << "";
        QTest::newRow("template base checks the site") << BuildStep::design << QStringList{"stil/muster.html", ".nb/basis.json"}
                                                       << "index.html" << "demo1";
        QTest::newRow("section kit checks the site") << BuildStep::design << QStringList{".nb/basis.json"} << "index.html"
                                                     << "bausteine";
        QTest::newRow("free design checks its pattern page") << BuildStep::design << QStringList{".nb/basis.json"}
                                                             << "stil/muster.html" << "frei";
        QTest::newRow("pages without a built site") << BuildStep::pages << QStringList{"src/index.htm"} << "index.html" << "";
    }
    void missingTargetSkipsTheCheck()
    {
        QFETCH(BuildStep, step);
        QFETCH(QStringList, files);
        QFETCH(QString, target);
        QFETCH(QString, base);
        wire({"claude", "codex", "node"});
        const Project project = webProject();
        // Only basis.json needs real content, since its "basis" value selects the target. For the
        // other files it is enough that they exist.
        for (const QString& file : files)
            writeFile(project.path + "/" + file,
                      file.endsWith("basis.json") ? R"({"basis":")" + base.toUtf8() + R"(","dunkel":false})" : "x");
        const PipelineTask task = runningStep(project, step);

        store().runner().finish(task, QString("fertig"));
        QTRY_COMPARE_WITH_TIMEOUT(comments(task).size(), 2, 30000);
        // The second comment may not be the last. Settling first makes the comparison fail if a
        // further comment or a notice still follows the skip.
        settle();
        QCOMPARE(comments(task), (QStringList{kRunning, "Automatische Qualitätsprüfung: übersprungen – " + target
                                                            + " nicht gefunden (oder Node/Chrome fehlt)."}));
        QCOMPARE(LifecycleRig::stored(task).stage, Stage::review);
        QVERIFY(gateNotices().isEmpty());
    }

    // Two separate reasons for no check: the switch, and a project that is not a website. A
    // project without a kind counts as a website only if something about it points that way, and
    // here nothing does.
    void noGateForSoftwareOrWhenSwitchedOff_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<std::optional<ProjectKind>>("kind");
        QTest::newRow("switched off") << false << std::optional(ProjectKind::website);
        QTest::newRow("software") << true << std::optional(ProjectKind::software);
        QTest::newRow("no kind and nothing web about it") << true << std::optional<ProjectKind>();
    }
    void noGateForSoftwareOrWhenSwitchedOff()
    {
        QFETCH(bool, enabled);
        QFETCH(std::optional<ProjectKind>, kind);
        wire({"claude", "codex", "node"});
        // Set in each row, so that in the rows with the check switched on the project's kind alone
        // keeps it away.
        Defaults::shared().set(QualityCheck::kEnabled, enabled);
        const Project project = webProject(false, kind);
        PipelineTask task = LifecycleRig::addTask(project, "Kontaktseite", Stage::running);

        store().runner().finish(task, QString("fertig"));
        // That nothing happens cannot be polled for, as the condition would hold at once. All work
        // has to be finished before the empty list means anything.
        settle();
        QVERIFY(comments(task).isEmpty());
        QCOMPARE(LifecycleRig::stored(task).stage, Stage::review);
    }

    // What follows a clean report depends on the step: texts go to the test visitors, a design
    // goes to the critic, and built pages are done. In these rows neither visitors nor critic give
    // an answer.
    void cleanCheckGoesOn_data()
    {
        QTest::addColumn<BuildStep>("step");
        QTest::addColumn<QStringList>("tools");
        QTest::addColumn<bool>("autopilot");
        QTest::addColumn<QStringList>("later");  // comments after the running mark and the summary
        QTest::addColumn<QString>("notice");     // "title|body|sound", empty for none
        QTest::addColumn<Stage>("stage");
        const QStringList all{"claude", "codex", "node"};
        const QStringList visitors{"Testbesucher läuft …", "Testbesucher: keine Antwort, übersprungen."};
        QTest::newRow("texts go to the test visitors")
            << BuildStep::structure << all << false << visitors
            << "Bäckerei: bereit zum Abnehmen|Stufe 1: Struktur und Texte|1" << Stage::review;
        // Visitors who do not answer do not hold the autopilot back: the step is accepted and the
        // notice names the next one, without a sound.
        QTest::newRow("texts with the autopilot")
            << BuildStep::structure << all << true
            << (visitors + QStringList{"Autopilot: Prüfungen sauber, automatisch abgenommen."})
            << "Bäckerei: Stufe 1: Struktur und Texte automatisch abgenommen|Weiter mit Design-Richtung|0" << Stage::done;
        QTest::newRow("texts without claude") << BuildStep::structure << QStringList{"codex", "node"} << false << QStringList()
                                              << "Bäckerei: Qualitätsprüfung bestanden|Stufe 1: Struktur und Texte|0"
                                              << Stage::review;
        // Unlike the visitors, a critic who does not answer stops the autopilot. The design stays
        // in review, and no notice is sent.
        QTest::newRow("design asks the critic")
            << BuildStep::design << all << true
            << QStringList{"Unabhängige Kritik läuft …", "Unabhängige Kritik: nicht möglich (keine Antwort)."} << QString()
            << Stage::review;
        QTest::newRow("pages pass") << BuildStep::pages << all << false << QStringList()
                                    << "Bäckerei: Qualitätsprüfung bestanden|Stufe 3: Seiten bauen|0" << Stage::review;
    }
    void cleanCheckGoesOn()
    {
        QFETCH(BuildStep, step);
        QFETCH(QStringList, tools);
        QFETCH(bool, autopilot);
        QFETCH(QStringList, later);
        QFETCH(QString, notice);
        QFETCH(Stage, stage);
        wire(tools);
        const Project project = webProject(autopilot);
        // Puts down the target of every step, so each row finds its own: TEXTE.md for the texts,
        // the pattern page for the design, dist/index.html for the pages.
        for (const char* file : {"TEXTE.md", "stil/muster.html", "dist/index.html"})
            writeFile(project.path + "/" + file);
        const PipelineTask task = runningStep(project, step);

        store().runner().finish(task, QString("fertig"));
        const QStringList expected = QStringList{kRunning, kCleanSummary} + later;
        QTRY_COMPARE_WITH_TIMEOUT(comments(task).size(), expected.size(), 30000);
        settle();
        QCOMPARE(comments(task), expected);
        QCOMPARE(LifecycleRig::stored(task).stage, stage);
        const auto notices = gateNotices();
        // Has to return here, because splitting an empty text gives a single part and parts[1]
        // would lie outside the list.
        if (notice.isEmpty()) {
            QVERIFY(notices.isEmpty());
            return;
        }
        QCOMPARE(notices.size(), 1);
        const QStringList parts = notice.split('|');
        QCOMPARE(notices.first().title, parts[0]);
        QCOMPARE(notices.first().body, parts[1]);
        QCOMPARE(notices.first().sound, parts[2] == "1");
    }

    // Hints appear in the summary, but only errors send a task back. The report therefore counts
    // as passed, and no feedback is written.
    void hintsAloneAreClean()
    {
        wire({"claude", "codex", "node"});
        const Project project = webProject();
        writeFile(project.path + "/index.html");
        answer({true, {"/"}, {{"hinweis", "/", "390", "Kein Seitentitel"}}, {}});
        PipelineTask task = LifecycleRig::addTask(project, "Kontaktseite", Stage::running);

        store().runner().finish(task, QString("fertig"));
        QTRY_COMPARE_WITH_TIMEOUT(gateNotices().size(), 1, 30000);
        QCOMPARE(gateNotices().first().title, "Bäckerei: Qualitätsprüfung bestanden");
        QVERIFY(comments(task)[1].startsWith("Automatische Qualitätsprüfung: 0 Fehler, 1 Hinweise"));
        QVERIFY(LifecycleRig::stored(task).feedback.isEmpty());
    }

    void resultAfterTheUserSentItBackIsDropped()
    {
        wire({"claude", "codex", "node"});
        const Project project = webProject();
        writeFile(project.path + "/index.html");
        answer(errorsAndHints());
        const PipelineTask task = runningStep(project, BuildStep::pages);

        store().runner().finish(task, QString("fertig"));
        // The user sends it back before the check has answered.
        PipelineTask sentBack = LifecycleRig::stored(task);
        // No events are processed between finish() and this update, so the check's result meets a
        // task that is already running again. It is then dropped whole: no summary, no feedback of
        // its own and no notice.
        sentBack.feedback.append("Bitte wärmere Farben");
        sentBack.stage = Stage::running;
        store().update(sentBack);
        settle();
        QCOMPARE(comments(task), QStringList{kRunning});
        QCOMPARE(LifecycleRig::stored(task).feedback, QStringList{"Bitte wärmere Farben"});
        QVERIFY(gateNotices().isEmpty());
    }

    // Looking for `claude` may start the login shell's search-path probe: the main thread goes on
    // while the probe waits, and the critique follows once it has answered.
    void critiqueProbesTheSearchPathOffTheMainThread()
    {
        wire({"claude", "codex", "node"});
        const Project project = webProject();
        const PipelineTask task = LifecycleRig::addTask(project, "Design", Stage::review, BuildStep::design);
        FakeLoginShell shell;
        // The probe script loops until this file exists, so the test decides when the search path
        // becomes known.
        const QString latch = TestEnv::home() + "/probe-may-answer";
        qputenv("SHELL", TestEnv::writeScript("login-shell", "#!/bin/sh\nwhile [ ! -e '" + latch.toUtf8()
                                                                    + "' ]; do sleep 0.05; done\nprintf '__NBPATH__%s__' '"
                                                                    + shell.folderWith({"claude"}).toUtf8() + "'\n")
                                    .toUtf8());
        // A search path remembered from an earlier test would answer without starting the probe,
        // and nothing would be left to wait for.
        AgentEnv::resetCaches();

        // Must return while the probe still hangs. If it waited for the probe on this thread, the
        // test would be stuck here, because the file that releases the probe is written only
        // further down.
        QualityCheck::critique(task, project);
        QVERIFY(comments(task).isEmpty());
        QVERIFY(rig.r.notices.isEmpty());
        writeFile(latch);
        // value(0) gives an empty text while the list is still empty, so polling may begin before
        // the first comment is there.
        QTRY_COMPARE_WITH_TIMEOUT(comments(task).value(0), QString("Unabhängige Kritik läuft …"), 30000);
        // Lets the critique end before `shell` goes out of scope.
        settle();
    }
};

NUBRIK_TEST(QualityCheckGateTests);
#include "QualityCheckGateTests.moc"
