#pragma once
#include "records/Agent.h"
#include "agents/AgentCheck.h"
#include "agents/TerminalControl.h"

#include <QList>
#include <QString>
#include <optional>

// The rules of the setup view "Einrichtung": which steps it shows, their numbers, titles,
// texts and done marks, and which buttons each offers. The view only shows these.
namespace SetupSteps {

// Everything the steps depend on, read from the live stores by `current()`.
struct Facts {
    AgentCheck::Tool node;
    AgentCheck::Tool npm;
    AgentCheck::Tool claude;
    AgentCheck::Tool codex;
    bool checked = false;
    bool checking = false;
    Agent defaultAgent = Agent::claude;
    std::optional<Agent> missing;
    std::optional<Agent> focus;
    bool claudeHooks = false;
    bool codexHooks = false;
    // Whether Claude Code's settings file and Codex's hook file exist: only those get a backup.
    bool claudeSettingsFile = false;
    bool codexHookFile = false;
    bool hookBusy = false;
    std::optional<QString> hookMessage;
    // The line a button could not show in a terminal, for the user to run by hand.
    std::optional<QString> byHand;
    bool hasAptGet = true;
    bool takenOver = false;
    int projects = 0;
    bool frameworkInstalled = false;
    int skills = 0;
    int linkedSkills = 0;
    std::optional<QString> frameworkBusy;
    std::optional<QString> frameworkError;

    // Where the check found each agent: its login runs that file, so no search path must hold it.
    std::optional<QString> claudeProgram;
    std::optional<QString> codexProgram;

    const AgentCheck::Tool& tool(Agent agent) const { return agent == Agent::claude ? claude : codex; }
    const std::optional<QString>& program(Agent agent) const { return agent == Agent::claude ? claudeProgram : codexProgram; }
    bool nodeReady() const { return node.installed && npm.installed; }
};
Facts current();

enum class Kind { agentChoice, node, claude, codex, connect, project, framework };

struct Step {
    Kind kind = Kind::agentChoice;
    int number = 0;
    QString title;
    bool done = false;
    QString text;
    // The tool's whole "--version" answer while its text names the version, else empty.
    QString toolTip;
    // The primary button's label; none when the step has none.
    std::optional<QString> primary;
    bool primaryEnabled = true;
    // Agent steps while not installed: the install line and the hint below it.
    QString command;
    QString hint;
    // What the primary button runs in a terminal window (`command`); none when it opens none.
    std::optional<TerminalControl::Purpose> terminal;
    // `command` again once its button found no terminal program: the user runs it by hand.
    std::optional<QString> byHand;
    // Outlined in amber: the agent the window was opened for, not done yet.
    bool outlined = false;
    // Why the step's last try failed, shown below its buttons.
    std::optional<QString> failure;

    bool operator==(const Step&) const = default;
};

QString intro();
// Said above a line the user must run in a terminal of their own.
QString byHandText();
// The amber banner for the agent the window was opened for, while it is not installed.
std::optional<QString> missingBanner(const Facts& facts);
// The note after a take-over from version 1.
std::optional<QString> takeOverNote(const Facts& facts);

QList<Step> steps(const Facts& facts);
bool showsNode(const Facts& facts);

// "verbunden", "nicht verbunden" or "nicht installiert" for the connect step's status line.
QString hookStatus(const Facts& facts, Agent agent);
bool hooksOf(const Facts& facts, Agent agent);

// The shell lines the buttons run in a terminal window.
QString installCommand(Agent agent);
// The login runs `program`, the agent's file, else the bare name for the search path to find.
QString loginCommand(Agent agent, const std::optional<QString>& program);
QString nodeCommand();
}
