#pragma once
#include "records/Agent.h"

#include <QStringList>
#include <optional>

class AgentSession;
struct PipelineTask;

// Hands a piece of work from one agent to the other: writes the hand-over note ".nb/HANDOFF.md"
// into the project and starts the other agent with a prompt that sends it there. Called on the main thread.
namespace Handoff {

// What the receiving agent is told.
extern const QString kPrompt;
// How long a hand-over waits for the task's running background run to stop.
inline constexpr int kStopWaitMs = 10000;

// Writes the note into `folder` (replacing an older one), makes sure AGENTS.md carries the
// project block, and gives the note's path. Throws NubrikError when the note cannot be written.
// Runs git and writes files, so callers keep it off the main thread.
QString write(const QString& folder, Agent from, Agent to, const QString& title, const QString& details,
              const std::optional<QString>& lastMessage, const QStringList& open);

// Hands the task to the other agent. A task that still runs is stopped first; the note is
// written in the background and the other agent starts once it is there. The user is told when
// the note could not be written or the other agent could not be started.
void task(const PipelineTask& task);

// Hands the session's work to the other agent, as `task` does; a session of a pipeline task
// hands over that task.
void session(const AgentSession& session);

}
