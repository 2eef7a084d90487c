#pragma once
#include <QString>
#include <optional>

// The answer to "Was wartet auf mich?": how much waits, what comes first and how many agents
// work right now, in up to three German sentences.
namespace WaitingIntent {
// The first of the results waiting in review.
struct FirstResult {
    QString title;
    QString projectName; // empty when the project is gone
};

QString summary(int count, const std::optional<FirstResult>& first, int runningRuns);
// The same over the shared stores and background runs; main thread only.
QString summary();
}
