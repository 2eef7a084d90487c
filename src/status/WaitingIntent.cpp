/*
 * Puts what waits into spoken-style German sentences. The overload without arguments gathers the
 * count, the first result and the number of active runs from the shared stores, then hands them to
 * the other overload, which builds the text from its arguments alone.
 */
#include "WaitingIntent.h"
#include "runs/BackgroundRuns.h"
#include "notch/Inbox.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

QString WaitingIntent::summary(int count, const std::optional<FirstResult>& first, int runningRuns)
{
    // Count 2, a first result "Logo" of project "Shop" and one run give "2 Sachen warten auf dich.
    // Zuerst: Logo bei Shop. Ein Agent arbeitet."
    QString text = count == 0   ? QStringLiteral("Nichts wartet auf dich.")
                   : count == 1 ? QStringLiteral("Eine Sache wartet auf dich.")
                                : QStringLiteral("%1 Sachen warten auf dich.").arg(count);
    if (first)
        text += QStringLiteral(" Zuerst: %1 bei %2.").arg(first->title, first->projectName);
    if (runningRuns == 1)
        text += QStringLiteral(" Ein Agent arbeitet.");
    else if (runningRuns > 1)
        text += QStringLiteral(" %1 Agenten arbeiten.").arg(runningRuns);
    return text;
}

QString WaitingIntent::summary()
{
    const ProjectStore& projects = ProjectStore::shared();
    std::optional<FirstResult> first;
    const QList<PipelineTask> results = Inbox::results(projects.activeTasks());
    if (!results.isEmpty()) {
        const auto project = projects.project(results.first().projectID);
        first = FirstResult{results.first().title, project ? project->name : QString()};
    }
    return summary(Inbox::count(Store::shared(), projects), first, int(BackgroundRuns::shared().active().size()));
}
