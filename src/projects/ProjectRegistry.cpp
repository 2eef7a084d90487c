/*
 * Holds all projects and tasks in memory and answers lookups by scanning them, mostly returning
 * copies. A caller changes a copy and passes it back; the edit methods then replace the stored
 * entry by id and finish in `saveAndTell`, which saves and notifies. `assign`, `restore` and
 * `clear` change the contents without either, so their callers must do what else is needed.
 */
#include "projects/ProjectRegistry.h"
#include "projects/BackgroundRelease.h"

#include <QSet>
#include <algorithm>

namespace {
// Folder paths as the store compares them: a trailing "/" does not make another folder.
QString withoutTrailingSlash(QString path)
{
    // The size test keeps the root "/" from becoming empty; "/a//" becomes "/a".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// Normalizing makes an "ü" stored as one character equal to one stored as "u" plus a combining
// mark. Letter case still counts.
QString comparable(const QString& path)
{
    return withoutTrailingSlash(path).normalized(QString::NormalizationForm_C);
}

bool isInside(const QString& path, const QString& folder)
{
    if (path == folder)
        return true;
    // The character after the folder must be a slash, so "/a/bc" is not inside "/a/b". The root
    // already ends in one and needs only the prefix test.
    return folder.endsWith(QLatin1Char('/')) ? path.startsWith(folder)
                                             : path.size() > folder.size() && path.startsWith(folder)
                                                   && path.at(folder.size()) == QLatin1Char('/');
}
}

ProjectRegistry::ProjectRegistry(std::function<void()> changed, RegistryFile* file)
    : changed(std::move(changed))
    , file(file)
{
}

QList<Project> ProjectRegistry::activeProjects() const
{
    QList<Project> out;
    for (const auto& project : projectList)
        if (!project.isArchived())
            out.append(project);
    return out;
}

QList<PipelineTask> ProjectRegistry::activeTasks() const
{
    // Collected first so that each task costs one hash lookup. A task whose project is not in the
    // list counts as active.
    QSet<QUuid> archived;
    for (const auto& project : projectList)
        if (project.isArchived())
            archived.insert(project.id);
    // The usual case shares the list instead of copying every task.
    if (archived.isEmpty())
        return tasks();
    QList<PipelineTask> out;
    for (const auto& task : tasks())
        if (!archived.contains(task.projectID))
            out.append(task);
    return out;
}

std::optional<Project> ProjectRegistry::project(const std::optional<QUuid>& id) const
{
    if (!id)
        return std::nullopt;
    for (const auto& project : projectList)
        if (project.id == *id)
            return project;
    return std::nullopt;
}

std::optional<Project> ProjectRegistry::projectForPath(const QString& path) const
{
    const QString wanted = comparable(path);
    const Project* best = nullptr;
    qsizetype bestLength = -1;
    for (const auto& project : projectList) {
        const QString folder = comparable(project.path);
        // The deepest folder wins: with projects at "/w" and "/w/shop", "/w/shop/src" belongs to
        // the second. On equal length the earlier project stays. Archived projects take part too.
        if (folder.size() > bestLength && isInside(wanted, folder)) {
            best = &project;
            bestLength = folder.size();
        }
    }
    return best ? std::optional<Project>(*best) : std::nullopt;
}

std::optional<PipelineTask> ProjectRegistry::task(const QUuid& id) const
{
    for (const auto& task : tasks())
        if (task.id == id)
            return task;
    return std::nullopt;
}

ProjectRegistry::PrefixMatch ProjectRegistry::taskWithPrefix(const QString& prefix) const
{
    PrefixMatch match;
    for (const auto& task : tasks()) {
        if (!task.matchesId(prefix))
            continue;
        // A second hit makes the prefix ambiguous: no task is returned, and the flag says why.
        if (match.task)
            return {std::nullopt, true};
        match.task = task;
    }
    return match;
}

QList<PipelineTask> ProjectRegistry::tasks(const std::optional<Project>& project, const std::optional<Stage>& stage) const
{
    const QList<PipelineTask>& all = tasks();
    // Sorting positions instead of tasks means each picked task is copied just once, at the end.
    QList<qsizetype> picked;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const auto& task = all[i];
        if ((!project || task.projectID == project->id) && (!stage || task.stage == *stage))
            picked.append(i);
    }
    // Newest first; the stable sort keeps tasks with equal times in stored order.
    std::stable_sort(picked.begin(), picked.end(),
                     [&all](qsizetype a, qsizetype b) { return all[a].updated > all[b].updated; });
    QList<PipelineTask> out;
    out.reserve(picked.size());
    for (const qsizetype i : picked)
        out.append(all[i]);
    return out;
}

