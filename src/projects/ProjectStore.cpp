#include "ProjectStore.h"
#include "core/RelativeDate.h"
#include "core/WaitPool.h"
#include "core/AppHome.h"
#include "core/AtomicFile.h"
#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "core/NubrikError.h"
#include "core/SerialWriter.h"
#include "platform/Git.h"
#include "projects/AgentContext.h"
#include "core/ProjectFile.h"
#include "projects/ProjectRoot.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QThreadPool>
#include <QtConcurrent>
#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace {
const QString kDomain = QStringLiteral("ProjectStore");

// Folder paths as the store compares them: a trailing "/" does not make another folder.
QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString comparable(const QString& path)
{
    return withoutTrailingSlash(path).normalized(QString::NormalizationForm_C);
}

bool isInside(const QString& path, const QString& folder)
{
    if (path == folder)
        return true;
    return folder.endsWith(QLatin1Char('/')) ? path.startsWith(folder)
                                             : path.size() > folder.size() && path.startsWith(folder)
                                                   && path.at(folder.size()) == QLatin1Char('/');
}

GitInfo readGitStatus(const QString& folder)
{
    const std::optional<GitFacts> facts = Git::facts(folder);
    if (!facts)
        return {};
    GitInfo info;
    info.branch = facts->branch;
    info.changed = facts->changed;
    info.ahead = facts->ahead;
    // Our German age, not git's in the machine's language.
    if (facts->lastCommitTime)
        info.lastCommit = facts->lastCommitSubject + QStringLiteral(" · ")
            + RelativeDate::named(*facts->lastCommitTime, QDateTime::currentDateTime());
    info.whyNoCommit = facts->whyNoCommit;
    return info;
}
}

// MARK: Snapshot

namespace {
// Freeing a large parsed file takes a noticeable moment; a worker does it instead.
template <typename T>
void releaseInBackground(T&& value)
{
    QThreadPool::globalInstance()->start([held = std::forward<T>(value)] {});
}

// Chunks `code(first, last)` over slices of [0, count) on all cores and joins the results
// in order; an error thrown in any slice is thrown here. Registries of many thousand tasks
// load and save in a fraction of the time one thread needs.
template <typename Result, typename Code>
QList<Result> inSlices(qsizetype count, Code code)
{
    struct Slice {
        qsizetype first = 0;
        qsizetype last = 0;
        QList<Result> results;
        std::optional<NubrikError> error;
    };
    const qsizetype slices = std::clamp<qsizetype>(count / 256, 1, QThread::idealThreadCount());
    QList<Slice> work(slices);
    for (qsizetype i = 0; i < slices; ++i) {
        work[i].first = count * i / slices;
        work[i].last = count * (i + 1) / slices;
    }
    QtConcurrent::blockingMap(work, [&code](Slice& slice) {
        try {
            slice.results = code(slice.first, slice.last);
        } catch (const NubrikError& error) {
            slice.error = error;
        }
    });
    QList<Result> out;
    out.reserve(count);
    for (const auto& slice : work) {
        if (slice.error)
            throw *slice.error;
        out += slice.results;
    }
    return out;
}
}

QJsonObject ProjectStore::Snapshot::toJson() const
{
    QJsonArray projectArray;
    for (const auto& project : projects)
        projectArray.append(project.toJson());
    const auto taskObjects = inSlices<QJsonObject>(tasks.size(), [this](qsizetype first, qsizetype last) {
        QList<QJsonObject> out;
        for (qsizetype i = first; i < last; ++i)
            out.append(tasks[i].toJson());
        return out;
    });
    QJsonArray taskArray;
    for (const auto& task : taskObjects)
        taskArray.append(task);
    return {{"projects", projectArray}, {"tasks", taskArray}};
}

ProjectStore::Snapshot ProjectStore::Snapshot::fromJson(const QJsonObject& json)
{
    const JsonReader r(json, QStringLiteral("projects.json"));
    Snapshot snapshot;
    snapshot.projects = r.objects("projects", Project::fromJson);
    const QJsonArray taskArray = r.array("tasks");
    snapshot.tasks = inSlices<PipelineTask>(taskArray.size(), [&](qsizetype first, qsizetype last) {
        QList<PipelineTask> out;
        out.reserve(last - first);
        for (qsizetype i = first; i < last; ++i) {
            const QJsonValue element = taskArray.at(i);
            if (!element.isObject())
                r.fail("tasks", QStringLiteral("Element ist kein Objekt"));
            out.append(PipelineTask::fromJson(element.toObject()));
        }
        return out;
    });
    return snapshot;
}

