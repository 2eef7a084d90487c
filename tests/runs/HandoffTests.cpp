/*
 * Hands a task or a session from one agent to the other and checks the three results: the note in
 * the project folder, the start of the receiving agent and the stored task. Each test prepares a
 * project, calls into Handoff and then compares the note's text with what the rig recorded as
 * starts, stop requests and notices. Task and session hand-overs finish after the call has
 * returned, so the tests wait with QTRY_COMPARE for a start or notice before they read the note or
 * the store. Handoff::write works within the call and needs no wait.
 */
#include "../projects/LifecycleRig.h"
#include "../projects/ProjectTestFiles.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "runs/Handoff.h"

#include <QRegularExpression>
#include <QTest>

using namespace ProjectTestFiles;

namespace {
ProjectStore& store()
{
    return ProjectStore::shared();
}

// Decoded as UTF-8 because the expected texts contain umlauts and typographic marks.
QString noteOf(const Project& project)
{
    return QString::fromUtf8(read(project.path + "/.nb/HANDOFF.md"));
}

// The note's lines with the dated third line checked and left out.
QStringList undatedLines(const QString& note)
{
    QStringList lines = note.split('\n');
    // The date differs from run to run, so only the line's form is checked. A note that is too
    // short or lacks the line comes back as a single entry, which cannot equal a full list of
    // expected lines. The size test comes first because lines[2] needs three entries.
    if (lines.size() < 3 || !QRegularExpression("^Erstellt von NUBRIK am \\S.*\\.$").match(lines[2]).hasMatch())
        return {"ohne Datumszeile: " + note};
    // Taking out index 2 brings the blank lines before and after it together, which is why the
    // expected list has two empty entries below the title.
    lines.removeAt(2);
    return lines;
}

// Returns the text between a heading and the next blank line. For "## Aufgabe\nKontaktseite
// bauen\n\n" the heading has 10 characters, so the body begins 11 after its start and ends before
// "\n\n". The newline in the search makes the heading end its line. A missing heading gives an
// empty string, and a body with a blank line of its own would be cut there.
QString section(const QString& note, const QString& heading)
{
    const qsizetype start = note.indexOf(heading + "\n");
    if (start < 0)
        return {};
    const qsizetype from = start + heading.size() + 1;
    return note.mid(from, note.indexOf("\n\n", from) - from);
}
}

class HandoffTests : public QObject {
    Q_OBJECT
    LifecycleRig rig;

    // Returns a copy of the stored task. Tests that change its fields must pass it to
    // store().update() before the hand-over, and read it again with LifecycleRig::stored() to see
    // what the hand-over changed.
    PipelineTask handedTask(const Project& project, Stage stage = Stage::review)
    {
        return LifecycleRig::addTask(project, "Kontaktseite bauen", stage);
    }

private slots:
    void init() { rig.freshStore(); }
    void cleanupTestCase() { rig.unwire(); }

    // Details, result, feedback and session are left unset and the folder is no repository, so
    // each optional section has to show its placeholder. The list fixes the order and wording of
    // the whole note; its last empty entry comes from the final newline.
    void bareTaskGetsEveryPlaceholder()
    {
        const Project project = LifecycleRig::project();
        PipelineTask task = handedTask(project);
        task.agent = Agent::claude;
        store().update(task);

        Handoff::task(task);
        QTRY_COMPARE(rig.r.starts.size(), 1);
        QCOMPARE(undatedLines(noteOf(project)),
                 QStringList({"# Übergabe von Claude Code an Codex",
                              "",
                              "",
                              "## Aufgabe",
                              "Kontaktseite bauen",
                              "",
                              "## Akzeptanzkriterien und Details",
                              "(keine angegeben)",
                              "",
                              "## Was schon erledigt ist (letzte Nachricht von Claude)",
                              "(keine Zusammenfassung vorhanden – bitte selbst im Projekt nachsehen)",
                              "",
                              "## Geänderte Dateien",
                              "(kein Git oder keine Änderungen)",
                              "",
                              "## Offene Punkte",
                              "- (keine notiert)",
                              "",
                              "Regeln: AGENTS.md (gilt für beide Agenten). Nichts erfinden, bei Unklarheit nachfragen.",
                              ""}));
        QCOMPARE(rig.r.starts.size(), 1);
        QCOMPARE(rig.r.starts.first().agent, Agent::codex);
        // The prompt is the same constant for any task. What is particular to this one reaches the
        // receiver through the note.
        QCOMPARE(rig.r.starts.first().options.prompt, std::optional(Handoff::kPrompt));
        // The local task still says review and claude, so the result must be read from the store.
        const PipelineTask after = LifecycleRig::stored(task);
        QCOMPARE(after.stage, Stage::running);
        QCOMPARE(after.agent, std::optional(Agent::codex));
    }

