#pragma once

// Shows AgentRun's question before starting beside a running session as a modal message box.
namespace NewSessionAlert {
// Hands the message box to AgentRun; called once at start-up.
void install();
}
