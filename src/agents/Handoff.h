#pragma once
#include "agents/Agent.h"

#include <QStringList>
#include <optional>

class AgentSession;
struct PipelineTask;

// Hands a piece of work from one agent to the other: writes the hand-over note ".nb/HANDOFF.md"
// into the project and starts the other agent with a prompt that sends it there. Main thread only.
namespace Handoff {

// What the receiving agent is told.
extern const QString kPrompt;
// How long a hand-over waits for the task's running background run to stop.
inline constexpr int kStopWaitMs = 10000;

// Writes the note into `folder` (replacing an older one), makes sure AGENTS.md carries the
// project block, and gives the note's path. Throws NubrikError when the note cannot be written.
QString write(const QString& folder, Agent from, Agent to, const QString& title, const QString& details,
              const std::optional<QString>& lastMessage, const QStringList& open);

// Hands the task to the other agent. A task that still runs is stopped first; the user is told
// when the other agent could not be started.
void task(const PipelineTask& task);

// Hands the session's work to the other agent; a session of a pipeline task hands over that task.
void session(const AgentSession& session);

}
