#pragma once
#include "agents/AgentRun.h"
#include "records/Agent.h"
#include "records/PipelineTask.h"
#include "records/Project.h"

#include <QString>
#include <QUuid>
#include <functional>

class AgentSession;

// Services of layers that live elsewhere, filled in by them or by start-up. An upcall left
// empty does nothing, finds nothing or answers "no".
struct StoreUpcalls {
    // Posts a desktop notification; `sound` asks for the urgent sound.
    std::function<void(const QString& title, const QString& body, bool sound)> notify;
    // The live session with that id, ended ones included; nullptr when none is known.
    std::function<AgentSession*(const QString& id)> session;
    // The quality gate, started after every normal hand-in.
    std::function<void(const PipelineTask&)> afterHandIn;
    // Resumes session `resume` headless with the options; false when background runs are off.
    std::function<bool(Agent, const QString& folder, const AgentRun::Options&, const QString& resume)> resumeInBackground;
    // Stops the running background run of the task; false when none runs.
    std::function<bool(const QUuid& taskID)> stopRun;
    // Learns the client's preferences from a feedback text.
    std::function<void(const QString& feedback, const Project&)> learn;
    // Whether design drafts should be offered before the design step, and making them.
    std::function<bool(const Project&)> draftsWanted;
    std::function<void(const Project&)> generateDrafts;
};
