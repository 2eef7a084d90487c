#pragma once
#include <QString>

// What points a project's agents at the installed framework: its AGENTS.md (or, beside a file
// of the user's, AGENTS.nb-framework.md) and the framework block in its CLAUDE.md. Keeps no
// state; works on the disk, safe from any thread.
namespace FrameworkProjectFiles {
// Whether the project's CLAUDE.md carries the framework block's start marker.
bool isPrepared(const QString& projectPath);
// Writes both files from the framework's own AGENTS.md; reads both before writing either.
// Throws NubrikError.
void prepare(const QString& projectPath);
}
