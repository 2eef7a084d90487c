#pragma once

// Section "Agent-Kontext": what an agent is told when a pipeline task starts — the project's
// brief, the other tasks of that project only, feedback and the funnel rules, the wording
// without a goal — plus the single Steckbrief block in CLAUDE.md, old project records and
// the guess of a project's kind. Works in memory and in its own scratch folder.
namespace AgentContextChecks {
void run();
}
