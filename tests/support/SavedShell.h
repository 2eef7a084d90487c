#pragma once
#include <QByteArray>
#include <optional>

// Keeps the login shell a test replaces and puts it back, unset again if it was unset: an empty
// SHELL would make every later `script` or login-shell probe fail.
class SavedShell {
public:
    SavedShell();
    ~SavedShell();
    SavedShell(const SavedShell&) = delete;
    SavedShell& operator=(const SavedShell&) = delete;

    // Forgets AgentEnv's search path and lookups and waits, off the main thread, for a probe of
    // the current SHELL, as the app starts one at launch: main-thread lookups then see its answer.
    static void probeAnew();

private:
    std::optional<QByteArray> shell;
};
