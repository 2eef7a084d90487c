/*
 * Builds a backlog task from an idea's text, shortening long titles, and adds it to the shared
 * project store.
 */
#include "QuickIdea.h"
#include "core/Text.h"
#include "projects/ProjectStore.h"

PipelineTask QuickIdea::task(const QString& text, const QUuid& projectID)
{
    PipelineTask task;
    task.projectID = projectID;
    task.stage = Stage::backlog;
    // Line feeds would break the one-line title; the details keep them.
    QString flat = text;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // An idea of 80 characters stays whole; one of 81 gets 77 plus the two of " …", 79 in all.
    if (Text::characterCount(flat) > kTitleLimit) {
        task.title = Text::leftCharacters(flat, kTitleLimit - 3) + QStringLiteral(" …");
        task.details = text;
    } else {
        task.title = flat;
    }
    return task;
}

void QuickIdea::add(const QString& text, const QUuid& projectID)
{
    ProjectStore::shared().addTask(task(text, projectID));
}
