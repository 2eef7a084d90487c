#pragma once
#include "ApprovalDecision.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>
#include <functional>

// A tool permission request that waits for the user's decision.
struct PendingApproval {
    QUuid id;
    QString sessionID;
    QString toolName;
    QString summary; // summarizeTool of toolName and input
    QJsonObject input;
    QDateTime created;
    // When the request goes back to the terminal: `created` plus the timeout set at arrival.
    QDateTime deadline;
    // Answers the waiting hook request, logs the answer and removes the request;
    // only the first call has an effect.
    std::function<void(const ApprovalDecision&)> respond;
};
