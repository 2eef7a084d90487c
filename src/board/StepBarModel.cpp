/*
 * Decides what the build-step bar shows and carries out its clicks. Data runs one way: readFiles()
 * looks at the disk, read() joins that with the store's tasks into Facts, and bar() turns the
 * Facts into chips and one next action without touching store or disk. act() and
 * openBriefingChip() then take the chosen action or click back to the store, the dashboard or the
 * briefing sheet.
 */
#include "StepBarModel.h"
#include "ui/DashboardSelection.h"
#include "funnel/model/FunnelDraft.h"
#include "projects/ProjectStore.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {
using StepBarModel::Click;
using StepBarModel::Tone;

// The result points into `steps`, so the array must outlive it; an empty slot becomes a null
// pointer.
ProjectStore::StepTasks pointers(const StepBarModel::Steps& steps)
{
    ProjectStore::StepTasks out{};
    for (std::size_t i = 0; i < steps.size(); ++i)
        out[i] = steps[i] ? &*steps[i] : nullptr;
    return out;
}

StepBarModel::Chip stepChip(BuildStep step, const std::optional<PipelineTask>& task)
{
    StepBarModel::Chip chip;
    chip.title = StepBarModel::chipTitle(step, task);
    // A step without a task keeps the defaults: subtle tone, no click, no id.
    if (!task)
        return chip;
    chip.task = task->id;
    chip.done = task->stage == Stage::done;
    if (chip.done)
        chip.tone = Tone::lime;
    else if (task->stage == Stage::running || task->stage == Stage::review)
        chip.tone = Tone::amber;
    // Waiting and finished steps get the run click too, not just a running one.
    chip.click = task->stage == Stage::review ? Click::review : Click::run;
    return chip;
}

StepBarModel::Action nextAction(const StepBarModel::Facts& facts)
{
    using StepBarModel::Next;
    const auto& steps = facts.steps;
    // The order of these checks is the priority. A step in review suppresses the button
    // altogether, even with the briefing missing, because the user has to decide on that step
    // first.
    if (std::any_of(steps.begin(), steps.end(), [](const auto& t) { return t && t->stage == Stage::review; }))
        return {};
    if (!facts.briefing)
        return {Next::fillBriefing, QStringLiteral("Briefing ausfüllen"), std::nullopt};
    if (std::none_of(steps.begin(), steps.end(), [](const auto& t) { return t.has_value(); }))
        return {Next::buildInSteps, QStringLiteral("In 4 Stufen bauen"), std::nullopt};
    const PipelineTask* next = ProjectStore::nextStep(pointers(steps));
    if (!next)
        return {};
    // The drafts choice stands in for the start and carries no task id; once drafts are no longer
    // wanted, the same step gets the ordinary start button.
    if (next->step == BuildStep::design && facts.draftsWanted)
        return {Next::chooseDesign, QStringLiteral("Design-Richtung wählen"), std::nullopt};
    return {Next::startStep, QStringLiteral("Stufe %1 starten").arg(BuildSteps::position(*next->step)), next->id};
}

bool existsIn(const QString& folder, const QString& file)
{
    return QFileInfo::exists(QDir(folder).filePath(file));
}
}

QString StepBarModel::chipTitle(BuildStep step, const std::optional<PipelineTask>& task)
{
    const QString title = BuildSteps::title(step);
    return task && task->stage == Stage::running ? title + QStringLiteral(" …") : title;
}

StepBarModel::Bar StepBarModel::bar(const Facts& facts)
{
    Bar out;
    out.briefing = {QStringLiteral("Briefing"), facts.briefing, facts.briefing ? Tone::lime : Tone::amber,
                    facts.builder ? Click::builder : Click::briefing, std::nullopt};
    const QList<BuildStep> steps = allCases<BuildStep>();
    // Slot i is the i-th case of BuildStep in both arrays, which have four slots; another build
    // step needs both widened.
    for (int i = 0; i < steps.size(); ++i)
        out.steps[std::size_t(i)] = stepChip(steps[i], facts.steps[std::size_t(i)]);
    out.next = nextAction(facts);
    return out;
}

StepBarModel::Files StepBarModel::readFiles(const QString& folder)
{
    return {existsIn(folder, QStringLiteral("BRIEFING.md")), existsIn(folder, QStringLiteral("funnel-builder.json"))};
}

StepBarModel::Facts StepBarModel::read(const ProjectStore& store, const Project& project, const Files& files)
{
    ProjectStore::StepTasks found{};
    for (const PipelineTask& task : store.tasks())
        if (task.projectID == project.id)
            ProjectStore::noteStep(found, task);
    Facts facts;
    // Copies the tasks out of the pointers, so the Facts stay valid and comparable after the store
    // changes.
    for (std::size_t i = 0; i < found.size(); ++i)
        if (found[i])
            facts.steps[i] = *found[i];
    facts.briefing = files.briefing;
    facts.builder = files.builder;
    const PipelineTask* next = ProjectStore::nextStep(found);
    const auto& wanted = store.upcalls.draftsWanted;
    // Short-circuits from left to right: an empty link is never called, and the question is not
    // asked unless design is next.
    facts.draftsWanted = next && next->step == BuildStep::design && wanted && wanted(project);
    return facts;
}

void StepBarModel::act(ProjectStore& store, const Project& project, const Action& action,
                       const std::function<void()>& openBriefing)
{
    switch (action.kind) {
    case Next::none: return;
    case Next::fillBriefing: openBriefing(); return;
    case Next::buildInSteps:
        // The steps must exist before nextStep() can find the first one to run.
        store.createSteps(project);
        if (const auto first = store.nextStep(project))
            store.runner().run(*first);
        return;
    case Next::chooseDesign: DashboardSelection::shared().setDraftsFor(project.id); return;
    case Next::startStep:
        // Looked up anew by id, since the button may have been drawn before the task changed or
        // was removed; a task that is gone starts nothing.
        if (const auto task = action.task ? store.task(*action.task) : std::nullopt)
            store.runner().run(*task);
        return;
    }
}

void StepBarModel::openBriefingChip(const Project& project, Click click, const std::function<void()>& openBriefing)
{
    // The sidebar switches after the document has opened; if opening fails, the click falls back
    // to the briefing sheet.
    if (click == Click::builder && FunnelDraft::shared().open(project.path))
        DashboardSelection::shared().setItem(SidebarItem(SidebarItem::Kind::funnelBuilder));
    else
        openBriefing();
}
