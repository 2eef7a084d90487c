/*
 * Wires the parts of the store together and passes each call on to the part that does the work.
 * The registry holds the records, and the other parts change them through references to it, so
 * they all work on one set of data. The registry, the file and the git status each report back
 * through a callback that emits `changed`. The constructor first loads the records and then lets
 * the agent resolver look projects up here.
 */
#include "ProjectStore.h"
#include "agents/AgentResolver.h"

ProjectStore& ProjectStore::shared()
{
    // Built on first use and never deleted, so references and callbacks that hold the store stay
    // valid until the process ends.
    static ProjectStore* store = new ProjectStore;
    return *store;
}

// Members are built in the order the class declares them, and each part takes references to
// earlier ones, so the declarations must keep that order. The file comes before the registry,
// which needs its address; the file's second callback reaches back into the registry and therefore
// must not run until construction is past it. `upcalls` is declared ahead of all the parts that
// refer to it.
ProjectStore::ProjectStore()
    : file([this] { emit changed(); },
           [this](const RegistryFile::Stored& stored) { registry.restore(stored.projects, stored.chunks); })
    , registry([this] { emit changed(); }, &file)
    , gitStatus([this] { emit changed(); })
    , steps(registry)
    , runs(registry, gitStatus, upcalls)
    , moves(registry, steps, runs, upcalls)
    , reworker(registry, runs, moves, upcalls)
    , setup(registry, gitStatus)
    , answers({registry, file, steps, moves, reworker, runs, setup})
{
    load();
    answerProjectLookups();
}

// MARK: Registry and file

QString ProjectStore::fileURL()
{
    return RegistryFile::path();
}

bool ProjectStore::readable(const QByteArray& bytes)
{
    return RegistryFile::readable(bytes);
}

// Clearing and loading are both silent, so listeners hear of the reload once, after the new
// records are in place.
void ProjectStore::reload()
{
    registry.clear();
    load();
    emit changed();
}

void ProjectStore::load()
{
    // Uses `assign` and not `replace`: records just read from the file need no save and no signal.
    registry.assign(file.load());
}

void ProjectStore::restore(const Snapshot& snapshot)
{
    // Counts as a change, unlike `load`, so the snapshot is also written to the file.
    registry.replace(snapshot);
}

void ProjectStore::save()
{
    // Passes the tasks as chunks, which the save can share, and not as the flat list.
    file.save(registry.projects(), registry.chunks());
}

void ProjectStore::whenSaved(SaveDone done)
{
    file.whenSaved(std::move(done));
}

// MARK: Reading

QList<Project> ProjectStore::activeProjects() const
{
    return registry.activeProjects();
}

QList<PipelineTask> ProjectStore::activeTasks() const
{
    return registry.activeTasks();
}

std::optional<Project> ProjectStore::project(const std::optional<QUuid>& id) const
{
    return registry.project(id);
}

std::optional<Project> ProjectStore::projectForPath(const QString& path) const
{
    return registry.projectForPath(path);
}

std::optional<PipelineTask> ProjectStore::task(const QUuid& id) const
{
    return registry.task(id);
}

ProjectStore::PrefixMatch ProjectStore::taskWithPrefix(const QString& prefix) const
{
    return registry.taskWithPrefix(prefix);
}

QList<PipelineTask> ProjectStore::tasks(const std::optional<Project>& project, const std::optional<Stage>& stage) const
{
    return registry.tasks(project, stage);
}

// MARK: Projects

Project ProjectStore::addProject(const QString& name, const QString& path, const QString& goal)
{
    return setup.add(name, path, goal);
}

Project ProjectStore::createProject(const QString& name, const QString& parent, const QString& goal, bool gitInit,
                                    std::optional<Agent> agent, const std::function<void(Project&)>& brief)
{
    return setup.create(name, parent, goal, gitInit, agent, brief);
}

void ProjectStore::updateProject(const Project& project)
{
    // Goes through the setup and not straight to the registry, so that AGENTS.md is seen to as
    // well.
    setup.update(project);
}

void ProjectStore::setArchived(const Project& project, bool archived)
{
    Project changedProject = project;
    // Taking a project out of the archive clears the field instead of storing false. The other
    // fields go along from the record passed in, so callers should pass a current one.
    changedProject.archived = archived ? std::optional<bool>(true) : std::nullopt;
    updateProject(changedProject);
}

void ProjectStore::removeProject(const Project& project)
{
    registry.removeProject(project);
}

void ProjectStore::refreshGit(const Project& project)
{
    gitStatus.refresh(project);
}

void ProjectStore::commitEverything(const Project& project)
{
    gitStatus.commitEverything(project);
}

// MARK: Tasks

void ProjectStore::addTask(const PipelineTask& task)
{
    registry.addTask(task);
}

void ProjectStore::update(const PipelineTask& task)
{
    registry.update(task);
}

void ProjectStore::move(const QUuid& taskId, Stage stage)
{
    moves.move(taskId, stage);
}

void ProjectStore::comment(const QUuid& taskId, const QString& text)
{
    moves.comment(taskId, text);
}

void ProjectStore::remove(const QUuid& taskId)
{
    registry.remove(taskId);
}

std::optional<PipelineTask> ProjectStore::accept(const QUuid& taskId)
{
    return moves.accept(taskId);
}

void ProjectStore::rework(const PipelineTask& task, const QString& feedback)
{
    reworker.sendBack(task, feedback);
}

// MARK: Build steps

std::optional<PipelineTask> ProjectStore::stepTask(const Project& project, BuildStep step) const
{
    return steps.stepTask(project, step);
}

QList<PipelineTask> ProjectStore::createSteps(const Project& project)
{
    return steps.createSteps(project);
}

std::optional<PipelineTask> ProjectStore::nextStep(const Project& project) const
{
    return steps.nextStep(project);
}

void ProjectStore::noteStep(StepTasks& stepSlots, const PipelineTask& task)
{
    BuildStepTasks::noteStep(stepSlots, task);
}

// Looks only at the slots given: the caller first runs the project's tasks through `noteStep`.
const PipelineTask* ProjectStore::nextStep(const StepTasks& stepSlots)
{
    return BuildStepTasks::nextStep(stepSlots);
}

// MARK: Instruction files

bool ProjectStore::writeAgentsPointer(const QString& folder, QString* error)
{
    return AgentInstructions::writeAgentsPointer(folder, error);
}

QString ProjectStore::claudeMd(const QString& name, const QString& goal)
{
    return AgentInstructions::claudeMd(name, goal);
}

// MARK: Agent lookups

void ProjectStore::answerProjectLookups()
{
    // The resolver keeps a pointer to this store, which is sound because the shared store is never
    // deleted. Setting it again replaces the earlier lookup.
    AgentResolver::upcalls().project = [this](const QUuid& id) { return project(id); };
}

// MARK: Command line

void ProjectStore::api(const QJsonObject& request, const Answer& answer)
{
    // The answers work on the same registry, moves and runs as the calls above, so a command-line
    // action and one from the app see each other's changes.
    answers.answer(request, answer);
}
