/*
 * Holds on to SHELL for a test's duration and clears AgentEnv's caches whenever the shell changes.
 */
#include "SavedShell.h"

#include "agents/AgentEnv.h"

#include <QtGlobal>
#include <thread>

SavedShell::SavedShell()
{
    if (qEnvironmentVariableIsSet("SHELL"))
        shell = qgetenv("SHELL");
}

// Also forgets what the fake shell answered.
SavedShell::~SavedShell()
{
    if (shell)
        qputenv("SHELL", *shell);
    else
        qunsetenv("SHELL");
    // Comes after the restore, so that later lookups start from the old SHELL.
    AgentEnv::resetCaches();
}

void SavedShell::probeAnew()
{
    AgentEnv::resetCaches();
    std::thread([] { AgentEnv::path(); }).join();
}
