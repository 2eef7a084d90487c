/*
 * Accepts a reviewed structure or pages step without the user. `proceed` uses the caller's task
 * and project only for their ids, reads both afresh from the store and puts those through
 * `mayAccept`. Only then does it comment, accept and notify.
 */
#include "Autopilot.h"
#include "projects/ProjectStore.h"

bool Autopilot::mayAccept(const PipelineTask& task, const Project& project, bool errors, std::optional<bool>)
{
    const bool selfAcceptedStep = task.step == BuildStep::structure || task.step == BuildStep::pages;
    return project.autopilot.value_or(false) && task.stage == Stage::review && !errors && selfAcceptedStep;
}

bool Autopilot::proceed(const PipelineTask& task, const Project& project, bool errors, std::optional<bool> verdictOK)
{
    ProjectStore& store = ProjectStore::shared();
    const auto current = store.task(task.id);
    const auto currentProject = current ? store.project(project.id) : std::nullopt;
    // A task or project that has left the store, or a task no longer in review, ends here before
    // anything is written.
    if (!current || !currentProject || !mayAccept(*current, *currentProject, errors, verdictOK))
        return false;
    store.comment(current->id, QStringLiteral("Autopilot: Prüfungen sauber, automatisch abgenommen."));
    store.accept(current->id);
    // `mayAccept` passed only for structure or pages, so the step holds a value here.
    const auto following = BuildSteps::next(*current->step);
    if (store.upcalls.notify && following)
        store.upcalls.notify(currentProject->name + QStringLiteral(": ") + current->title
                               + QStringLiteral(" automatisch abgenommen"),
                           QStringLiteral("Weiter mit ") + BuildSteps::title(*following), false);
    return true;
}
