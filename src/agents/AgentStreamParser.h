#pragma once
#include "records/Agent.h"
#include "records/BackgroundRunStep.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <optional>

// Turns the JSON event lines of `claude -p --output-format stream-json` and `codex exec --json`
// into readable German steps. Stateless and total: safe on any thread, never throws.
namespace AgentStreamParser {

struct Parsed {
    QList<BackgroundRunStep> steps;
    std::optional<QString> session;
};

// One output line without its line feed. The agent is not consulted: the event's "type"
// alone decides, so both agents' vocabularies are understood on every line.
Parsed parse(const QByteArray& line, Agent agent);

// The one-line German label of a claude tool call.
QString toolLabel(const QString& name, const QJsonObject& input);

// Raw agent error output mapped to a short German hint saying what to do.
QString friendlyError(const QString& raw);

// The shell's exit status 127 with its "not found" (or "No such file") about the agent's own
// program, as when the program vanished after it was found: "<Agent> wurde auf diesem Rechner
// nicht gefunden." None for any other end, also for a program the agent itself lacks (node).
std::optional<QString> missingAgentError(Agent agent, int status, const QString& errorOutput);

}
