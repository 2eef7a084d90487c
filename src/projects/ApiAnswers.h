#pragma once
#include "projects/BuildStepTasks.h"
#include "projects/PipelineMoves.h"
#include "projects/ProjectRegistry.h"
#include "projects/ProjectSetup.h"
#include "projects/RegistryFile.h"
#include "projects/Rework.h"
#include "projects/TaskRunner.h"

#include <QJsonObject>
#include <functional>

// The answers to the command-line tool (`nubrik2`): one action on the registry per request.
// An action that changes the registry answers once the save holding its change is on disk,
// and with the German reason instead when that save failed; the others answer at once.
class ApiAnswers {
public:
    // The jobs the actions use.
    struct Jobs {
        ProjectRegistry& registry;
        RegistryFile& file;
        BuildStepTasks& steps;
        PipelineMoves& moves;
        Rework& rework;
        TaskRunner& runner;
        ProjectSetup& setup;
    };
    using Answer = std::function<void(const QString& body)>;

    explicit ApiAnswers(const Jobs& jobs);

    // The request's "action" names it, "cwd" is the calling folder; `answer` gets the answer as
    // JSON text. Main thread only.
    void answer(const QJsonObject& request, const Answer& answer);

private:
    Jobs jobs;
};
