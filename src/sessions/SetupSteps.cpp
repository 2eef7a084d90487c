/*
 * Turns a snapshot of what is installed, logged in and connected into the ordered steps of the
 * setup view, with their German texts, buttons and shell lines. Data flows one way: `current`
 * copies the shared stores into a `Facts`, `steps` passes it to one builder per step, and the view
 * gets finished `Step` values. The builders read nothing from the stores themselves, so a
 * hand-filled `Facts` is enough to produce any state of the list. Commands are also matched by
 * their text: a step shows its line for running by hand only when `Facts::byHand` equals the
 * command it would run now.
 */
#include "SetupSteps.h"
#include "agents/AgentEnv.h"
#include "platform/Shell.h"
#include "projects/FrameworkStore.h"
#include "projects/ProjectStore.h"
#include "sessions/SetupModel.h"

namespace SetupSteps {
namespace {
const QString kChecking = QStringLiteral("Wird geprüft …");

// Done from the start and without a button: this step only explains the choice, and both agents
// get a step of their own below.
Step agentChoice()
{
    Step step;
    step.kind = Kind::agentChoice;
    step.title = QStringLiteral("Welchen KI-Agenten möchtest du nutzen?");
    step.done = true;
    step.text = QStringLiteral("Claude Code (Anthropic) oder Codex (OpenAI, ChatGPT). Beide arbeiten in NUBRIK gleich: "
                               "Sitzungen in der Notch, Freigaben per Klick, Pipeline. Du kannst das später pro Projekt ändern.");
    return step;
}

// The cases are tested in order: check not finished, both Node.js and npm present, apt-get
// available, and last the download page. Node.js alone does not finish the step, because the
// agents' install lines call npm.
Step nodeStep(const Facts& facts)
{
    Step step;
    step.kind = Kind::node;
    step.title = QStringLiteral("Node.js");
    step.done = facts.nodeReady();
    if (!facts.checked) {
        step.text = kChecking;
    } else if (step.done) {
        step.text = QStringLiteral("Installiert (%1). Claude Code und Codex werden damit installiert.").arg(facts.node.version.value_or(QString()));
        // The full version answer goes only with the text that names the version; in the other
        // cases the tooltip stays empty.
        step.toolTip = facts.node.versionOutput;
    } else if (facts.hasAptGet) {
        // Once the button found no terminal program, the line waits below for the user's own.
        step.text = facts.byHand == nodeCommand()
                        ? QStringLiteral("Claude Code und Codex werden über Node.js installiert. Führe den Befehl unten in "
                                         "einem Terminal aus und gib dort dein Passwort ein. Danach hier auf „Erneut prüfen“.")
                        : QStringLiteral("Claude Code und Codex werden über Node.js installiert. Der Knopf öffnet das Terminal mit "
                                         "„sudo apt-get install nodejs npm“ – gib dort dein Passwort ein. Danach hier auf „Erneut prüfen“.");
        // The button and its command stay the same when the line must be run by hand, because
        // `withByHand` compares this command with the one that could not be shown.
        step.primary = QStringLiteral("Node.js installieren");
        step.command = nodeCommand();
        step.terminal = TerminalControl::Purpose::install;
    } else {
        step.text = QStringLiteral("Claude Code und Codex werden über Node.js installiert. Lade das Installationsprogramm von "
                                   "nodejs.org (LTS-Version), öffne es und klicke dich durch. Danach hier auf „Erneut prüfen“.");
        // No command and no terminal purpose are set here, which tells the view that this button
        // runs nothing in a terminal, and `withByHand` leaves the step as it is.
        step.primary = QStringLiteral("Node.js herunterladen");
    }
    return step;
}

// Goes from the finished state back to the earliest obstacle: installed and logged in, installed
// only, Node.js missing, agent missing. The order matters, since an agent that is already
// installed must not be told to install Node.js first.
QString agentText(const Facts& facts, Agent agent)
{
    const AgentCheck::Tool& tool = facts.tool(agent);
    const QString version = tool.version.value_or(QString());
    if (!facts.checked)
        return kChecking;
    if (tool.installed && tool.loggedIn)
        return QStringLiteral("Installiert (%1) und angemeldet.").arg(version);
    // Once the button found no terminal program, the line waits below for the user's own.
    const bool byHand = facts.byHand == (tool.installed ? loginCommand(agent, facts.program(agent)) : installCommand(agent));
    if (tool.installed)
        return (byHand ? QStringLiteral("Installiert (%1), aber noch nicht angemeldet. Führe den Befehl unten in einem Terminal "
                                        "aus, danach im Browser anmelden.")
                       : QStringLiteral("Installiert (%1), aber noch nicht angemeldet. Der Knopf öffnet das Terminal, danach im "
                                        "Browser anmelden."))
            .arg(version);
    // The step number in this text is fixed. It holds because `showsNode` is true whenever a
    // finished check finds Node.js or npm missing, and the Node.js step then comes right after the
    // agent choice.
    if (!facts.nodeReady())
        return QStringLiteral("Noch nicht installiert. Installiere zuerst Node.js (Schritt 2).");
    const QString maker = agent == Agent::claude ? QStringLiteral("Anthropic") : QStringLiteral("OpenAI");
    const QString plan = agent == Agent::claude ? QStringLiteral("Du brauchst ein Claude-Abo (Pro oder Max).")
                                                : QStringLiteral("Du brauchst ein ChatGPT-Abo (Plus, Pro oder Business).");
    // Both texts take the maker as %1 and the subscription as %2, so a single `arg` call with two
    // values fills either of them.
    return (byHand ? QStringLiteral("Noch nicht installiert. Führe den offiziellen Befehl von %1 unten in einem Terminal aus. %2")
                   : QStringLiteral("Noch nicht installiert. Der Knopf öffnet das Terminal mit dem offiziellen Befehl von %1. %2"))
        .arg(maker, plan);
}

// Offers at most one button: install, then log in, then none once both are done. While the check
// is still running the step has only its title, text and marks.
Step agentStep(const Facts& facts, Agent agent)
{
    const AgentCheck::Tool& tool = facts.tool(agent);
    Step step;
    step.kind = agent == Agent::claude ? Kind::claude : Kind::codex;
    step.title = label(agent) + (agent == facts.defaultAgent ? QString() : QStringLiteral(" (optional)"));
    step.done = tool.installed && tool.loggedIn;
    step.text = agentText(facts, agent);
    if (facts.checked && tool.installed)
        step.toolTip = tool.versionOutput;
    // An empty focus equals neither agent, so nothing is outlined when the window was opened
    // without one. The outline also ends once the agent is installed and logged in.
    step.outlined = facts.focus == agent && !step.done;
    // Until the check is finished, "not installed" may just mean "not looked at yet", so no
    // install button is offered.
    if (!facts.checked)
        return step;
    if (!tool.installed) {
        step.primary = QStringLiteral("Installieren");
        // The install line needs npm, so the button stays disabled until Node.js and npm are both
        // there, while the command itself is already filled in.
        step.primaryEnabled = facts.nodeReady();
        step.command = installCommand(agent);
        step.terminal = TerminalControl::Purpose::install;
        step.hint = QStringLiteral("Nach der Installation ein neues Terminal-Fenster öffnen, falls „%1“ nicht gefunden wird.").arg(rawValue(agent));
    } else if (!tool.loggedIn) {
        step.primary = QStringLiteral("Anmelden");
        // Uses the file the check found, if there is one, so the login also works where the
        // terminal's search path lacks its folder.
        step.command = loginCommand(agent, facts.program(agent));
        step.terminal = TerminalControl::Purpose::login;
    }
    return step;
}

// A terminal step whose line found no terminal program offers it to be run by hand.
Step withByHand(Step step, const Facts& facts)
{
    // Comparing the text ties the line to the step's present state. If an install line was left to
    // run by hand and the agent is now installed, the step's command has become the login line;
    // the two differ and the old line is no longer offered.
    if (step.terminal && facts.byHand == step.command)
        step.byHand = step.command;
    return step;
}

// Only a file that exists is backed up: with none of the files to change, no backup is promised.
QString connectText(const Facts& facts)
{
    // With no agent installed, both files count; otherwise only those of installed agents do.
    // Example: Claude Code is installed without a settings file and Codex is missing but its hook
    // file exists. Then `codexFile` is false as well, and the text says the files will be created.
    const bool any = facts.claude.installed || facts.codex.installed;
    const bool claudeFile = facts.claudeSettingsFile && (facts.claude.installed || !any);
    const bool codexFile = facts.codexHookFile && (facts.codex.installed || !any);
    const QString kept = claudeFile || codexFile
                             ? QStringLiteral("Deine eigenen Einträge bleiben, vorher wird eine Sicherung angelegt.")
                             : QStringLiteral("Die Dateien gibt es noch nicht, NUBRIK legt sie an.");
    return QStringLiteral("Damit Sitzungen, Freigaben und Limits in der Notch erscheinen, trägt NUBRIK kleine Hooks ein: "
                          "bei Claude Code in ~/.claude/settings.json, bei Codex in ~/.codex/hooks.json. ")
           + kept + QStringLiteral(" Alles bleibt auf deinem Rechner und lässt sich unter Einstellungen wieder entfernen.");
}

Step connectStep(const Facts& facts)
{
    const bool any = facts.claude.installed || facts.codex.installed;
    Step step;
    step.kind = Kind::connect;
    step.title = QStringLiteral("NUBRIK verbinden");
    // Every installed agent must have its hooks, and at least one must be installed. With only
    // Claude Code installed and connected the step is done although `codexHooks` is false; without
    // the `any` test, a machine with no agent would count as connected.
    step.done = any && (!facts.claude.installed || facts.claudeHooks) && (!facts.codex.installed || facts.codexHooks);
    step.text = connectText(facts);
    step.primary = step.done ? QStringLiteral("Erneut verbinden") : QStringLiteral("Jetzt verbinden");
    // Disabled while a connect job runs, so a second one cannot be started from here, and while
    // there is no agent to connect.
    step.primaryEnabled = any && !facts.hookBusy;
    return step;
}

Step projectStep(const Facts& facts)
{
    Step step;
    step.kind = Kind::project;
    step.title = QStringLiteral("Erstes Projekt anlegen");
    step.done = facts.projects > 0;
    // The second placeholder is the plural ending: 1 gives "1 Projekt angelegt.", 3 gives "3
    // Projekte angelegt."
    step.text = step.done ? QStringLiteral("%1 Projekt%2 angelegt.").arg(facts.projects).arg(facts.projects == 1 ? QString() : QStringLiteral("e"))
                          : QStringLiteral("Ein Projekt ist ein Ordner für deine Webseite oder App. NUBRIK legt ihn an, und "
                                           "dein Agent plant auf Wunsch gleich die ersten Aufgaben.");
    step.primary = step.done ? QStringLiteral("Weiteres Projekt …") : QStringLiteral("Projekt anlegen …");
    return step;
}

Step frameworkStep(const Facts& facts)
{
    Step step;
    step.kind = Kind::framework;
    step.title = QStringLiteral("NB Premium Taktwerk Framework");
    // The test for more than zero skills is needed because 0 linked of 0 skills would otherwise
    // count as complete.
    step.done = facts.frameworkInstalled && facts.skills > 0 && facts.linkedSkills == facts.skills;
    step.text = step.done ? QStringLiteral("Installiert, %1 Skills aktiv in Claude Code und Codex.").arg(facts.skills)
                          : QStringLiteral("Installiere das Framework: Regelwerk, Skills und Prompt-Vorlagen für Claude Code und Codex.");
    if (!facts.frameworkInstalled) {
        step.primary = QStringLiteral("Framework installieren");
        // `frameworkBusy` is an optional text, so the button is enabled only while it holds none.
        step.primaryEnabled = !facts.frameworkBusy;
        step.failure = facts.frameworkError;
    } else if (!step.done) {
        // Reached when the framework is installed but its skills are not all linked, for example 3
        // of 5, or when it has no skills. A finished step has no button.
        step.primary = QStringLiteral("Skills aktivieren");
    }
    return step;
}
}

// Takes the snapshot by copying, so later changes in the stores do not alter it; whoever shows the
// steps must call this again after a change.
Facts current()
{
    const AgentCheck& check = AgentCheck::shared();
    const SetupModel& model = SetupModel::shared();
    const FrameworkStore& framework = FrameworkStore::shared();
    Facts facts;
    facts.node = check.node();
    facts.npm = check.npm();
    facts.claude = check.claude();
    facts.codex = check.codex();
    // The lookup result is an optional inside an optional. `value_or` flattens it, so both kinds
    // of "nothing" become an empty path and `loginCommand` falls back to the bare name.
    facts.claudeProgram = AgentEnv::lastFound(rawValue(Agent::claude)).value_or(std::nullopt);
    facts.codexProgram = AgentEnv::lastFound(rawValue(Agent::codex)).value_or(std::nullopt);
    facts.checked = check.checked();
    facts.checking = check.checking();
    facts.defaultAgent = standardAgent();
    facts.missing = model.missing();
    facts.focus = model.focus();
    facts.claudeHooks = model.claudeHooks();
    facts.codexHooks = model.codexHooks();
    facts.claudeSettingsFile = model.claudeSettingsFile();
    facts.codexHookFile = model.codexHookFile();
    facts.hookBusy = model.hookBusy();
    facts.hookMessage = model.hookMessage();
    facts.byHand = model.byHand();
    facts.hasAptGet = model.hasAptGet();
    facts.takenOver = Defaults::shared().boolValue(SetupModel::kTakenOver);
    facts.projects = int(ProjectStore::shared().projects().size());
    facts.frameworkInstalled = framework.installedVersion().has_value();
    facts.skills = int(framework.skills().size());
    facts.linkedSkills = int(framework.linkedSkills().size());
    facts.frameworkBusy = framework.busy();
    facts.frameworkError = framework.error();
    return facts;
}

QString intro()
{
    return QStringLiteral("In wenigen Schritten ist dein Rechner startklar. Jeder Schritt bekommt ein Häkchen, sobald er erledigt "
                          "ist. Wo etwas fehlt, öffnet ein Knopf das Terminal mit dem passenden Befehl: Du musst nur zuschauen "
                          "und, wenn gefragt, dein Passwort oder „Enter“ eingeben.");
}

QString byHandText()
{
    return QStringLiteral("Kein Terminalprogramm gefunden. Öffne ein Terminal deiner Wahl und führe dort diesen Befehl aus:");
}

// Goes away as soon as the agent is installed, even if it is not logged in yet; the amber outline
// of its step stays until the login too.
std::optional<QString> missingBanner(const Facts& facts)
{
    if (!facts.missing || facts.tool(*facts.missing).installed)
        return std::nullopt;
    return label(*facts.missing) + QStringLiteral(" ist auf diesem Rechner noch nicht installiert. Richte es hier ein, dann klappt auch „An ")
           + shortName(*facts.missing) + QStringLiteral(" geben“.");
}

std::optional<QString> takeOverNote(const Facts& facts)
{
    if (!facts.takenOver)
        return std::nullopt;
    return QStringLiteral("Aus Version 1 übernommen: deine Projekte, Aufgaben, Einstellungen. Version 1 bleibt unverändert, bis du "
                          "unten auf „Jetzt verbinden“ klickst: Dann übernimmt Version 2 die Verbindung zu deinen Agenten.");
}

// Both agents install through npm, so the step stays while one of them still needs it.
bool showsNode(const Facts& facts)
{
    // Example: Claude Code is the default and installed, Codex is not. The step is hidden while
    // the check runs and appears only if the check then finds Node.js or npm missing. With Codex
    // as the default it is shown in every case.
    return facts.defaultAgent == Agent::codex || facts.codex.installed || !facts.claude.installed
           || (facts.checked && !facts.nodeReady());
}

QList<Step> steps(const Facts& facts)
{
    QList<Step> list{agentChoice()};
    // Inserted conditionally, so the position of every later step depends on it.
    if (showsNode(facts))
        list.append(withByHand(nodeStep(facts), facts));
    list.append(withByHand(agentStep(facts, Agent::claude), facts));
    list.append(withByHand(agentStep(facts, Agent::codex), facts));
    list.append(connectStep(facts));
    list.append(projectStep(facts));
    list.append(frameworkStep(facts));
    // Numbers are given last, once the list is complete: Claude Code is step 3 with the Node.js
    // step and step 2 without it.
    for (int i = 0; i < list.size(); ++i)
        list[i].number = i + 1;
    return list;
}

bool hooksOf(const Facts& facts, Agent agent)
{
    return agent == Agent::claude ? facts.claudeHooks : facts.codexHooks;
}

// Hooks are asked first, so an agent whose hooks are in place reads "verbunden" even when its
// program is not found.
QString hookStatus(const Facts& facts, Agent agent)
{
    if (hooksOf(facts, agent))
        return QStringLiteral("verbunden");
    return facts.tool(agent).installed ? QStringLiteral("nicht verbunden") : QStringLiteral("nicht installiert");
}

// The prefix puts the global install into the user's own folder, so npm needs no root rights. The
// tilde must stay unquoted for the shell to expand it.
QString installCommand(Agent agent)
{
    return QStringLiteral("npm install -g --prefix ~/.local ")
           + (agent == Agent::claude ? QStringLiteral("@anthropic-ai/claude-code") : QStringLiteral("@openai/codex"));
}

// Claude Code is simply started, while Codex gets its `login` subcommand. A path is quoted because
// it may contain spaces; the bare name needs no quoting.
QString loginCommand(Agent agent, const std::optional<QString>& program)
{
    const QString executable = program ? Shell::quote(*program) : rawValue(agent);
    return agent == Agent::claude ? executable : executable + QStringLiteral(" login");
}

// Kept in one place because `nodeStep` both runs this line and compares it with the one waiting to
// be run by hand.
QString nodeCommand()
{
    return QStringLiteral("sudo apt-get install nodejs npm");
}
}