ProjectStore::Snapshot ProjectStore::Snapshot::decode(const QByteArray& bytes)
{
    QJsonObject json = JsonReader::parseObject(bytes, QStringLiteral("projects.json"));
    Snapshot snapshot = fromJson(json);
    releaseInBackground(std::move(json));
    return snapshot;
}

QByteArray ProjectStore::Snapshot::encode() const
{
    return JsonWriter::pretty(toJson());
}

// MARK: Life and file

ProjectStore& ProjectStore::shared()
{
    static ProjectStore* store = new ProjectStore;
    return *store;
}

ProjectStore::ProjectStore()
{
    load();
    answerProjectLookups();
}

QString ProjectStore::fileURL()
{
    return AppHome::supportDir() + QStringLiteral("/projects.json");
}

bool ProjectStore::readable(const QByteArray& bytes)
{
    try {
        Snapshot::decode(bytes);
        return true;
    } catch (const NubrikError&) {
        return false;
    }
}

void ProjectStore::reload()
{
    releaseInBackground(std::exchange(projectList, {}));
    releaseInBackground(std::exchange(taskChunks, {}));
    readOnly = false;
    error.clear();
    errorFromSave = false;
    load();
    emit changed();
}

void ProjectStore::restore(const Snapshot& snapshot)
{
    projectList = snapshot.projects;
    taskChunks.assign(snapshot.tasks);
    changedAndSaved();
}

void ProjectStore::load()
{
    ++loads;
    // A save still on its way lands first: the file read back is never older than memory was.
    SerialWriter::shared().flush();
    // Saves are atomic, but one killed midway leaves its temporary file behind.
    AtomicFile::removeLeftovers(fileURL());
    const auto file = ProjectFile::readBytes(fileURL());
    if (file.state == ProjectFile::State::missing)
        return;
    if (file.state == ProjectFile::State::unreadable) {
        readOnly = true;
        fail(QStringLiteral("„%1“ konnte nicht gelesen werden. NUBRIK zeigt eine leere Projektliste und speichert "
                            "nichts darüber, bis die Datei wieder lesbar ist. Prüfe die Zugriffsrechte und starte "
                            "NUBRIK neu.")
                 .arg(fileURL()),
             false);
        return;
    }
    if (file.data.isEmpty())
        return;
    try {
        const Snapshot snapshot = Snapshot::decode(file.data);
        projectList = snapshot.projects;
        taskChunks.assign(snapshot.tasks);
    } catch (const NubrikError& decodeError) {
        setAside(file.data, decodeError.message);
    }
}

// Keeps the bytes of an undecodable file under a dated name before anything replaces it.
void ProjectStore::setAside(const QByteArray& bytes, const QString& why)
{
    const auto kept = AtomicFile::setAside(fileURL(), bytes);
    if (kept) {
        fail(QStringLiteral("„projects.json“ war beschädigt (%1) und wurde als „%2“ beiseitegelegt. NUBRIK beginnt "
                            "mit einer leeren Projektliste.")
                 .arg(why, *kept),
             false);
        return;
    }
    const QString name = QStringLiteral("projects.unlesbar-%1.json").arg(QDateTime::currentSecsSinceEpoch());
    readOnly = true;
    fail(QStringLiteral("„projects.json“ ist beschädigt (%1), und die Sicherungskopie „%2“ konnte nicht geschrieben "
                        "werden. NUBRIK speichert nichts darüber, damit nichts verloren geht. Gib Speicherplatz frei "
                        "oder sichere die Datei selbst und starte NUBRIK neu.")
             .arg(why, name),
         false);
}

void ProjectStore::fail(const QString& message, bool fromSave)
{
    error = message;
    errorFromSave = fromSave;
    qWarning().noquote() << message;
}

void ProjectStore::save()
{
    if (!persist || readOnly)
        return;
    AppHome::ensureSupportDir();
    // The records are values: the writer thread encodes this copy while the main thread goes on.
    // The tasks go as shared chunks, so that changing them meanwhile copies only one chunk, and
    // the encoder writes anew only the tasks that changed since its last save.
    SerialWriter::shared().write(
        fileURL(),
        [encoder = encoder, projects = projectList, chunks = taskChunks.chunks()] { return encoder->encode(projects, chunks); },
        this,
        [this, loaded = loads, generation = ++savesAsked](const QString& why) {
            // An answer for what was in memory before a reload tells nothing about the file now,
            // but still ends the wait of the changes it held.
            if (loaded == loads)
                saved(why);
            tellSaved(generation, why.isEmpty() ? QString() : saveFailure(why));
        },
        AtomicFile::kPrivate);
}

void ProjectStore::saved(const QString& why)
{
    if (!why.isEmpty()) {
        fail(saveFailure(why), true);
        emit changed();
        return;
    }
    if (errorFromSave) {
        error.clear();
        errorFromSave = false;
        emit changed();
    }
}

