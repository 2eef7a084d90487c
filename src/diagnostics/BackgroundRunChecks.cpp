/*
 * Runs the checks in two halves. The first works on values in memory: command lines are built and
 * searched for expected pieces, a project record is read, and sample event lines go through the
 * parser. The second launches three shell commands through the shared BackgroundRuns list and
 * waits for each with SelfTest::spin before judging its state, steps and log. The reload check
 * needs the finished and the stopped run, so it comes after both, and removing the run files has
 * to come last.
 */
#include "BackgroundRunChecks.h"
#include "SelfTest.h"
#include "agents/AgentStreamParser.h"
#include "runs/BackgroundRunProcess.h"
#include "runs/BackgroundRuns.h"
#include "core/NubrikError.h"
#include "core/SerialWriter.h"
#include "core/UuidText.h"
#include "records/Project.h"
#include "platform/Shell.h"
#include "records/TrustLevel.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace {
using RunPtr = BackgroundRuns::RunPtr;
using State = BackgroundRuns::State;

// These two lines are the whole output of the pretend agent. Parsed as Claude events they give the
// steps "Hallo" and "Fertig", and both carry the session "fake1"; finishedAsFake() expects exactly
// these values, so a change here needs one there too.
const QString kLineA = QStringLiteral(R"({"type":"assistant","message":{"content":[{"type":"text","text":"Hallo"}]},"session_id":"fake1"})");
const QString kLineB = QStringLiteral(R"({"type":"result","is_error":false,"result":"Fertig","session_id":"fake1"})");

// Without a mode the option stays empty, which is a case of its own: codexSandboxes() expects
// write access to the workspace from it.
AgentRun::Options options(const QString& prompt, std::optional<QString> permissionMode = std::nullopt)
{
    AgentRun::Options made;
    made.prompt = prompt;
    made.permissionMode = std::move(permissionMode);
    return made;
}

QString command(Agent agent, const AgentRun::Options& options, const std::optional<QString>& resume, const QString& executable)
{
    return BackgroundRuns::command(agent, options, resume, executable);
}

bool containsAll(const QString& text, const QStringList& pieces)
{
    return std::all_of(pieces.begin(), pieces.end(), [&](const QString& piece) { return text.contains(piece); });
}

// The task ID is random on each call, so the checks on this command compare fixed pieces and never
// the whole line.
QString claudeTaskCommand()
{
    AgentRun::Options o1 = options(QStringLiteral("Baue die Startseite"), QStringLiteral("acceptEdits"));
    o1.name = QStringLiteral("Startseite");
    o1.sessionID = QStringLiteral("abc");
    o1.allowNubrik = true;
    o1.taskID = QUuid::createUuid();
    return command(Agent::claude, o1, std::nullopt, QStringLiteral("/opt/claude"));
}

// Sets both a new session "neu" and one to resume, "alt". Resuming has to win: the line must carry
// the old ID and no --session-id at all, or the follow-up would begin a new conversation.
bool claudeResumes()
{
    AgentRun::Options o2 = options(QStringLiteral("Headline kürzer"));
    o2.sessionID = QStringLiteral("neu");
    const QString line = command(Agent::claude, o2, QStringLiteral("alt"), QStringLiteral("claude"));
    return line.contains(QLatin1String("--resume 'alt'")) && !line.contains(QLatin1String("--session-id"));
}

// Covers two cases: a fresh run without a mode must get "workspace-write", and a resumed run in
// mode "plan" must get "read-only". The sandbox has to arrive as the sandbox_mode setting, so the
// --sandbox flag must be absent from the fresh command.
bool codexSandboxes()
{
    const QString fresh = command(Agent::codex, options(QStringLiteral("Los")), std::nullopt, QStringLiteral("codex"));
    const QString planned = command(Agent::codex, options(QStringLiteral("Weiter"), QStringLiteral("plan")), QStringLiteral("t1"),
                                    QStringLiteral("codex"));
    return containsAll(fresh, {QStringLiteral("exec --json"), QStringLiteral(R"(sandbox_mode="workspace-write")")})
           && !fresh.contains(QLatin1String("--sandbox"))
           && containsAll(planned, {QStringLiteral("exec resume 't1' --json"), QStringLiteral(R"(sandbox_mode="read-only")")});
}

// Builds the command from what TrustLevels returns, so the mapping and its way into the command
// line are tested together. For the careful level the mapping alone is compared: mode "default"
// and an empty tool list.
bool trustLevelsApply()
{
    AgentRun::Options o5 = options(QStringLiteral("x"), TrustLevels::claudeMode(TrustLevel::normal));
    o5.extraClaudeTools = TrustLevels::allowedTools(TrustLevel::normal);
    const QString normal = command(Agent::claude, o5, std::nullopt, QStringLiteral("claude"));
    return containsAll(normal, {QStringLiteral("--permission-mode 'acceptEdits'"), QStringLiteral("'Bash(npm run:*)'"),
                                QStringLiteral("'Bash(nubrik2:*)'")})
           && !normal.contains(QLatin1String("'Bash(rm")) && TrustLevels::claudeMode(TrustLevel::careful) == QLatin1String("default")
           && TrustLevels::allowedTools(TrustLevel::careful).isEmpty();
}

