#include "SavedShell.h"

#include "agents/AgentEnv.h"

#include <QtGlobal>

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
    AgentEnv::resetCaches();
}
