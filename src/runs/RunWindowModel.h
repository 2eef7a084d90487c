#pragma once
#include "runs/BackgroundRuns.h"
#include "records/PipelineTask.h"
#include "records/Project.h"

#include <QString>
#include <optional>

// The rules of the run window "Agenten-Verlauf": what it selects, which texts and buttons a run
// shows and what the buttons do. The window's widgets only show these and call them.
namespace RunWindowModel {

// "Läuft", "Fertig", "Fehler", "Gestoppt".
QString stateWord(BackgroundRuns::State state);
// The last path component of the run's folder.
QString folderName(const BackgroundRuns::Run& run);
// "shop · Claude Code · Läuft"
QString headerLine(const BackgroundRuns::Run& run);
// "Claude arbeitet …"
QString workingLine(Agent agent);
QString replyPlaceholder(const BackgroundRuns::Run& run);

// The selection when the window is opened for `run`, or without one (keeps a selection,
// else the first listed run, else none).
std::optional<QUuid> selectionForShow(const BackgroundRuns::RunPtr& run);
// The listed run with the selected id; none when nothing is selected or it is not listed.
BackgroundRuns::RunPtr selectedRun();

// The registered web project the run works in, for "Vorschau".
std::optional<Project> previewProject(const BackgroundRuns::Run& run);

// What the header shows of the run's task: nothing, "Abnehmen", or the stage as a chip.
struct TaskBadge {
    enum class Kind { none, accept, chip };
    Kind kind = Kind::none;
    QString chip;

    bool operator==(const TaskBadge&) const = default;
};
TaskBadge taskBadge(const BackgroundRuns::Run& run);

bool canStop(const BackgroundRuns::Run& run);
bool canResumeInTerminal(const BackgroundRuns::Run& run);
// Enabled only for a reply with more than spaces and tabs, a run that has ended and a session.
bool canSend(const BackgroundRuns::Run& run, const QString& reply);

// The row the steps scroll to when their number changes: the working row while the run
// works (at index steps.size()), otherwise the last step; none without either.
std::optional<int> scrollTarget(const BackgroundRuns::Run& run);

// The actions of the window.
void stop(const BackgroundRuns::RunPtr& run);
// Sends the reply as a follow-up in the run's session and selects the new run; none when
// nothing was sent (blank reply, a running run, no session), and the text then stays.
BackgroundRuns::RunPtr send(const BackgroundRuns::RunPtr& run, const QString& reply);
void accept(const BackgroundRuns::Run& run);
// Continues the session in a terminal window, after the agent check.
void resumeInTerminal(const BackgroundRuns::Run& run);
void revealFolder(const BackgroundRuns::Run& run);
void openLog(const BackgroundRuns::Run& run);

}
