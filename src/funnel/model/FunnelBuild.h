#pragma once
#include "projects/FunnelConfig.h"
#include "funnel/model/FunnelWriter.h"

// Hands a written funnel project into the pipeline: registers its folder (or takes the project
// already registered there), carries the builder's agent, flags, goal, audience and offer over,
// adds a rework task when a rebuild changed a briefing already built on, creates the four
// build steps, marks the design step of a variant that brings its design as done, records the
// folder among the favourites and its parent among the recent folders, writes the Steckbrief
// into CLAUDE.md on the wait pool and, once it is there, may start the first open step. Main
// thread only.
namespace FunnelBuild {
// True from dispatching a build's write until `finish` returned or the write failed; a second
// build is not started meanwhile.
inline bool inFlight = false;

inline constexpr int kGoalSummary = 200;
inline constexpr int kAudience = 400;
inline constexpr int kOffer = 500;

// Called after `FunnelWriter::write` succeeded. With `startAgent` the next build step starts
// after the Steckbrief is written, once the user agreed to a new session in the folder.
void finish(const FunnelConfig& config, const FunnelWriter::Result& result, bool startAgent);
}