QString ProjectStore::saveFailure(const QString& why)
{
    return QStringLiteral("Die Projektliste konnte nicht gespeichert werden (%1). Die Änderung bleibt bis zum "
                          "nächsten Speichern nur im Speicher.")
        .arg(why);
}

// The writer makes the saves of one file in order and drops those a newer one replaced, so
// the save that is over holds every change made before it was asked for.
void ProjectStore::tellSaved(quint64 generation, const QString& failure)
{
    savesOver = std::max(savesOver, generation);
    const auto due = std::stable_partition(saveWaiters.begin(), saveWaiters.end(),
                                           [generation](const SaveWaiter& waiter) { return waiter.generation > generation; });
    QList<SaveWaiter> told(std::make_move_iterator(due), std::make_move_iterator(saveWaiters.end()));
    saveWaiters.erase(due, saveWaiters.end());
    for (const SaveWaiter& waiter : told)
        waiter.done(failure);
}

void ProjectStore::whenSaved(SaveDone done)
{
    if (savesOver < savesAsked) {
        saveWaiters.append({savesAsked, std::move(done)});
        return;
    }
    // Nothing on its way: memory is on disk unless the last save failed or nothing may be saved.
    done(readOnly || errorFromSave ? error : QString());
}

void ProjectStore::changedAndSaved()
{
    save();
    emit changed();
}

// MARK: Reading

QList<Project> ProjectStore::activeProjects() const
{
    QList<Project> out;
    for (const auto& project : projectList)
        if (!project.isArchived())
            out.append(project);
    return out;
}

QList<PipelineTask> ProjectStore::activeTasks() const
{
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

std::optional<Project> ProjectStore::project(const std::optional<QUuid>& id) const
{
    if (!id)
        return std::nullopt;
    for (const auto& project : projectList)
        if (project.id == *id)
            return project;
    return std::nullopt;
}

std::optional<Project> ProjectStore::projectForPath(const QString& path) const
{
    const QString wanted = comparable(path);
    const Project* best = nullptr;
    qsizetype bestLength = -1;
    for (const auto& project : projectList) {
        const QString folder = comparable(project.path);
        if (folder.size() > bestLength && isInside(wanted, folder)) {
            best = &project;
            bestLength = folder.size();
        }
    }
    return best ? std::optional<Project>(*best) : std::nullopt;
}

std::optional<PipelineTask> ProjectStore::task(const QUuid& id) const
{
    for (const auto& task : tasks())
        if (task.id == id)
            return task;
    return std::nullopt;
}

ProjectStore::PrefixMatch ProjectStore::taskWithPrefix(const QString& prefix) const
{
    PrefixMatch match;
    for (const auto& task : tasks()) {
        if (!task.matchesId(prefix))
            continue;
        if (match.task)
            return {std::nullopt, true};
        match.task = task;
    }
    return match;
}

QList<PipelineTask> ProjectStore::tasks(const std::optional<Project>& project, const std::optional<Stage>& stage) const
{
    const QList<PipelineTask>& all = tasks();
    QList<qsizetype> picked;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const auto& task = all[i];
        if ((!project || task.projectID == project->id) && (!stage || task.stage == *stage))
            picked.append(i);
    }
    std::stable_sort(picked.begin(), picked.end(),
                     [&all](qsizetype a, qsizetype b) { return all[a].updated > all[b].updated; });
    QList<PipelineTask> out;
    out.reserve(picked.size());
    for (const qsizetype i : picked)
        out.append(all[i]);
    return out;
}

void ProjectStore::setBriefingFor(const std::optional<QUuid>& projectId)
{
    briefingRequest = projectId;
    emit changed();
}

void ProjectStore::setDraftsFor(const std::optional<QUuid>& projectId)
{
    draftsRequest = projectId;
    emit changed();
}

// MARK: Projects

Project ProjectStore::addProject(const QString& name, const QString& path, const QString& goal)
{
    return registerProject(name, path, goal, true);
}

Project ProjectStore::registerProject(const QString& name, const QString& path, const QString& goal, bool refresh)
{
    const QString folder = comparable(path);
    for (const auto& project : projectList)
        if (comparable(project.path) == folder)
            return project;
    Project project;
    project.name = name;
    project.path = withoutTrailingSlash(path);
    project.goal = goal;
    projectList.append(project);
    changedAndSaved();
    if (refresh)
        refreshGit(project);
    return project;
}

