/*
 * Compares command lines, agent choices and hints with the expected text or agent; the commands
 * are looked at as strings and not run. The helpers mostly return a bool, and the two public
 * functions turn these into lines of the self test. Two helpers reach beyond plain values: one
 * swaps the resolver's shared project lookup for the length of a call, the other writes a
 * hand-over note into a scratch folder.
 */
#include "LaunchChecks.h"
#include "ScratchFolder.h"
#include "SelfTest.h"
#include "agents/AgentResolver.h"
#include "agents/AgentRun.h"
#include "runs/AgentSuggest.h"
#include "runs/Handoff.h"
#include "core/NubrikError.h"
#include "core/UuidText.h"
#include "notch/NotchController.h"
#include "records/PipelineTask.h"
#include "records/Project.h"
#include "platform/Shell.h"

#include <QFile>

namespace {
const QString kHandoffPrompt =
    QStringLiteral("Lies .nb/HANDOFF.md und AGENTS.md, setze die Aufgabe fort, frag nach, wenn etwas unklar ist.");

AgentRun::Options prompted(const QString& prompt)
{
    AgentRun::Options options;
    options.prompt = prompt;
    return options;
}

// Fills in options that must not reach codex along with those that must. The session id and the
// worktree are expected to vanish, the plan mode to become a read-only sandbox and allowNubrik to
// open the network. The task id goes in front as an environment variable, in lower case. The
// quotes inside the prompt make the last condition a test of the shell quoting too.
bool codexTaskCommand()
{
    AgentRun::Options options = prompted(QStringLiteral("Hallo 'Welt'"));
    options.name = QStringLiteral("x");
    options.sessionID = QStringLiteral("s");
    options.permissionMode = QStringLiteral("plan");
    options.worktree = QStringLiteral("w");
    options.allowNubrik = true;
    options.taskID = QUuid::createUuid();
    const QString command = AgentRun::command(Agent::codex, options);
    return command.startsWith(QStringLiteral("NUBRIK2_TASK=") + UuidText::lower(*options.taskID) + QStringLiteral(" codex "))
           && !command.contains(QLatin1String("claude")) && !command.contains(QLatin1String("--session-id"))
           && !command.contains(QLatin1String("-w ")) && command.contains(QLatin1String("--sandbox read-only"))
           && command.contains(QLatin1String("network_access=true")) && command.endsWith(Shell::quote(*options.prompt));
}

// The whole line is compared, so an added option or a changed order fails here. With no task id
// set, no variable is expected in front.
bool claudeNamedCommand()
{
    AgentRun::Options options = prompted(QStringLiteral("Hallo"));
    options.name = QStringLiteral("Planung");
    options.allowNubrik = true;
    // The prompt stands after "--", so a prompt that begins with "-" is never an option.
    return AgentRun::command(Agent::claude, options)
           == QLatin1String("claude -n 'Planung' --allowedTools 'Bash(nubrik2:*)' -- 'Hallo'");
}

// The agent the resolver picks for a task with `override`, in a project whose main agent is `main`.
Agent resolved(std::optional<Agent> override, std::optional<Agent> main)
{
    Project project;
    project.agent = main;
    PipelineTask task;
    task.projectID = project.id;
    task.agentOverride = override;
    // This is a reference to the hook the whole app shares, so the wired lookup is kept and put
    // back before returning; otherwise later callers would find just the project made here.
    auto& lookup = AgentResolver::upcalls().project;
    const auto wired = lookup;
    // The lambda holds a copy of the project, so its agent has to be set before this line. Any
    // other id is answered as unknown.
    lookup = [project](const QUuid& id) { return id == project.id ? std::optional<Project>(project) : std::nullopt; };
    const Agent agent = AgentResolver::agent(task);
    lookup = wired;
    return agent;
}

// Works with the standard agent and its opposite instead of fixed names, so it holds whichever
// agent is the standard. In each of the first two cases the finer level differs from the coarser
// one; if both agreed, the result would not show which level had won.
bool finerLevelWins()
{
    const Agent standard = standardAgent();
    const Agent another = other(standard);
    return resolved(another, standard) == another && resolved(std::nullopt, another) == another
           && resolved(std::nullopt, std::nullopt) == standard;
}

using Hint = std::optional<AgentSuggest::Hint>;

// Calls the suggestion with hints switched on and no single rule turned off; switchedOff covers
// those two arguments. The defaults leave out limits, last agent and returns, so a test sets off
// just the rule whose input it passes.
Hint hintFor(const QString& title, Agent current, const AgentSuggest::Limits& limits = {},
             std::optional<Agent> lastAgent = std::nullopt, int feedbackCount = 0, const QString& details = {})
{
    return AgentSuggest::hint(title, details, current, lastAgent, feedbackCount, limits, true, {});
}

// The reset lies an hour ahead, since the limit hint is expected to mention a reset in its text.
RateLimits fiveHourAt(double percent)
{
    RateLimits limits;
    limits.fiveHour = percent;
    limits.fiveHourReset = QDateTime::currentDateTimeUtc().addSecs(3600);
    return limits;
}

RateLimits weekAt(double percent)
{
    RateLimits limits;
    limits.sevenDay = percent;
    return limits;
}

// An empty hint gives false before anything is read from it, so callers may read the hint's text
// after this test in the same condition.
bool isHint(const Hint& hint, const char* id, Agent agent)
{
    return hint && hint->id == QLatin1String(id) && hint->agent == agent;
}

// The first call has a reason for three rules at once: an image word, 91 % of the limit and three
// returns. The main switch must silence them all. In the second call just the image rule has a
// reason, and it is turned off by its id.
bool switchedOff()
{
    const Hint all = AgentSuggest::hint(QStringLiteral("Hero-Bild"), {}, Agent::claude, Agent::claude, 3,
                                        {{Agent::claude, fiveHourAt(91)}}, false, {});
    return !all
           && !AgentSuggest::hint(QStringLiteral("Hero-Bild"), {}, Agent::claude, std::nullopt, 0, {}, true,
                                  {QStringLiteral("bilder")});
}

// The open notch grows with what it holds, and many rows stay within the screen's share.
void notchHeightFollowsContent()
{
    const qreal few = NotchController::contentHeight(38, 0, 1, true);
    const qreal many = NotchController::contentHeight(38, 1, 9, true);
    // The first comparison shows that more rows give more height, the last that nine rows stay
    // within the cap. The label cuts the heights to whole points while the check uses the full
    // values, so 616.4 would fail although 616 is printed.
    SelfTest::check(few < many && few < 260 && many <= 616,
                    QStringLiteral("Notch: Höhe nach Inhalt (1 Sitzung %1 pt, Freigabe + 9 Sitzungen %2 pt)")
                        .arg(qint64(few))
                        .arg(qint64(many)));
}

// AGENTS.md is looked for as well as the note, because the other agent is told to read both. The
// scratch folder is made for this check, so the file has to come from the write.
bool handoffNoteWritten()
{
    const ScratchFolder folder(QStringLiteral("nubrik-handoff-"), ScratchFolder::Name::fullUuid);
    QString path;
    try {
        path = Handoff::write(folder.path(), Agent::claude, Agent::codex, QStringLiteral("Kontaktformular"),
                              QStringLiteral("Pflichtfelder prüfen"), QStringLiteral("Formular steht, Versand fehlt."),
                              {QStringLiteral("Versand testen")});
    } catch (const NubrikError&) {
        return false;
    }
    QFile note(path);
    // A note that cannot be opened gives empty text, which fails the searches below.
    const QString text = note.open(QIODevice::ReadOnly) ? QString::fromUtf8(note.readAll()) : QString();
    return path.endsWith(QLatin1String(".nb/HANDOFF.md")) && text.contains(QStringLiteral("Übergabe von Claude Code an Codex"))
           && text.contains(QLatin1String("Formular steht")) && text.contains(QLatin1String("- Versand testen"))
           && QFile::exists(folder.file(QStringLiteral("AGENTS.md")));
}
}