    void notePointsAndLastMessage_data()
    {
        QTest::addColumn<std::optional<QString>>("liveMessage");
        QTest::addColumn<QString>("expected");
        // A message in the live session wins over the task's stored result. The second row has a
        // session without a message, so the note falls back to the "Alles gebaut." set as result
        // below.
        QTest::newRow("live session's message") << std::optional<QString>("Formular steht, Versand fehlt.")
                                                << "Formular steht, Versand fehlt.";
        QTest::newRow("session without message") << std::optional<QString>() << "Alles gebaut.";
    }
    void notePointsAndLastMessage()
    {
        QFETCH(std::optional<QString>, liveMessage);
        QFETCH(QString, expected);
        const Project project = LifecycleRig::project();
        PipelineTask task = handedTask(project);
        task.agent = Agent::codex;
        task.details = "Formular mit Name und E-Mail";
        task.sessionID = "sitzung-7";
        task.result = "Alles gebaut.";
        // Feedback is listed before comments. The entry with a line break checks that it stays one
        // point, with its second line neither marked nor indented.
        task.feedback = {"Knopf größer", "Zwei\nZeilen"};
        task.addComment("Seite lädt langsam");
        store().update(task);
        // The id must equal task.sessionID, as that is how the hand-over finds the session whose
        // message it quotes.
        rig.addSession("sitzung-7", project.path, Agent::codex)->lastMessage = liveMessage;

        Handoff::task(task);
        QTRY_COMPARE(rig.r.starts.size(), 1);
        const QString note = noteOf(project);
        QVERIFY(note.startsWith("# Übergabe von Codex an Claude Code\n"));
        QCOMPARE(section(note, "## Akzeptanzkriterien und Details"), QString("Formular mit Name und E-Mail"));
        QCOMPARE(section(note, "## Was schon erledigt ist (letzte Nachricht von Codex)"), expected);
        QCOMPARE(section(note, "## Offene Punkte"), QString("- Knopf größer\n- Zwei\nZeilen\n- Seite lädt langsam"));
        QCOMPARE(rig.r.starts.first().agent, Agent::claude);
    }

    void neverRunTaskLeavesTheProjectsAgent()
    {
        const Project project = LifecycleRig::project("Kunde", Agent::codex);
        // No agent is set on the task here, so the sender is taken from the project: codex hands
        // over and claude receives.
        const PipelineTask task = handedTask(project, Stage::ready);
        Handoff::task(task);
        QTRY_COMPARE(rig.r.starts.size(), 1);
        QVERIFY(noteOf(project).startsWith("# Übergabe von Codex an Claude Code\n"));
        QCOMPARE(rig.r.starts.first().agent, Agent::claude);
    }

    // The repository is read on the wait pool: the call is back before the note is written.
    void theRepositoryIsReadOffTheCall()
    {
        const Project project = LifecycleRig::project();
        QVERIFY(QDir().mkpath(project.path + "/.git"));
        Handoff::task(handedTask(project));
        // Must stand directly after the call, before anything runs the event loop. A start made
        // within the call itself would fail here.
        QVERIFY(rig.r.starts.isEmpty());
        QTRY_COMPARE(rig.r.starts.size(), 1);
        QVERIFY(QFileInfo::exists(project.path + "/.nb/HANDOFF.md"));
    }

    void gitChangesAreFenced()
    {
        // Comes before the commit, since git refuses to commit without an author name and e-mail.
        // With no commit there would be nothing to compare the changed page with.
        gitIdentity(true);
        const Project project = LifecycleRig::project();
        QVERIFY(write(project.path + "/seite.html", "<h1>Hallo</h1>\n"));
        TestGit::output(project.path, {"init", "-q"});
        TestGit::output(project.path, {"add", "-A"});
        TestGit::output(project.path, {"commit", "-qm", "Start"});
        // Replacing the only line counts as one insertion and one deletion, hence "2 +-" in the
        // statistics.
        QVERIFY(write(project.path + "/seite.html", "<h1>Hallo Welt</h1>\n"));

        Handoff::write(project.path, Agent::claude, Agent::codex, "T", "D", std::nullopt, {});
        const QString note = noteOf(project);
        // The blank line must follow "M seite.html" directly, so no other file may be listed, not
        // even the note or AGENTS.md that the hand-over itself puts into the project.
        QVERIFY2(note.contains("## Geänderte Dateien\n```\nM seite.html\n\n seite.html | 2 +-\n")
                     && note.contains(" 1 file changed, 1 insertion(+), 1 deletion(-)\n```\n\n## Offene Punkte\n"),
                 qPrintable(note));
    }

