#pragma once

struct PipelineTask;
struct Project;

// The quality gate after a web project's hand-in: the page check (QualityCheck), then the
// critic or the test visitors, each in the background, their verdicts as task comments.
namespace QualityCheckGate {
// The gate after a hand-in of a web project's task (already in review): checks the page or
// site in the background, comments, sends the task back on errors (at most twice), then asks
// the critic or the test visitors and lets the autopilot accept it or tells the user. Returns
// at once; main thread only.
void afterHandIn(const PipelineTask& task);
// The phase after a clean check: test visitors for the text step, the critic for design and
// polish, else the autopilot or the notice that the check passed. Looks for `claude` in the
// background first, so it returns at once.
void critique(const PipelineTask& task, const Project& project);
// Simulated visitors read the texts; they may send the task back once.
void visitors(const PipelineTask& task, const Project& project);
// At launch: a check no process carries any more (the app quit while it ran) is closed with a
// comment that says it was interrupted, so no task shows it as running. Main thread only.
void closeInterrupted();
}
