#pragma once
#include "records/PipelineTask.h"

#include <QDateTime>
#include <QList>
#include <QString>

class ProjectStore;
class Store;

// What waits for the user, in one place: every screen, count and file that shows or counts
// waiting things asks here, so they all agree. Pure queries over the stores; main thread only.
namespace Inbox {
// A single task in review this old (3 days) no longer raises the count; it waits in `old`.
constexpr qint64 kAgeLimitSeconds = 259200;
// A check comment ("… läuft …") counts as running this long.
constexpr qint64 kCheckingSeconds = 900;

// The tasks in review that wait to be looked at: build-step tasks first, then newer first;
// equal ones keep their order. Single tasks 3 days old or older are left to `old`.
QList<PipelineTask> results(const QList<PipelineTask>& tasks, const QDateTime& now = QDateTime::currentDateTimeUtc());
// The single tasks in review 3 days old or older, newest first.
QList<PipelineTask> old(const QList<PipelineTask>& tasks, const QDateTime& now);
// Pending permission requests, sessions that ask, results of the active tasks, proposed
// preference rules and projects waiting for a design choice; 0 exactly when nothing waits.
int count(const Store& store, const ProjectStore& projects, const QDateTime& now = QDateTime::currentDateTimeUtc());
// What accepting the task leads to, e.g. "Danach startet Stufe 2 von 4: Design-Richtung."
QString after(const PipelineTask& task);
// True while the task's last comment is a check that started less than 15 minutes ago.
bool checking(const PipelineTask& task, const QDateTime& now = QDateTime::currentDateTimeUtc());
}