// MARK: Changes

void ProjectRegistry::assign(const RegistrySnapshot& snapshot)
{
    projectList = snapshot.projects;
    taskChunks.assign(snapshot.tasks);
}

void ProjectRegistry::replace(const RegistrySnapshot& snapshot)
{
    assign(snapshot);
    saveAndTell();
}

void ProjectRegistry::restore(const QList<Project>& projects, const ChunkedTaskList::Chunks& chunks)
{
    projectList = projects;
    taskChunks.assign(chunks);
}

void ProjectRegistry::clear()
{
    // The exchange empties the member at once and hands the old contents over, so callers see an
    // empty registry without waiting for the release.
    releaseInBackground(std::exchange(projectList, {}));
    releaseInBackground(std::exchange(taskChunks, {}));
}

std::pair<Project, bool> ProjectRegistry::registerProject(const QString& name, const QString& path, const QString& goal)
{
    const QString folder = comparable(path);
    // A known folder returns its project unchanged with false; the given name and goal are
    // ignored.
    for (const auto& project : projectList)
        if (comparable(project.path) == folder)
            return {project, false};
    Project project;
    project.name = name;
    // Only the trailing slashes are dropped. The normalized form serves comparison and is not
    // stored.
    project.path = withoutTrailingSlash(path);
    project.goal = goal;
    projectList.append(project);
    saveAndTell();
    return {project, true};
}

bool ProjectRegistry::updateProject(const Project& project)
{
    const auto it = std::find_if(projectList.begin(), projectList.end(), [&](const auto& p) { return p.id == project.id; });
    if (it == projectList.end())
        return false;
    *it = project;
    saveAndTell();
    return true;
}

// The project and its tasks go before the single save, so the file is not written with tasks of a
// removed project.
void ProjectRegistry::removeProject(const Project& project)
{
    projectList.removeIf([&](const Project& p) { return p.id == project.id; });
    taskChunks.removeIf([&](const PipelineTask& t) { return t.projectID == project.id; });
    saveAndTell();
}

void ProjectRegistry::addTask(const PipelineTask& task)
{
    taskChunks.append(task);
    saveAndTell();
}

void ProjectRegistry::addTasks(const QList<PipelineTask>& tasks)
{
    // One save after the loop instead of one for each task.
    for (const auto& task : tasks)
        taskChunks.append(task);
    saveAndTell();
}

// Replaces the whole task, so an outdated copy would undo changes made since it was fetched. An
// unknown id does nothing.
void ProjectRegistry::update(const PipelineTask& task)
{
    const qsizetype index = taskChunks.indexOf(task.id);
    if (index < 0)
        return;
    PipelineTask updated = task;
    // The new time is set on the stored copy only; the caller's task keeps its old one. `tasks`
    // sorts by this value.
    updated.updated = QDateTime::currentDateTimeUtc();
    taskChunks.replace(index, updated);
    saveAndTell();
}

void ProjectRegistry::remove(const QUuid& taskId)
{
    // The id may be one of a task in the list that removing shifts.
    const QUuid id = taskId;
    taskChunks.removeIf([&id](const PipelineTask& t) { return t.id == id; });
    saveAndTell();
}

void ProjectRegistry::saveAndTell()
{
    // Without a file the registry lives in memory only. `changed` is called regardless and must
    // hold a function, since calling an empty std::function throws.
    if (file)
        file->save(projectList, taskChunks);
    changed();
}
