#pragma once
// The large registry the benchmarks share: 200 projects with 100 tasks each (20,000 tasks,
// about 60 MB as projects.json), built in memory in the shared store without saving.
#include "projects/ProjectStore.h"

#include <QStringList>

namespace LargeStore {
constexpr int kProjects = 200;
constexpr int kTasksPerProject = 100;
constexpr int kComments = 10;

inline QString words(int n, int seed)
{
    static const QStringList pool{"Startseite", "Kontakt", "Formular", "Bilder", "Überschrift", "Text", "Preis",
                                  "Mobil", "Knopf", "Abschnitt", "prüfen", "bauen", "schöner", "schneller"};
    QStringList out;
    for (int i = 0; i < n; ++i)
        out.append(pool[(seed * 7 + i * 3) % pool.size()]);
    return out.join(' ');
}

// Fills the shared store with `projectCount` projects of kTasksPerProject tasks; the caller
// saves it once when it wants the file.
inline void fill(ProjectStore& store, int projectCount = kProjects)
{
    const bool persisted = ProjectStore::persist;
    ProjectStore::persist = false;
    const QDateTime base = QDateTime::fromSecsSinceEpoch(1772356500, Qt::UTC);
    const QList<Stage> stages = allCases<Stage>();
    QList<Project> projects;
    for (int p = 0; p < projectCount; ++p)
        projects.append(store.addProject(QStringLiteral("Projekt %1").arg(p),
                                         QStringLiteral("/home/nutzer/Projects/projekt-%1").arg(p), words(12, p)));
    for (int p = 0; p < projectCount; ++p) {
        for (int t = 0; t < kTasksPerProject; ++t) {
            const int n = p * kTasksPerProject + t;
            PipelineTask task;
            task.projectID = projects[p].id;
            task.title = words(5, n);
            task.details = words(40, n);
            task.stage = stages[n % stages.size()];
            task.result = words(30, n + 1);
            task.sessionID = QUuid::createUuid().toString(QUuid::WithoutBraces);
            task.feedback = {words(10, n)};
            QList<TaskComment> comments;
            for (int c = 0; c < kComments; ++c)
                comments.append({base.addSecs(n + c), task.stage, words(15, n + c)});
            task.comments = comments;
            task.created = base.addSecs(n);
            task.updated = base.addSecs(n * 7 % 100000);
            store.addTask(task);
        }
    }
    ProjectStore::persist = persisted;
}
}
