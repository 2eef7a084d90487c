/*
 * Decides whether selected text can become an idea and files it: refusal() and choices() read the
 * store they are given, while file() checks again against the shared store before it calls
 * QuickIdea.
 */
#include "SelectionIdea.h"
#include "status/QuickIdea.h"
#include "core/Text.h"
#include "projects/ProjectStore.h"

std::optional<QString> SelectionIdea::refusal(const QString& text, const ProjectStore& projects)
{
    // Checked first, so blank text is the reason given even when there is no project either.
    if (!Text::nonEmpty(text))
        return kNoText;
    if (choices(projects).isEmpty())
        return kNoProject;
    return std::nullopt;
}

QString SelectionIdea::preview(const QString& text)
{
    return Text::clip(text, kPreviewLimit);
}

QList<Project> SelectionIdea::choices(const ProjectStore& projects)
{
    return projects.activeProjects();
}

bool SelectionIdea::file(const QString& text, const std::optional<QUuid>& project)
{
    const auto trimmed = Text::nonEmpty(text);
    if (!trimmed || !project)
        return false;
    const auto known = ProjectStore::shared().project(*project);
    if (!known || known->isArchived())
        return false;
    QuickIdea::add(*trimmed, *project);
    return true;
}
