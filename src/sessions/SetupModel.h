#pragma once
#include "records/Agent.h"
#include "agents/TerminalControl.h"
#include "core/Defaults.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QTimer;

// What the setup assistant "Einrichtung" knows beyond the other stores: the agent it was
// opened for, whether Nubrik's hooks are in each agent's settings, the connect job and its
// German result, and the watch that re-checks the agents while the user works in a terminal.
// One per process, main thread only; `changed` redraws the setup view.
class SetupModel : public QObject {
    Q_OBJECT
public:
    static SetupModel& shared();
    // Set once Nubrik has offered the assistant at a launch; never cleared.
    static const Defaults::Key kDidOfferInstall;
    // Set when version 1's projects came over (see Migration).
    static const Defaults::Key kTakenOver;

    std::optional<Agent> missing() const { return missingAgent; }
    std::optional<Agent> focus() const { return focusAgent; }
    bool claudeHooks() const { return hasClaudeHooks; }
    bool codexHooks() const { return hasCodexHooks; }
    // Whether Claude Code's settings file and Codex's hook file exist, read with the hook flags.
    bool claudeSettingsFile() const { return hasClaudeSettings; }
    bool codexHookFile() const { return hasCodexHookFile; }
    std::optional<QString> hookMessage() const { return message; }
    bool hookBusy() const { return busy; }
    // Whether apt-get can install Node.js here; true until the search path said otherwise.
    bool hasAptGet() const { return aptGet; }

    // The window opens for `agent` (none clears both the banner and the outline); the agent
    // check starts again with a fresh search path.
    void prepareShow(std::optional<Agent> agent);
    // Re-reads both hook flags and, with a fresh search path, the agent check.
    void recheck();
    // Re-checks every 4 s until 180 s after the latest call.
    void watch();
    bool watching() const { return timer != nullptr; }
    // One tick of the watch timer.
    void tick();
    // Enters Nubrik's hooks for the chosen agents in the background; the result arrives in
    // hookMessage. Version 1's entries go too, and its command link follows.
    void connectAgents(bool claude, bool codex);

    // The buttons' work: a terminal window in the home folder running the line, then the watch.
    // Where no terminal program can show it, nothing starts and the line waits in byHand().
    void runInTerminal(const QString& command, TerminalControl::Purpose purpose);
    // The line the user must run in a terminal of their own, until a window for it opens.
    std::optional<QString> byHand() const { return unshown; }
    // Opens the Node.js download page, then the watch.
    void openNodeDownload();
    // Tells the view that something it shows changed elsewhere (the projects folder).
    void notifyChanged() { emit changed(); }

    // Launch: offers the assistant once per user, on a display, while neither agent has
    // Nubrik's hooks; true when it asked for the window.
    static bool offerAtLaunch(bool onDisplay);

    // The connect job's message, built on a worker thread.
    static QString connectJob(bool claude, bool codex);
    // Whether a file names version 1's folder (escaped slashes too).
    static bool mentionsV1(const QString& path);

    // The clock of the watch; tests set their own.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };

signals:
    void changed();

private:
    SetupModel();
    void readHooks();
    void stopWatch();

    std::optional<Agent> missingAgent;
    std::optional<Agent> focusAgent;
    bool hasClaudeHooks = false;
    bool hasCodexHooks = false;
    bool hasClaudeSettings = false;
    bool hasCodexHookFile = false;
    std::optional<QString> message;
    std::optional<QString> unshown;
    bool busy = false;
    bool aptGet = true;
    QTimer* timer = nullptr;
    QDateTime until;
};
