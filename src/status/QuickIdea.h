#pragma once
#include "records/PipelineTask.h"

#include <QString>
#include <QUuid>

// The one way to file a quick idea: a new task at the end of the "Ideen" column of a project.
// Callers trim the text and check the project first; this neither trims nor validates.
// Main thread only.
namespace QuickIdea {
// Longer ideas keep their first 77 characters and " …" as title, the whole text as details.
constexpr int kTitleLimit = 80;

// The task an idea becomes, not yet filed.
PipelineTask task(const QString& text, const QUuid& projectID);
// Appends that task to the shared project store and saves it.
void add(const QString& text, const QUuid& projectID);
}
