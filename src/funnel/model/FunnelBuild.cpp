/*
 * Turns a written funnel folder into a pipeline project by changing one local Project copy step by
 * step and saving it to the shared ProjectStore. The order in finish matters: the project is saved
 * before its steps are created, and the steps have to exist before the design step can be marked
 * done. Writing the brief happens off the main thread, and its callback carries the project's id
 * and folder rather than the project, so the last step looks the project up again.
 */
#include "FunnelBuild.h"
#include "agents/AgentRun.h"
#include "core/Text.h"
#include "core/WaitPool.h"
#include "funnel/model/FunnelFamily.h"
#include "projects/FunnelType.h"
#include "ui/RecentFolders.h"
#include "projects/AgentContext.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

#include <QFileInfo>

namespace {
// Doubles as the key by which askForBriefingChanges finds a task it added earlier; with another
// wording, open tasks under the old title would no longer count as duplicates.
const QString kBriefingChanged = QStringLiteral("Geändertes Briefing einarbeiten");

QString depthValue(const FunnelConfig& config, const QString& key)
{
    return config.depth ? config.depth->value(key) : QString();
}

// Gives true or nothing, never false: "1" turns the flag on, while "0", other text or a missing
// answer leave it unset.
std::optional<bool> flag(const FunnelConfig& config, const QString& key)
{
    if (depthValue(config, key) == QLatin1String("1"))
        return true;
    return std::nullopt;
}

// Trimmed; blank gives nothing; longer than `max` characters: cut and " …".
std::optional<QString> clipped(const QString& text, int max)
{
    if (!Text::nonEmpty(text))
        return std::nullopt;
    return Text::clip(text, max);
}

// Changes the passed object without saving it; the caller stores it afterwards. A kind that is
// already set stays, while both flags are overwritten on each build.
void carryOver(Project& project, const FunnelConfig& config, const QString& title)
{
    if (!project.kind)
        project.kind = config.funnel.type == QLatin1String("website") ? ProjectKind::website : ProjectKind::funnel;
    const bool answered = config.depth && !config.depth->isEmpty();
    project.saver = answered ? flag(config, QStringLiteral("sparen")) : std::nullopt;
    project.autopilot = answered ? flag(config, QStringLiteral("autopilot")) : std::nullopt;
    // A goal starting with "Funnel (" counts as generated, which includes the provisional one
    // finish passes to addProject. Other goals stay as they are.
    if (project.goal.isEmpty() || project.goal.startsWith(QStringLiteral("Funnel ("))) {
        // The outcome comes first, the offer stands in when the outcome is blank, and with both
        // blank the goal ends after the colon.
        const auto summary = clipped(config.content.outcome, FunnelBuild::kGoalSummary)
                                 .value_or(clipped(config.content.offer, FunnelBuild::kGoalSummary).value_or(QString()));
        project.goal = QStringLiteral("Funnel (%1): %2").arg(title, summary);
    }
    // A blank answer keeps the audience the project already has; the offer below works the same
    // way.
    if (const auto audience = clipped(config.content.audience, FunnelBuild::kAudience))
        project.audience = audience;
    if (const auto offer = clipped(config.content.offer, FunnelBuild::kOffer))
        project.offer = offer;
}

// A rebuild that rewrote the briefing after the structure step was handed in asks for the
// changes to be worked in, once while such a task is open.
void askForBriefingChanges(ProjectStore& store, const Project& project, const FunnelWriter::Result& result)
{
    const auto structure = store.stepTask(project, BuildStep::structure);
    if (!structure || (structure->stage != Stage::review && structure->stage != Stage::done)
        || !result.written.contains(QStringLiteral("BRIEFING.md")))
        return;
    // A finished task of this title does not block a new one, so a later briefing change can ask
    // again.
    for (const PipelineTask& task : store.tasks())
        if (task.projectID == project.id && task.title == kBriefingChanged && task.stage != Stage::done)
            return;
    PipelineTask task;
    task.projectID = project.id;
    task.title = kBriefingChanged;
    task.details = QStringLiteral("BRIEFING.md und FUNNEL.md wurden aktualisiert. Vergleiche mit TEXTE.md und den "
                                  "vorhandenen Seiten und ziehe nur die Abweichungen nach.");
    task.stage = Stage::ready;
    store.addTask(task);
}

void takeOverDesign(ProjectStore& store, const Project& project, const FunnelConfig& config)
{
    if (!Text::nonEmpty(depthValue(config, QStringLiteral("familie"))) || !FunnelFamily::hasDesign(project.path))
        return;
    auto design = store.stepTask(project, BuildStep::design);
    // A design step that has left the ready stage keeps its stage and its result.
    if (!design || design->stage != Stage::ready)
        return;
    design->stage = Stage::done;
    design->result = QStringLiteral("Design aus dem Ausgangs-Funnel übernommen (DESIGN.md, tokens.css, stil/).");
    store.update(*design);
}

// The project may have been removed while its brief was written.
void startFirstStep(const QUuid& id, const QString& folder)
{
    ProjectStore& store = ProjectStore::shared();
    const auto project = store.project(id);
    if (!project || !AgentRun::confirmNewSession(folder))
        return;
    // With no step left to do, nothing is started.
    if (const auto next = store.nextStep(*project))
        store.runner().run(*next);
}

void remember(const QString& folder)
{
    Store& sessions = Store::shared();
    // A new folder goes to the front of the favourites; one already listed keeps its place.
    if (!sessions.favorites().contains(folder))
        sessions.setFavorites(QStringList{folder} + sessions.favorites());
    RecentFolders::add(QFileInfo(folder).path());
}
}

void FunnelBuild::finish(const FunnelConfig& config, const FunnelWriter::Result& result, bool startAgent)
{
    ProjectStore& store = ProjectStore::shared();
    const QString title = FunnelTypes::title(config.funnelType());
    Project project = store.addProject(config.project.name, result.folder,
                                       QStringLiteral("Funnel (%1) nach FUNNEL.md bauen").arg(title));
    const Agent agent = config.tech.agent == QLatin1String("codex") ? Agent::codex : Agent::claude;
    if (project.agent != agent) {
        project.agent = agent;
        store.updateProject(project);
    }
    carryOver(project, config, title);
    store.updateProject(project);
    // Judges the structure step of an earlier build, so it runs before new steps are created; a
    // project without that step gets no rework task.
    askForBriefingChanges(store, project, result);
    store.createSteps(project);
    takeOverDesign(store, project, config);
    remember(result.folder);
    // Writing the Steckbrief into CLAUDE.md flushes to disk; the agent reads it, so it starts after.
    WaitPool::run(
        &store, [project] { return AgentContext::writeBrief(project); },
        [id = project.id, folder = result.folder, startAgent](bool) {
            if (startAgent)
                startFirstStep(id, folder);
        });
}