    void secondHandOverReplacesTheNote()
    {
        const Project project = LifecycleRig::project();
        // The first note is deliberately the longer one: if the second were written over it
        // without cutting the file, the old tail would remain and the checks below would find it.
        Handoff::write(project.path, Agent::claude, Agent::codex, "Erste Aufgabe mit langem Titel", "Viele Details",
                       "Eine lange letzte Nachricht", {"a", "b", "c"});
        const QString path =
            Handoff::write(project.path, Agent::codex, Agent::claude, "Zweite", QString(), std::nullopt, {});
        QCOMPARE(path, project.path + "/.nb/HANDOFF.md");
        const QString note = noteOf(project);
        QVERIFY(note.startsWith("# Übergabe von Codex an Claude Code\n"));
        QVERIFY(!note.contains("Erste Aufgabe") && !note.contains("Viele Details") && !note.contains("- a"));
        // Both hand-overs touch AGENTS.md, but its marked block must be there once, not once per
        // hand-over.
        QCOMPARE(QString::fromUtf8(read(project.path + "/AGENTS.md")).count(ProjectStore::agentsMarkStart), 1);
    }

    void sessionHandOver()
    {
        // The folder ends in a slash on purpose. The title must still use the last folder name,
        // "kunde-a", and the start must get the folder unchanged. It is also why the note's path
        // below is joined without a slash.
        AgentSession* session = rig.addSession("frei-1", TestEnv::home() + "/kunde-a/", Agent::claude);
        QDir().mkpath(session->cwd);
        session->lastMessage = "Startseite fertig.";

        Handoff::session(*session);
        QTRY_COMPARE(rig.r.starts.size(), 1);
        const QString note = QString::fromUtf8(read(session->cwd + ".nb/HANDOFF.md"));
        QCOMPARE(section(note, "## Aufgabe"), QString("Sitzung in kunde-a fortsetzen"));
        QCOMPARE(section(note, "## Was schon erledigt ist (letzte Nachricht von Claude)"), QString("Startseite fertig."));
        QCOMPARE(rig.r.starts.size(), 1);
        const LifecycleRig::Start& start = rig.r.starts.first();
        QCOMPARE(start.agent, Agent::codex);
        QCOMPARE(start.folder, session->cwd);
        // Comparing the whole options object also catches a field that was set beyond prompt and
        // name.
        AgentRun::Options expected;
        expected.prompt = Handoff::kPrompt;
        expected.name = "Übergabe";
        QCOMPARE(start.options, expected);

        // A session of a pipeline task hands over that task.
        const Project project = LifecycleRig::project();
        PipelineTask task = handedTask(project, Stage::review);
        // This id ties the task to the session added below. The rig is not reset in between, so
        // the second hand-over brings the number of starts to two.
        task.sessionID = "task-sitzung";
        task.agent = Agent::claude;
        store().update(task);
        Handoff::session(*rig.addSession("task-sitzung", project.path, Agent::claude));
        QTRY_COMPARE(rig.r.starts.size(), 2);
        QCOMPARE(section(noteOf(project), "## Aufgabe"), QString("Kontaktseite bauen"));
        QCOMPARE(LifecycleRig::stored(task).agent, std::optional(Agent::codex));
    }

    void runningTerminalTaskIsTakenOver()
    {
        const Project project = LifecycleRig::project();
        PipelineTask task = handedTask(project, Stage::running);
        task.agent = Agent::claude;
        task.sessionID = "im-terminal";
        store().update(task);

        Handoff::task(task);
        // The stop is requested within the call. No end of a run is reported in this test, so the
        // hand-over must go on without waiting for one.
        QCOMPARE(rig.r.stopRequests, QList<QUuid>{task.id});
        QTRY_COMPARE(rig.r.starts.size(), 1);
        const PipelineTask after = LifecycleRig::stored(task);
        QCOMPARE(after.stage, Stage::running);
        QCOMPARE(after.agent, std::optional(Agent::codex));
        // The old id belongs to the former agent's session, so it must not stay on a task that
        // another agent now works on.
        QCOMPARE(after.sessionID, std::nullopt);
    }

