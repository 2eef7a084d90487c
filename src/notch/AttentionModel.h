#pragma once
#include "records/PipelineTask.h"
#include "sessions/PendingApproval.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class AgentSession;
class Store;

// The rules of the small views that lead from what waits to its decision: the result row of
// the inbox, the attention banner over a project or session page, and the attention slot of a
// session page. Accept labels and review hints are the review sheet's. Main thread only.
namespace AttentionModel {
inline const QString kBannerChecking = QStringLiteral("Die automatische Prüfung läuft noch. Du kannst schon reinschauen.");
inline const QString kRowChecking = QStringLiteral("Automatische Prüfung läuft noch");
inline const QString kQuestion = QStringLiteral("Diese Sitzung hat eine Frage an dich.");

// "Du bist dran: „<title>“ ist fertig", with " (und <n − 1> weitere)" for more than one task.
QString headline(const QList<PipelineTask>& tasks);
// While the task's check runs the checking line, else its review hint.
QString bannerLine(const PipelineTask& task, const QDateTime& now);
// While the task's check runs the checking line, else how long ago it was handed in.
QString rowLine(const PipelineTask& task, const QDateTime& now);

// What a session page shows in its attention slot, the first that applies: the session's
// permission request, its question, the banner of its task in review, or nothing.
struct SessionChoice {
    enum class Kind { nothing, approval, question, banner };
    Kind kind = Kind::nothing;
    std::optional<PendingApproval> approval;
    std::optional<PipelineTask> task;
};
SessionChoice choose(const AgentSession& session, const Store& store);
}
