#pragma once
#include <optional>

struct PipelineTask;
struct Project;

// Accepts the text and page steps of a web project by itself once every check came out clean,
// when the project's autopilot is on. Design and final polish always wait for the user.
namespace Autopilot {

// True when the task may be accepted without the user; `verdictOK` does not enter the rule.
bool mayAccept(const PipelineTask& task, const Project& project, bool errors, std::optional<bool> verdictOK);

// Accepts the task, as it now stands in the store, when the rule allows it; true then.
// Main thread only.
bool proceed(const PipelineTask& task, const Project& project, bool errors, std::optional<bool> verdictOK);

}
