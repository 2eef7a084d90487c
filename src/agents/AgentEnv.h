#pragma once
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

// The search path of the user's login shell, the tools found on it, and running a tool with
// a time limit. Safe from any thread; off the main thread the first `path()` may block for the
// probe (up to 6 s), the main thread never waits for it.
namespace AgentEnv {
// The login shell's search path followed by the usual tool folders it lacks, colon-separated.
// Probed once and cached; concurrent callers wait for the one probe, except the main thread:
// while a probe runs, it gets the last path, else the app's own search path followed by the
// usual tool folders, and with neither known nor running it starts the probe on the wait pool.
QString path();
// Starts the probe on the wait pool unless the path is known or being probed: at start-up, so
// the path is known before the first agent start.
void probeInBackground();

// The full path of the first executable file named `name` in a folder of `path()`.
// Hits and misses are remembered for 30 seconds; a remembered file that is gone is looked up anew.
// What the main thread finds before the probe has answered is not remembered.
std::optional<QString> find(const QString& name);
// The last answer `find` gave for `name`, however old, without touching the disk: for screens
// that draw many controls. Nothing when `name` was never looked up since the last reset.
std::optional<std::optional<QString>> lastFound(const QString& name);

// Runs `executable` (a full path) with `arguments`, no shell, standard input from the null
// device, in a process group of its own. Gives standard output and standard error together,
// or the empty text when it cannot start or prints invalid UTF-8. After `timeoutSeconds` the
// whole group is stopped and what was written so far is returned. `environment`, when given,
// replaces the child's environment; else it inherits the app's.
QString run(const QString& executable, const QStringList& arguments, double timeoutSeconds,
            const std::optional<QProcessEnvironment>& environment = std::nullopt);

// What `runIn` gives: the output as `run` gives it, and the exit status when the tool ended by
// itself (nothing when it could not start, crashed or was stopped at its time limit).
struct Outcome {
    QString output;
    std::optional<int> exitStatus;
};
// `run` in the working folder `folder` (empty: the app's own), for tools whose success counts.
Outcome runIn(const QString& folder, const QString& executable, const QStringList& arguments, double timeoutSeconds,
              const std::optional<QProcessEnvironment>& environment = std::nullopt);

// The app's environment with PATH set to `path()`: what every agent and tool start uses.
QProcessEnvironment toolEnvironment();

// Forgets every lookup but keeps the search path, so the next `find` only looks at files.
void forgetLookups();
// Forgets the search path and every lookup (after an install, or when an agent is missing).
void resetCaches();
// Forgets every lookup and probes the search path anew on the calling thread, which is never
// the main one; until the probe is done, the main thread keeps using the last search path.
void probeAgain();
}
