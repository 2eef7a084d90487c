#pragma once
#include "agents/AgentRun.h"

// AgentRun's question before starting beside a running session, as a modal message box.
namespace NewSessionAlert {
// The index of the chosen button, -1 when the box was closed otherwise.
int ask(const AgentRun::Confirmation& question);
}