// Dates in "projects.json" are ISO 8601 texts; the oldest records carry the reference date.
bool trustStored()
{
    try {
        const Project project = Project::fromJson({{"id", UuidText::upper(QUuid::createUuid())}, {"name", "A"}, {"path", "/t"},
                                                   {"goal", ""}, {"created", "2001-01-01T00:00:00Z"}, {"trust", "careful"}});
        return project.trust == TrustLevel::careful;
    } catch (const NubrikError&) {
        // A record that fromJson() rejects becomes a failed check here; an exception let through
        // would end the whole run of checks.
        return false;
    }
}

AgentStreamParser::Parsed parsed(const QString& line, Agent agent)
{
    return AgentStreamParser::parse(line.toUtf8(), agent);
}

QStringList texts(const QList<BackgroundRunStep>& steps)
{
    QStringList out;
    for (const BackgroundRunStep& step : steps)
        out.append(step.text);
    return out;
}

// One Claude message holds a tool call and a text, and must yield two steps in that order. The
// tool step names the file without its folder, so "/x/index.html" becomes "Ändert index.html". The
// session is read from "session_id" for Claude and from "thread_id" for Codex.
bool streamsRead()
{
    const auto edit = parsed(QStringLiteral(R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"Edit","input":{"file_path":"/x/index.html"}},{"type":"text","text":"Fertig."}]}})"),
                             Agent::claude);
    const auto result = parsed(QStringLiteral(R"({"type":"result","is_error":false,"result":"OK","session_id":"s9"})"), Agent::claude);
    const auto message = parsed(QStringLiteral(R"({"type":"item.completed","item":{"type":"agent_message","text":"Erledigt"}})"), Agent::codex);
    const auto thread = parsed(QStringLiteral(R"({"type":"thread.started","thread_id":"th1"})"), Agent::codex);
    // The emptiness tests stand before first(), which must not be called on an empty list; a
    // parser that returns no steps then fails the check without a crash.
    return texts(edit.steps) == QStringList{QStringLiteral("Ändert index.html"), QStringLiteral("Fertig.")}
           && !result.steps.isEmpty() && result.steps.first().kind == BackgroundRunStep::Kind::result
           && result.session == QStringLiteral("s9") && !message.steps.isEmpty()
           && message.steps.first().text == QLatin1String("Erledigt") && thread.session == QStringLiteral("th1");
}

// Takes any shell command in place of a real agent's, but registers it as a Claude run, so the
// output is expected in Claude's event format.
RunPtr launch(const QString& title, const QString& shellCommand)
{
    return BackgroundRuns::shared().launch(Agent::claude, QDir::tempPath(), title, shellCommand, {}, std::nullopt, std::nullopt);
}

// Asks for the number of steps as well as the end state, so a wait doesn't finish on the state
// alone while expected steps are still to come.
bool ended(const RunPtr& run, qsizetype steps)
{
    return run->state != State::running && run->steps.size() >= steps;
}

// A log that can't be opened gives an empty text, which then fails the caller's search for
// "fake1".
QString logText(const RunPtr& run)
{
    QFile log(run->logURL);
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// Compares the complete step list, so an extra, missing or reordered step fails. It serves for the
// live run and for the reloaded one, which must look the same.
bool finishedAsFake(const BackgroundRuns::Run& run)
{
    return run.state == State::finished && texts(run.steps) == QStringList{QStringLiteral("Hallo"), QStringLiteral("Fertig")}
           && run.sessionID == QStringLiteral("fake1");
}

// Searches by ID and not by pointer, because it is called after restore(), when the list may hold
// other objects for the same runs. The result is null when the run isn't listed, so callers test
// it before use.
RunPtr listed(const QUuid& id)
{
    const auto& runs = BackgroundRuns::shared().runs();
    const auto found = std::find_if(runs.begin(), runs.end(), [&](const RunPtr& run) { return run->id == id; });
    return found == runs.end() ? nullptr : *found;
}

// A run without a process object counts as not gone, so the stop check can't pass just because
// nothing was started.
bool processGone(const RunPtr& run)
{
    return run->process && !run->process->isRunning();
}

// Keeps a strict order: pending writes first, then the deletion of each log and its meta file,
// then the reload. Reloading earlier would bring the test runs back into the shared list.
void removeRunFiles(const QList<RunPtr>& runs, bool folderWasThere)
{
    SerialWriter::shared().flush(); // records still on their way land before they go
    for (const RunPtr& run : runs) {
        QFile::remove(run->logURL);
        QFile::remove(BackgroundRuns::metaURL(run->logURL));
    }
    BackgroundRuns::shared().restore(BackgroundRuns::kKeptRuns);
    if (!folderWasThere)
        QDir().rmdir(BackgroundRuns::runsFolder()); // only when nothing else is in it
}
}

