#pragma once
#include <QColor>
#include <QDateTime>
#include <QString>
#include <optional>

class AgentSession;
class Store;

// The rules of a live session's row in the notch: its texts and its one jump. The row only
// shows these and calls them. Main thread only.
namespace SessionRowModel {
inline const QString kToolTip = QStringLiteral("Doppelklick: Sitzung im Dashboard öffnen");

// Working: the tool, else the prompt, else "…"; idle: the last message, else the prompt, else
// "Bereit"; waiting and ended: the prompt, else nothing.
QString subtitle(const AgentSession& session);
// "Kontext 80%" (whole percent toward zero); none without a value.
std::optional<QString> contextText(const Store& store, const QString& sessionID);
// Amber above 80 %, else subtle.
QColor contextColor(double percent);
// The model's name from the status line; none when unknown.
std::optional<QString> model(const Store& store, const QString& sessionID);
// The title of the pipeline task linked to the session; none without one.
std::optional<QString> taskTitle(const QString& sessionID);
// The time since the last activity, counting up: "3 Min., 5 Sek.".
QString activity(const AgentSession& session, const QDateTime& now);
// Dictation into the terminal needs a terminal and a session that has not ended.
bool showsDictation(const AgentSession& session);

// The jump button's case. A live session is never resumed a second time: without a terminal
// Nubrik can show, its page opens instead.
enum class Jump { history, terminal, resume, page };
Jump jump(const AgentSession& session);
QString jumpSymbol(Jump jump);
QString jumpToolTip(Jump jump);
// Opens the run, focuses the terminal (falling through when it cannot be found), resumes an
// idle or ended session in a new terminal window, or opens the session's page.
void jumpPressed(const AgentSession& session);
// Asks for the main window on the session (double click).
void openInDashboard(const AgentSession& session);
}