Project ProjectStore::createProject(const QString& name, const QString& parent, const QString& goal, bool gitInit,
                                    std::optional<Agent> agent, const std::function<void(Project&)>& brief)
{
    const QString folder = QDir(parent).filePath(ProjectRoot::folderName(name));
    std::error_code mkdirError;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), mkdirError);
    if (mkdirError)
        throw NubrikError(kDomain, 1,
                          QStringLiteral("Der Projektordner „%1“ konnte nicht angelegt werden: %2")
                              .arg(folder, QString::fromLocal8Bit(mkdirError.message())));
    const QString claudePath = QDir(folder).filePath(QStringLiteral("CLAUDE.md"));
    QString why;
    if (ProjectFile::isMissing(claudePath) && !ProjectFile::writeText(folder, claudePath, claudeMd(name, goal), &why))
        throw NubrikError(kDomain, 2, why);
    if (!writeAgentsPointer(folder, &why))
        throw NubrikError(kDomain, 2, why);

    const bool gitPending = gitInit && ProjectFile::isMissing(QDir(folder).filePath(QStringLiteral(".git")));
    Project project = registerProject(name, folder, goal, !gitPending);
    if (agent)
        project.agent = agent;
    if (brief)
        brief(project);
    updateProject(project);

    if (!gitPending) {
        finishCreation(project.id);
        return this->project(project.id).value_or(project);
    }
    // The first commit holds the starting files; the Steckbrief follows as an uncommitted change.
    const QUuid id = project.id;
    WaitPool::run(
        this, [folder] { return Git::commitEverything(folder); },
        [this, id](const std::optional<QString>& failure) {
            // A missing identity the status read finds itself, as long as it is missing.
            if (failure && *failure != Git::noIdentity)
                gitInfo[id].whyNoCommit = *failure;
            finishCreation(id);
        });
    return this->project(project.id).value_or(project);
}

// The steps of a project's creation that follow its first commit.
void ProjectStore::finishCreation(const QUuid& projectId)
{
    const auto project = this->project(projectId);
    if (!project)
        return;
    QString why;
    if (!AgentContext::writeBrief(*project, &why))
        qWarning().noquote() << why;
    AgentContext::prepareFramework(*project);
    refreshGit(*project);
}

void ProjectStore::updateProject(const Project& project)
{
    const auto it = std::find_if(projectList.begin(), projectList.end(), [&](const auto& p) { return p.id == project.id; });
    if (it == projectList.end())
        return;
    *it = project;
    changedAndSaved();
    QString why;
    if (project.agent.value_or(standardAgent()) == Agent::codex && !writeAgentsPointer(project.path, &why))
        qWarning().noquote() << why;
}

void ProjectStore::setArchived(const Project& project, bool archived)
{
    Project changedProject = project;
    changedProject.archived = archived ? std::optional<bool>(true) : std::nullopt;
    updateProject(changedProject);
}

void ProjectStore::removeProject(const Project& project)
{
    projectList.removeIf([&](const Project& p) { return p.id == project.id; });
    taskChunks.removeIf([&](const PipelineTask& t) { return t.projectID == project.id; });
    changedAndSaved();
}

// MARK: Tasks

void ProjectStore::addTask(const PipelineTask& task)
{
    taskChunks.append(task);
    changedAndSaved();
}

void ProjectStore::update(const PipelineTask& task)
{
    const qsizetype index = taskChunks.indexOf(task.id);
    if (index < 0)
        return;
    PipelineTask updated = task;
    updated.updated = QDateTime::currentDateTimeUtc();
    taskChunks.replace(index, updated);
    changedAndSaved();
}

void ProjectStore::move(const QUuid& taskId, Stage stage)
{
    auto found = task(taskId);
    if (!found)
        return;
    found->stage = stage;
    update(*found);
}

void ProjectStore::comment(const QUuid& taskId, const QString& text)
{
    auto found = task(taskId);
    if (!found)
        return;
    found->addComment(text);
    update(*found);
}

void ProjectStore::remove(const QUuid& taskId)
{
    // The id may be one of a task in the list that removing shifts.
    const QUuid id = taskId;
    taskChunks.removeIf([&id](const PipelineTask& t) { return t.id == id; });
    changedAndSaved();
}

// MARK: Git

void ProjectStore::refreshGit(const Project& project)
{
    const QString folder = project.path;
    const QUuid id = project.id;
    WaitPool::shared().start([this, folder, id] {
        if (ProjectFile::isMissing(QDir(folder).filePath(QStringLiteral(".git"))))
            return;
        GitInfo info = readGitStatus(folder);
        QMetaObject::invokeMethod(
            this,
            [this, id, info]() mutable {
                // Why the first commit failed stays said until there is a commit.
                if (info.lastCommit.isEmpty() && info.whyNoCommit.isEmpty())
                    info.whyNoCommit = gitInfo.value(id).whyNoCommit;
                gitInfo.insert(id, info);
                emit changed();
            },
            Qt::QueuedConnection);
    });
}