    void runningBackgroundTaskWaitsForItsRunToStop()
    {
        // With a run to stop, the hand-over is held back until the runner reports the end of that
        // run; until then there is neither a note nor a start.
        rig.r.runToStop = true;
        const Project project = LifecycleRig::project();
        PipelineTask task = handedTask(project, Stage::running);
        task.agent = Agent::codex;
        store().update(task);
        store().comment(task.id, "Formular fehlt noch");

        // The comment was added through the store, so the local task lacks it and a fresh copy has
        // to be handed over.
        Handoff::task(LifecycleRig::stored(task));
        QVERIFY(rig.r.starts.isEmpty());
        QVERIFY(!QFileInfo::exists(project.path + "/.nb/HANDOFF.md"));
        store().comment(task.id, "Zwischenstand"); // still running: keeps waiting
        QVERIFY(rig.r.starts.isEmpty());

        // Reporting the end of the run is what lets the waiting hand-over continue.
        store().runner().aborted(LifecycleRig::stored(task), "Von dir gestoppt.");
        QTRY_COMPARE(rig.r.starts.size(), 1);
        QCOMPARE(rig.r.starts.first().agent, Agent::claude);
        QCOMPARE(LifecycleRig::stored(task).stage, Stage::running);
        // The note lists what was open when the hand-over was asked for, not the stop's own comment.
        const QString note = noteOf(project);
        // The blank line right after the first point proves that it is the only one:
        // "Zwischenstand", added while waiting, is missing too.
        QVERIFY2(note.contains("## Offene Punkte\n- Formular fehlt noch\n\n"), qPrintable(note));
        QVERIFY(!note.contains("Abgebrochen"));
    }

    void failuresAreReported()
    {
        const Project project = LifecycleRig::project();
        const PipelineTask task = handedTask(project);

        // The note cannot be written: a file stands where its folder belongs.
        QVERIFY(write(project.path + "/.nb", "kein Ordner"));
        Handoff::task(task);
        QTRY_COMPARE(rig.r.notices.size(), 1);
        QCOMPARE(rig.r.notices.first().title, QString("Übergabe fehlgeschlagen"));
        QVERIFY(rig.r.starts.isEmpty());
        QCOMPARE(LifecycleRig::stored(task).stage, Stage::review);

        // The other agent cannot be started.
        QVERIFY(QFile::remove(project.path + "/.nb"));
        // Without these callbacks no agent can be started. The task must then stay in review
        // instead of moving to running.
        AgentRun::upcalls() = {};
        Handoff::task(task);
        QTRY_COMPARE(rig.r.notices.size(), 2);
        QCOMPARE(rig.r.notices.last().title, QString("Übergabe fehlgeschlagen"));
        QVERIFY(rig.r.notices.last().body.startsWith("Codex konnte nicht gestartet werden."));
        QCOMPARE(LifecycleRig::stored(task).stage, Stage::review);
    }

    // A cloned project's links must not carry the note or the AGENTS.md block into the user's files.
    void linksOutOfTheProjectStopTheHandOver_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("target");
        QTest::newRow("note file") << ".nb/HANDOFF.md" << "/.bashrc";
        // An empty target makes the link point to the outside folder itself, so a note written
        // through it would appear there as a new file.
        QTest::newRow("notes folder") << ".nb" << "";
        QTest::newRow("AGENTS.md") << "AGENTS.md" << "/.bashrc";
    }
    void linksOutOfTheProjectStopTheHandOver()
    {
        QFETCH(QString, link);
        QFETCH(QString, target);
        const QString outside = TestEnv::home() + "/privat";
        QVERIFY(write(outside + "/.bashrc", "geheim"));
        const Project project = LifecycleRig::project();
        // Creates .nb as a real folder for the first row. For the other two the parent is the
        // project folder itself.
        QDir().mkpath(QFileInfo(project.path + "/" + link).path());
        QVERIFY(QFile::link(outside + target, project.path + "/" + link));

        Handoff::task(handedTask(project));
        QTRY_COMPARE(rig.r.notices.size(), 1);
        QCOMPARE(rig.r.notices.first().title, QString("Übergabe fehlgeschlagen"));
        QVERIFY2(rig.r.notices.first().body.contains("„" + project.path + "/" + link + "“ verweist aus dem Projektordner"),
                 qPrintable(rig.r.notices.first().body));
        QVERIFY(rig.r.starts.isEmpty());
        QCOMPARE(read(outside + "/.bashrc"), QByteArray("geheim"));
        // Complements the content check: a note created beside .bashrc would show up here.
        // QDir::Hidden is needed because names with a leading dot are otherwise left out.
        QCOMPARE(QDir(outside).entryList(QDir::Files | QDir::Hidden), QStringList{".bashrc"});
    }

    void missingReceivingAgentWritesNothing()
    {
        // Only claude is available, while the project's default agent makes codex the receiver.
        // The hand-over has to end before it writes the note, and without a notice.
        rig.wire({"claude"});
        const Project project = LifecycleRig::project();
        Handoff::task(handedTask(project));
        QVERIFY(!QFileInfo::exists(project.path + "/.nb/HANDOFF.md"));
        QVERIFY(rig.r.starts.isEmpty() && rig.r.notices.isEmpty());
    }
};

NUBRIK_TEST(HandoffTests);
#include "HandoffTests.moc"
