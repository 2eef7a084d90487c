#pragma once
#include "records/Project.h"

#include <QLatin1String>
#include <QString>

// The instruction files a project gives its agents: CLAUDE.md, and the block in AGENTS.md
// that sends `codex` to it.
class AgentInstructions {
public:
    static inline constexpr QLatin1String markStart{"<!-- nubrik:projekt -->"};
    static inline constexpr QLatin1String markEnd{"<!-- /nubrik:projekt -->"};

    // Adds the block that sends `codex` to CLAUDE.md to the folder's AGENTS.md, once; false,
    // with a German reason in `error`, when AGENTS.md could not be written.
    static bool writeAgentsPointer(const QString& folder, QString* error = nullptr);
    // Writes that block for a project whose agent is `codex`; a failure is only logged.
    static void pointCodexToClaudeMd(const Project& project);
    // The first CLAUDE.md of a new project.
    static QString claudeMd(const QString& name, const QString& goal);
};
