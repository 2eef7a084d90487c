#pragma once
#include "records/Agent.h"

#include <QObject>
#include <QStringList>
#include <optional>

// Knows whether node, claude and codex are installed, which version each reports and
// whether each agent is logged in. Every start of an agent first calls `ensure`.
class AgentCheck : public QObject {
    Q_OBJECT
public:
    struct Tool {
        bool installed = false;
        std::optional<QString> version; // the line of "--version" that names it (see versionLine)
        bool loggedIn = false;           // never for node
        QString versionOutput;           // all that "--version" printed, for a tooltip

        bool operator==(const Tool&) const = default;
    };

    static AgentCheck& shared();

    // The line of a "--version" output to show: the first naming a version number (tools may
    // warn first), else the first non-empty one, without a product name in brackets after the
    // number ("2.1.351 (Claude Code)" shows "2.1.351"); one line, at most kVersionLength characters
    // (longer ones end in "…"); nothing for an empty output.
    static std::optional<QString> versionLine(const QString& output);
    static constexpr qsizetype kVersionLength = 60;

    Tool node() const { return nodeTool; }
    // npm, which installs the agents; never logged in.
    Tool npm() const { return npmTool; }
    Tool claude() const { return claudeTool; }
    Tool codex() const { return codexTool; }
    Tool tool(Agent agent) const;
    // True once the first check has published, and from then on.
    bool checked() const { return wasChecked; }
    bool checking() const { return isChecking; }

    // Checks all three tools in the background; a request while one runs is dropped.
    void refresh(bool freshPATH);

    // True when the agent's executable is found (after one retry that looks at the files of the
    // known search path again); otherwise asks for the setup assistant on that agent, whose
    // check probes a fresh search path in the background, and returns false. Never waits for
    // the login shell: before its first answer the provisional search path is looked at.
    static bool ensure(Agent agent);

signals:
    void changed();

private:
    struct Results {
        Tool node;
        Tool npm;
        Tool claude;
        Tool codex;
    };

    AgentCheck() = default;
    static Results runChecks(bool freshPATH);
    static Tool check(const QString& name, const QStringList& versionArgs);
    void publish(const Results& results);

    Tool nodeTool;
    Tool npmTool;
    Tool claudeTool;
    Tool codexTool;
    bool wasChecked = false;
    bool isChecking = false;
};
