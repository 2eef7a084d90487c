#pragma once
#include "records/Agent.h"
#include "runs/BackgroundRuns.h"
#include "records/PipelineTask.h"
#include "records/Project.h"

#include <QString>
#include <optional>

// The rules of the review sheet, where a handed-in task is accepted or sent back: which task
// and agent it shows, its texts, which actions it offers and which footer it shows. The sheet's
// widgets only show these and call them. Main thread only.
namespace ReviewSheetModel {

// The task as the store has it now, else the copy the sheet was opened with.
PipelineTask live(const PipelineTask& task);
// The task's project; none when it is unknown.
std::optional<Project> project(const PipelineTask& task);
// The task's agent, else the project's, else the default agent.
Agent agent(const PipelineTask& task, const std::optional<Project>& project);

// What to check at the task's build step.
QString reviewHint(const PipelineTask& task);
// "Abnehmen und weiter" while a build step follows, else "Abnehmen".
QString acceptLabel(const PipelineTask& task);

inline const QString kCloseToolTip = QStringLiteral("Schließen, später entscheiden");
inline const QString kChecking =
    QStringLiteral("Die automatische Prüfung läuft noch. Findet sie Fehler, arbeitet der Agent selbst nach.");
inline const QString kNoSummary =
    QStringLiteral("Keine Zusammenfassung erhalten. Schau in die Vorschau oder in die geänderten Dateien.");
inline const QString kNoChanges = QStringLiteral("Keine Änderungen erkannt");
inline const QString kChangedFiles = QStringLiteral("Geänderte Dateien");
inline const QString kUnknownProject = QStringLiteral("Projekt nicht gefunden");
inline const QString kFeedbackCaption = QStringLiteral("Was soll anders werden?");
inline const QString kDictationHelp = QStringLiteral("Einsprechen (Klick: Start/Stopp, stoppt auch nach kurzer Stille)");

// "Was Claude gemacht hat"
QString summaryTitle(Agent agent);
// The task's result, else the fallback text.
QString summary(const PipelineTask& task);
// "An Claude senden"
QString sendLabel(Agent agent);
// "An Codex übergeben" for Claude's task, and the other way round.
QString handOverLabel(Agent agent);
// "Schon erledigt: steht unter „Fertig“."
QString doneLine(Stage stage);

// The footer: done once the task left review, else the change-request editor or the decision.
enum class Footer { done, editor, decide };
Footer footer(const PipelineTask& live, bool changing);

// The texts box belongs to the structure step of a known project.
bool showsTexts(const PipelineTask& task, const std::optional<Project>& project);
// The full path of the project's TEXTE.md.
QString textsPath(const Project& project);
// The session review is Claude's, for a task with a session.
bool showsSessionReview(const PipelineTask& task, Agent agent);
// "Vorschau": a known web project (its guessed kind when unset), at any step but structure.
bool showsPreview(const PipelineTask& task, const std::optional<Project>& project);
// The background run whose history "Verlauf ansehen" opens; none hides the item.
BackgroundRuns::RunPtr history(const PipelineTask& task);
// Sending back and handing over need the project: without it they would do nothing.
bool canSendBack(const std::optional<Project>& project);
// "An <agent> senden" needs more than whitespace.
bool canSend(const QString& feedback);

// Accepts the task by its id; the next build step it may start is not used here.
void accept(const PipelineTask& task);
// Sends the task back with the feedback exactly as typed.
void sendBack(const PipelineTask& task, const QString& feedback);
// Hands the task to the other agent.
void handOver(const PipelineTask& task);
// Shows the project folder in the file manager.
void revealFolder(const Project& project);
}
