#pragma once
#include "sessions/PendingApproval.h"

#include <QDateTime>
#include <QString>

class Store;

// The rules of the card that answers a permission request: what it shows and what each button
// sends. The card only shows these and calls them. Main thread only.
namespace ApprovalCardModel {
// Presses this soon after the card became visible are ignored, so a request that appears
// under the pointer is not answered by a click meant for something else.
constexpr qint64 kPressGuardMs = 500;
// The longest tooltip of the full request.
constexpr int kFullRequestCharacters = 2000;
inline const QString kDefaultReason = QStringLiteral("Vom Nutzer abgelehnt");

// The asking session's folder name; "Sitzung" when the session is unknown.
QString folderName(const PendingApproval& approval, const Store& store);
// "möchte Bash ausführen"
QString headline(const PendingApproval& approval);
// "Grund für Claude (optional)", "Grund für Codex (optional)", "Grund für den Agenten (optional)".
QString reasonPlaceholder(const PendingApproval& approval, const Store& store);
// Whole seconds until the deadline the request got on arrival, cut toward zero, never below 0.
qint64 remainingSeconds(const PendingApproval& approval, const QDateTime& now);
// "86s"
QString countdown(const PendingApproval& approval, const QDateTime& now);
// The tooltip of the summary: the full path of a file tool, the command of "Bash", else the
// input as indented JSON; clipped to 2,000 characters.
QString fullRequest(const PendingApproval& approval);

// The fourth button: "Im Terminal" for a known session with a terminal, else "Verlauf" when
// a background run of the session exists, else none.
enum class Extra { none, terminal, history };
Extra extra(const PendingApproval& approval, const Store& store);
// Whether a press that long after the card became visible counts.
bool acceptsPress(qint64 msecsVisible);

// The answers.
void allow(const PendingApproval& approval);
// The second "Ablehnen": always the default reason.
void deny(const PendingApproval& approval);
// "Senden" or Return: the typed reason as typed, the default reason for none.
void send(const PendingApproval& approval, const QString& typed);
// Hands the question back, then brings the session's terminal forward when it still has one.
void inTerminal(const PendingApproval& approval, const Store& store);
// Opens the run window on the session's background run; the request stays pending.
void history(const PendingApproval& approval);
}
