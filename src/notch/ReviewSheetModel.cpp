/*
 * Answers what a task in review shows and offers, computed from the task, project and agent handed
 * in; nothing is kept between calls. The current task, its project and its latest run are looked
 * up in shared stores. The agent found by agent() feeds the title, the button labels and the
 * session review, and footer() expects the task from live(), since a stale copy would still offer
 * a decision. The actions at the end pass straight on to the project store, the hand-off and the
 * desktop opener.
 */
#include "ReviewSheetModel.h"
#include "runs/Handoff.h"
#include "platform/DesktopOpener.h"
#include "projects/ProjectStore.h"

#include <QDir>

PipelineTask ReviewSheetModel::live(const PipelineTask& task)
{
    return ProjectStore::shared().task(task.id).value_or(task);
}

std::optional<Project> ReviewSheetModel::project(const PipelineTask& task)
{
    return ProjectStore::shared().project(task.projectID);
}

Agent ReviewSheetModel::agent(const PipelineTask& task, const std::optional<Project>& project)
{
    if (task.agent)
        return *task.agent;
    if (project && project->agent)
        return *project->agent;
    return standardAgent();
}

QString ReviewSheetModel::reviewHint(const PipelineTask& task)
{
    if (!task.step)
        return QStringLiteral("Lies die Zusammenfassung und nimm das Ergebnis ab oder lass es ändern.");
    switch (*task.step) {
    case BuildStep::structure: return QStringLiteral("Lies die Texte unten. Stimmen Angebot, Ton und Fakten?");
    case BuildStep::design: return QStringLiteral("Sieh dir das Muster an. Passt der Look zu dir?");
    case BuildStep::pages: return QStringLiteral("Klick dich in der Vorschau durch alle Seiten, auch am Handy.");
    case BuildStep::polish: return QStringLiteral("Letzter Blick. Danach kannst du online stellen.");
    }
    return {};
}

QString ReviewSheetModel::acceptLabel(const PipelineTask& task)
{
    // A task without a step gets the short label too, since there is no step to look up a
    // successor for.
    if (task.step && BuildSteps::next(*task.step))
        return QStringLiteral("Abnehmen und weiter");
    return QStringLiteral("Abnehmen");
}

QString ReviewSheetModel::summaryTitle(Agent agent)
{
    return QStringLiteral("Was %1 gemacht hat").arg(shortName(agent));
}

QString ReviewSheetModel::summary(const PipelineTask& task)
{
    return task.result.value_or(kNoSummary);
}

QString ReviewSheetModel::sendLabel(Agent agent)
{
    return QStringLiteral("An %1 senden").arg(shortName(agent));
}

QString ReviewSheetModel::handOverLabel(Agent agent)
{
    // Pass the task's own agent: the label names the receiver, which is worked out here.
    return QStringLiteral("An %1 übergeben").arg(shortName(other(agent)));
}

QString ReviewSheetModel::doneLine(Stage stage)
{
    return QStringLiteral("Schon erledigt: steht unter „%1“.").arg(stageLabel(stage));
}

ReviewSheetModel::Footer ReviewSheetModel::footer(const PipelineTask& live, bool changing)
{
    // Tested before the editor flag: a task that leaves review while the editor is open gets the
    // done footer, not the editor.
    if (live.stage != Stage::review)
        return Footer::done;
    return changing ? Footer::editor : Footer::decide;
}

bool ReviewSheetModel::showsTexts(const PipelineTask& task, const std::optional<Project>& project)
{
    return project && task.step == BuildStep::structure;
}

QString ReviewSheetModel::textsPath(const Project& project)
{
    return QDir(project.path).filePath(QStringLiteral("TEXTE.md"));
}

bool ReviewSheetModel::showsSessionReview(const PipelineTask& task, Agent agent)
{
    return task.sessionID && agent == Agent::claude;
}

bool ReviewSheetModel::showsPreview(const PipelineTask& task, const std::optional<Project>& project)
{
    // An unset step differs from structure, so a web task without a step shows the preview, while
    // the comparison in showsTexts() leaves it without the texts box.
    return project && ProjectKinds::isWeb(project->effectiveKind()) && task.step != BuildStep::structure;
}

BackgroundRuns::RunPtr ReviewSheetModel::history(const PipelineTask& task)
{
    return BackgroundRuns::shared().latest(task.id);
}

bool ReviewSheetModel::canSendBack(const std::optional<Project>& project)
{
    return project.has_value();
}

bool ReviewSheetModel::canSend(const QString& feedback)
{
    return !feedback.trimmed().isEmpty();
}

void ReviewSheetModel::accept(const PipelineTask& task)
{
    ProjectStore::shared().accept(task.id);
}

void ReviewSheetModel::sendBack(const PipelineTask& task, const QString& feedback)
{
    // Checked again here, so blank feedback is dropped even when the caller did not ask canSend().
    // Trimming serves that test alone.
    if (canSend(feedback))
        ProjectStore::shared().rework(task, feedback);
}

void ReviewSheetModel::handOver(const PipelineTask& task)
{
    Handoff::task(task);
}

void ReviewSheetModel::revealFolder(const Project& project)
{
    DesktopOpener::reveal(project.path);
}
