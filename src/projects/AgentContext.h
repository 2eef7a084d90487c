#pragma once
#include <QLatin1String>
#include <QList>
#include <QString>

struct Project;
struct PipelineTask;

// What the agents are told: the prompt that starts a task, the planning prompt, and the
// managed Steckbrief block in a project's CLAUDE.md.
namespace AgentContext {
inline constexpr QLatin1String briefStart{"<!-- nubrik:steckbrief -->"};
inline constexpr QLatin1String briefEnd{"<!-- /nubrik:steckbrief -->"};

// The Steckbrief lines: kind, goal, and audience, offer and done condition when given.
QString brief(const Project& project);
// The kind's standing rules as "- " lines, without a final line break.
QString rulesBlock(const Project& project);
// The prompt that starts `task`; `all` is the store's whole task list.
QString taskPrompt(const PipelineTask& task, const Project& project, const QList<PipelineTask>& all);
// Asks an agent to split `vorhaben` into pipeline tasks without touching code.
QString planPrompt(const Project& project, const QString& vorhaben);
// The whole Steckbrief block, markers included.
QString briefSection(const Project& project);
// Writes or replaces the Steckbrief block in the project's CLAUDE.md; text outside the
// markers stays as it was. A CLAUDE.md that cannot be read is left alone. False, with a
// German reason in `error`, when the file could not be written (or links out of the project).
bool writeBrief(const Project& project, QString* error = nullptr);
// The extra prompt section of a build-step task; empty for other tasks.
QString stepNotes(const PipelineTask& task, const Project& project);
// Prepares a web project for the installed agent framework, once; failures are ignored.
void prepareFramework(const Project& project);
}
