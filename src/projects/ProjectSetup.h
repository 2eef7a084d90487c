#pragma once
#include "projects/GitStatusCache.h"
#include "projects/ProjectRegistry.h"
#include "records/Agent.h"

#include <QObject>
#include <functional>
#include <optional>

// Adding and creating projects: a new folder gets its first CLAUDE.md and AGENTS.md, then the
// first commit of them in the background (this object is the context of its answer); a
// project's record keeps AGENTS.md pointing `codex` to CLAUDE.md.
class ProjectSetup : public QObject {
public:
    ProjectSetup(ProjectRegistry& registry, GitStatusCache& git);

    // Registers the existing folder `path`, or finds the project already registered for it.
    Project add(const QString& name, const QString& path, const QString& goal);
    // Makes a project folder under `parent` with its first CLAUDE.md and AGENTS.md, registers
    // it, then runs the first git commit of these files in the background. Throws NubrikError
    // when the folder or its first CLAUDE.md cannot be made.
    Project create(const QString& name, const QString& parent, const QString& goal, bool gitInit,
                   std::optional<Agent> agent, const std::function<void(Project&)>& brief);
    void update(const Project& project);

private:
    static void writeContext(const Project& project);

    ProjectRegistry& registry;
    GitStatusCache& git;
};
