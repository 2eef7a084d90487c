/*
 * Answers what the run window shows and allows for a run, and carries out its actions. It keeps no
 * state itself: the selection lives in RunListModel, the runs in BackgroundRuns and the tasks and
 * projects in ProjectStore. Sending and resuming check the run again when called, because its
 * state may have moved on since a button was enabled.
 */
#include "RunWindowModel.h"
#include "agents/AgentCheck.h"
#include "runs/RunListModel.h"
#include "agents/TerminalControl.h"
#include "platform/DesktopOpener.h"
#include "records/ProjectKind.h"
#include "projects/ProjectStore.h"

#include <QFileInfo>
#include <QUrl>

using Run = BackgroundRuns::Run;
using RunPtr = BackgroundRuns::RunPtr;
using State = BackgroundRuns::State;

QString RunWindowModel::stateWord(State state)
{
    switch (state) {
    case State::running: return QStringLiteral("Läuft");
    case State::finished: return QStringLiteral("Fertig");
    case State::failed: return QStringLiteral("Fehler");
    case State::stopped: return QStringLiteral("Gestoppt");
    }
    return {};
}

QString RunWindowModel::folderName(const Run& run)
{
    // A folder path ending in a slash gives an empty name.
    return QFileInfo(run.folder).fileName();
}

QString RunWindowModel::headerLine(const Run& run)
{
    return QStringList{folderName(run), label(run.agent), stateWord(run.state)}.join(QStringLiteral(" · "));
}

QString RunWindowModel::workingLine(Agent agent)
{
    return shortName(agent) + QStringLiteral(" arbeitet …");
}

QString RunWindowModel::replyPlaceholder(const Run& run)
{
    if (run.state == State::running)
        return QStringLiteral("Antwort möglich, sobald der Lauf fertig ist");
    return QStringLiteral("Nachfrage oder Korrektur an %1 …").arg(shortName(run.agent));
}

std::optional<QUuid> RunWindowModel::selectionForShow(const RunPtr& run)
{
    // A run passed in wins, then the present selection, then the first run of the list. The
    // present selection is not checked against the list, so selectedRun() may still find nothing
    // for it.
    if (run)
        return run->id;
    if (const auto& current = RunListModel::shared().selected())
        return current;
    const auto& runs = BackgroundRuns::shared().runs();
    return runs.isEmpty() ? std::nullopt : std::optional(runs.first()->id);
}

RunPtr RunWindowModel::selectedRun()
{
    const auto& selected = RunListModel::shared().selected();
    if (!selected)
        return nullptr;
    for (const RunPtr& run : BackgroundRuns::shared().runs())
        if (run->id == *selected)
            return run;
    return nullptr;
}

std::optional<Project> RunWindowModel::previewProject(const Run& run)
{
    const auto project = ProjectStore::shared().projectForPath(run.folder);
    if (!project || !ProjectKinds::isWeb(project->effectiveKind()))
        return std::nullopt;
    return project;
}

RunWindowModel::TaskBadge RunWindowModel::taskBadge(const Run& run)
{
    // A run without a task, or whose task has been deleted, gets the default badge; a task in
    // review offers acceptance, and other stages show their label.
    const auto task = run.taskID ? ProjectStore::shared().task(*run.taskID) : std::nullopt;
    if (!task)
        return {};
    if (task->stage == Stage::review)
        return {TaskBadge::Kind::accept, {}};
    return {TaskBadge::Kind::chip, stageLabel(task->stage)};
}

bool RunWindowModel::canStop(const Run& run)
{
    return run.state == State::running;
}

bool RunWindowModel::canResumeInTerminal(const Run& run)
{
    return run.sessionID && run.state != State::running;
}

bool RunWindowModel::canSend(const Run& run, const QString& reply)
{
    // An empty reply counts as blank too, since all_of() is true for an empty range.
    const bool blank = std::all_of(reply.cbegin(), reply.cend(),
                                   [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); });
    return !blank && run.state != State::running && run.sessionID.has_value();
}

std::optional<int> RunWindowModel::scrollTarget(const Run& run)
{
    // Rows count from 0 and the working row follows the steps: with 5 steps a running run scrolls
    // to row 5, a finished one to row 4. A finished run without steps has no target.
    if (run.state == State::running)
        return int(run.steps.size());
    if (run.steps.isEmpty())
        return std::nullopt;
    return int(run.steps.size()) - 1;
}

void RunWindowModel::stop(const RunPtr& run)
{
    BackgroundRuns::shared().stop(run);
}

RunPtr RunWindowModel::send(const RunPtr& run, const QString& reply)
{
    const QString text = reply.trimmed();
    if (!run || text.isEmpty() || run->state == State::running)
        return nullptr;
    RunPtr next = BackgroundRuns::shared().reply(run, text);
    // The reply continues as a new run, so the selection moves to it; if none was started, the old
    // run stays selected.
    if (next)
        RunListModel::shared().setSelected(next->id);
    return next;
}

void RunWindowModel::accept(const Run& run)
{
    if (run.taskID)
        ProjectStore::shared().accept(*run.taskID);
}

void RunWindowModel::resumeInTerminal(const Run& run)
{
    const auto line = run.sessionID ? AgentRun::resumeCommand(run.agent, *run.sessionID, std::nullopt) : std::nullopt;
    // The agent check comes last, so it runs only when there is a session to resume and a command
    // for it.
    if (!canResumeInTerminal(run) || !line || !AgentCheck::ensure(run.agent))
        return;
    TerminalControl::runInNewWindow(run.folder, *line);
}

void RunWindowModel::revealFolder(const Run& run)
{
    DesktopOpener::reveal(run.folder);
}

void RunWindowModel::openLog(const Run& run)
{
    // A log that does not exist is passed over without a message.
    if (QFileInfo::exists(run.logURL))
        DesktopOpener::open(QUrl::fromLocalFile(run.logURL));
}
