#pragma once

// The self test's sections on starting agents: the interactive and resume command lines of
// `codex` and `claude` ("Startbefehle"), and the choice between the two agents — which agent
// a task goes to, the hints to hand a task to the other one, the hand-over note and the
// command that starts the other agent on it, and the open notch's height ("KI-Agenten").
namespace LaunchChecks {
void commands();
void agents();
}