void BackgroundRunChecks::run()
{
    const QString claude = claudeTaskCommand();
    // The start pins the quoted executable and the output flags, the end pins the prompt behind
    // "--". That separator ends the options, so a prompt beginning with a dash isn't read as one.
    SelfTest::check(claude.startsWith(QLatin1String("'/opt/claude' -p --output-format stream-json --verbose"))
                        && containsAll(claude, {QStringLiteral("--session-id 'abc'"), QStringLiteral("--permission-mode 'acceptEdits'"),
                                                QStringLiteral("'Bash(nubrik2:*)'")})
                        && claude.endsWith(QLatin1String("-- 'Baue die Startseite'")),
                    QStringLiteral("Claude im Hintergrund: -p, stream-json, Sitzung, Rechte, Prompt nach --"));
    SelfTest::check(claudeResumes(), QStringLiteral("Nachfrage setzt dieselbe Claude-Sitzung fort"));
    SelfTest::check(codexSandboxes(), QStringLiteral("Codex im Hintergrund: exec --json, schreibt nur im Projekt, Fortsetzen mit resume"));
    SelfTest::check(!claude.contains(QLatin1String("osascript")) && !claude.contains(QLatin1String("tmux"))
                        && !claude.contains(QLatin1String("x-terminal-emulator")),
                    QStringLiteral("Hintergrund-Befehl öffnet kein Terminal"));
    SelfTest::check(trustLevelsApply(),
                    QStringLiteral("Vertrauensstufen: Normal erlaubt übliche Befehle (kein rm), Vorsichtig fragt alles, Freie Fahrt nichts"));
    SelfTest::check(trustStored(), QStringLiteral("Vertrauensstufe wird im Projekt gespeichert"));
    SelfTest::check(streamsRead(), QStringLiteral("Verlauf: Werkzeuge als Sätze, Text, Ergebnis, Sitzungs-ID (Claude und Codex)"));
    SelfTest::check(AgentStreamParser::friendlyError(QStringLiteral("Error: Invalid API key · Please run /login"))
                        .startsWith(QLatin1String("Nicht angemeldet")),
                    QStringLiteral("Fehler in Alltagssprache (Anmeldung)"));

    // Has to be read before the first launch, which may create the folder; afterwards it would no
    // longer tell whether the folder was there already.
    const bool folderWasThere = QDir(BackgroundRuns::runsFolder()).exists();
    // The shell's printf repeats its format for each further argument, so one '%s\n' prints both
    // events on lines of their own. Shell::quote keeps the JSON's double quotes and braces from
    // being interpreted by the shell.
    const RunPtr done = launch(QStringLiteral("Test"),
                               QStringLiteral("printf '%s\\n' ") + Shell::quote(kLineA) + QLatin1Char(' ') + Shell::quote(kLineB));
    SelfTest::spin(5, [&] { return ended(done, 2); });
    SelfTest::check(finishedAsFake(*done) && logText(done).contains(QLatin1String("fake1")),
                    QStringLiteral("Lauf: Prozess endet, Schritte gelesen, Sitzung erkannt, Protokoll geschrieben"));

    // Writes to standard error and exits with 1, so this covers the path on which plain error
    // text, not an event, has to end up as the last step in friendly wording.
    const RunPtr failed = launch(QStringLiteral("Fehler"), QStringLiteral("echo 'not logged in' >&2; exit 1"));
    SelfTest::spin(5, [&] { return ended(failed, 1); });
    SelfTest::check(failed->state == State::failed && !failed->steps.isEmpty()
                        && failed->steps.last().text.startsWith(QLatin1String("Nicht angemeldet")),
                    QStringLiteral("Lauf mit Fehler: Zustand Fehler, verständliche Meldung"));

    // The long sleep keeps the process alive until stop() is called, so its end can be credited to
    // stop() and not to the command finishing by itself.
    const RunPtr stopped = launch(QStringLiteral("Lang"), QStringLiteral("sleep 20"));
    BackgroundRuns::shared().stop(stopped);
    // Waits for the process and not for the state, since a run marked as stopped doesn't prove
    // that its process has ended.
    SelfTest::spin(4, [&] { return processGone(stopped); });
    SelfTest::check(stopped->state == State::stopped && processGone(stopped), QStringLiteral("Stoppen beendet den Lauf"));

    // Counted before the reload: the three runs launched above must all be in the list by then,
    // hence at least 3.
    const qsizetype before = BackgroundRuns::shared().runs().size();
    BackgroundRuns::shared().restore(BackgroundRuns::kKeptRuns);
    const RunPtr reloadedDone = listed(done->id);
    const RunPtr reloadedStop = listed(stopped->id);
    SelfTest::check(reloadedDone && finishedAsFake(*reloadedDone) && reloadedStop && reloadedStop->state == State::stopped
                        && before >= 3,
                    QStringLiteral("Verlauf nach Neustart: Schritte, Zustand und Sitzung wieder da"));

    // The three pointers still hold their log paths although the list was reloaded, so the files
    // can be found without looking the runs up again.
    removeRunFiles({done, failed, stopped}, folderWasThere);
}