void LaunchChecks::commands()
{
    SelfTest::check(codexTaskCommand(), QStringLiteral("Codex: `codex …` mit Aufgabe, Modus und Netz für nubrik"));
    SelfTest::check(claudeNamedCommand(), QStringLiteral("Claude: unverändert `claude … --allowedTools`"));
    const QString session = QStringLiteral("abc");
    // The two forms differ: codex takes the session after "--", claude as the value of its option.
    // Both quote it for the shell.
    SelfTest::check(AgentRun::resumeCommand(Agent::codex, session, std::nullopt) == QStringLiteral("codex resume -- 'abc'")
                        && AgentRun::resumeCommand(Agent::claude, session, std::nullopt) == QStringLiteral("claude --resume 'abc'"),
                    QStringLiteral("Fortsetzen: codex resume / claude --resume"));
}

void LaunchChecks::agents()
{
    SelfTest::check(finerLevelWins(), QStringLiteral("Standard → Projekt → Aufgabe (feinere Ebene gewinnt)"));

    const QString heroImage = QStringLiteral("Hero-Bild erzeugen");
    SelfTest::check(isHint(hintFor(heroImage, Agent::claude, {}, std::nullopt, 0, QStringLiteral("Foto im Stil …")),
                           "bilder", Agent::codex),
                    QStringLiteral("Bild-Stichwort → Tipp: Codex"));
    // The same title as above, now with codex in charge: a hint must name the other agent, so
    // there is nothing left to suggest.
    SelfTest::check(!hintFor(heroImage, Agent::codex), QStringLiteral("kein Bild-Tipp, wenn Codex schon zuständig ist"));

    const QString form = QStringLiteral("Kontaktformular");
    const Hint limit = hintFor(form, Agent::claude, {{Agent::claude, fiveHourAt(91)}});
    // The hint's text is read only after isHint has shown that there is a hint.
    SelfTest::check(isHint(limit, "limit", Agent::codex) && limit->text.contains(QLatin1String("Claude ist fast am Limit (Reset")),
                    QStringLiteral("Limit ≥ 85 % → diesmal an den anderen"));
    // Just below the 85 % named in the label above, and on the weekly window instead of the
    // five-hour one.
    SelfTest::check(!hintFor(form, Agent::claude, {{Agent::claude, weekAt(84)}}), QStringLiteral("84 % → kein Hinweis"));
    // Codex had the task last and it came back twice, so the second opinion goes to claude.
    SelfTest::check(isHint(hintFor(QStringLiteral("Formular"), Agent::codex, {}, Agent::codex, 2), "zweite-meinung", Agent::claude),
                    QStringLiteral("zweimal zurückgegeben → zweite Meinung"));
    SelfTest::check(switchedOff(), QStringLiteral("abgeschaltet (alle oder einzelne Regel) → kein Hinweis"));

    SelfTest::check(handoffNoteWritten(),
                    QStringLiteral(".nb/HANDOFF.md mit Aufgabe, Stand, offenen Punkten; AGENTS.md für beide"));
    SelfTest::check(AgentRun::command(Agent::codex, prompted(kHandoffPrompt)) == QStringLiteral("codex -- ") + Shell::quote(kHandoffPrompt),
                    QStringLiteral("Übergabe startet den anderen Agenten mit „Lies .nb/HANDOFF.md …“"));
    notchHeightFollowsContent();
}
