#pragma once
#include "agents/TerminalControl.h"
#include "records/Agent.h"
#include "records/BuildStep.h"

#include <QDateTime>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>

class AgentSession;
struct Project;

// The one way Nubrik starts an agent in a folder: headless as a background run, or
// interactively in a terminal window. Also builds the agents' interactive and resume
// command lines. Everything here runs on the main thread.
namespace AgentRun {

// The argument record of every agent start; callers fill every field.
struct Options {
    std::optional<QString> prompt;
    std::optional<QString> model;          // claude only
    std::optional<QString> name;           // claude only: display name of the new session
    std::optional<QString> sessionID;      // claude only: the id the new session is to get
    std::optional<QString> permissionMode; // claude: passed on; codex: see codexMode
    std::optional<QString> worktree;       // claude only
    bool allowNubrik = false;              // lets the agent use the `nubrik2` command-line tool
    QStringList extraClaudeTools;
    std::optional<QUuid> taskID;

    bool operator==(const Options&) const = default;
};

// The question shown before starting beside a running session.
struct Confirmation {
    QString message;
    QString informativeText;
    QStringList buttons;
};

// The calls start-up fills with the layers that own background runs, terminal windows, live
// sessions and alerts.
struct Upcalls {
    // Starts a headless run when background runs are enabled; false when they are off. Empty:
    // every start opens a terminal window.
    std::function<bool(Agent, const QString& folder, const Options&)> startInBackground;
    // Runs the command in a new terminal window in the folder. Empty: a start without a
    // background run is given up with a warning in the log.
    std::function<void(const QString& folder, const QString& command)> runInNewWindow;
    // Brings the terminal of a device to the front; `shown` is told false when it is not found.
    // Empty: switching to a session opens its page in the main window.
    std::function<void(const QString& tty, TerminalControl::Answer shown)> focusTerminal;
    // The live sessions in the store's order. Empty: none runs, starts are never questioned.
    std::function<QList<AgentSession*>()> liveSessions;
    // Shows the question modally; the index of the chosen button, -1 for none. Empty: the
    // question goes unanswered and nothing starts.
    std::function<int(const Confirmation&)> ask;
};
Upcalls& upcalls();

bool start(Agent agent, const QString& folder, const Options& options);

QString command(Agent agent, const Options& options);
QStringList codexMode(const std::optional<QString>& permissionMode);
// Whether `id` may stand on a command line as a session id: only letters, digits, "_"
// and "-", and never a leading "-" that an agent would read as an option.
bool isSessionID(const QString& id);
// The line that resumes a session; nothing when `sessionID` is not a session id.
std::optional<QString> resumeCommand(Agent agent, const QString& sessionID, const std::optional<QString>& prompt);
std::optional<QString> model(Agent agent, const Project& project, const std::optional<BuildStep>& step, bool routine);

// True when the same command was started in the same folder less than 8 seconds ago;
// otherwise records this start and returns false.
bool isDuplicate(const QString& folder, const QString& command, const QDateTime& now);

// The live sessions, not ended, working in the folder or below it.
QList<AgentSession*> runningSessions(const QString& folder);
// True when a new session may start in the folder; asks the user when one already runs there.
bool confirmNewSession(const QString& folder);

}
