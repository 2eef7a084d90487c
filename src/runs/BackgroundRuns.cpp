/*
 * Runs agents as background processes, follows their output and passes the outcome to the tasks
 * they work for. start() completes the options, command() builds the shell line and launch() lists
 * a Run and starts its process, whose handlers then feed applyLines() and handleEnd() on this
 * object's thread. The run's state decides what happens to the task: a finished run hands it in, a
 * failed or stopped one gives it back. saveMeta() records each run, so that restore() can rebuild
 * the list after a restart and recover the tasks of interrupted runs.
 */
#include "BackgroundRuns.h"

#include "agents/AgentEnv.h"
#include "agents/AgentStreamParser.h"
#include "runs/BackgroundRunProcess.h"
#include "core/AppHome.h"
#include "core/AtomicFile.h"
#include "core/IsoDate.h"
#include "core/Text.h"
#include "projects/FrameworkStore.h"
#include "platform/ProcessLiveness.h"
#include "projects/ProjectStore.h"
#include "projects/TaskRunner.h"
#include "platform/Shell.h"
#include "records/TrustLevel.h"
#include "core/Coalescer.h"
#include "sessions/Store.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>
#include <csignal>

using Step = BackgroundRunStep;

namespace {

constexpr int kTitleLength = 60;
constexpr double kPgrepTimeout = 5;
constexpr int kNoticeLength = 120;
// An agent can print one of these and still exit with 0; handleEnd() uses them to count such a run
// as failed.
constexpr std::array kAgentErrorPrefixes{"API Error", "Not logged in", "Invalid API key", "Claude usage limit reached"};

// An absent value adds neither flag nor argument. Quoting is needed because the joined line is run
// by /bin/sh.
void appendQuoted(QStringList& parts, const char* flag, const std::optional<QString>& value)
{
    if (value)
        parts << QLatin1String(flag) + QLatin1Char(' ') + Shell::quote(*value);
}

// A resumed session is named by --resume alone; id, name and worktree are settings for a new
// session and are left out then.
QStringList claudeParts(const AgentRun::Options& options, const std::optional<QString>& resume)
{
    QStringList parts{QStringLiteral("-p --output-format stream-json --verbose")};
    if (resume) {
        appendQuoted(parts, "--resume", resume);
    } else {
        appendQuoted(parts, "--session-id", options.sessionID);
        appendQuoted(parts, "-n", options.name);
    }
    appendQuoted(parts, "--model", options.model);
    appendQuoted(parts, "--permission-mode", options.permissionMode);
    if (!resume)
        appendQuoted(parts, "-w", options.worktree);
    QStringList tools;
    if (options.allowNubrik)
        tools << QStringLiteral("Bash(nubrik2:*)") << QStringLiteral("Bash(nubrik:*)");
    tools << options.extraClaudeTools;
    // One flag takes all patterns that follow it. The "--" that command() adds afterwards keeps
    // the prompt from being read as one more pattern.
    if (!tools.isEmpty()) {
        QStringList quoted;
        for (const QString& tool : std::as_const(tools))
            quoted << Shell::quote(tool);
        parts << QStringLiteral("--allowedTools ") + quoted.join(QLatin1Char(' '));
    }
    return parts;
}

// "resume" is a subcommand of "exec" and so comes before the flags. Only the mode "plan" gives a
// read-only sandbox; the modes from TrustLevels and a missing one all give workspace-write.
QStringList codexParts(const AgentRun::Options& options, const std::optional<QString>& resume)
{
    QStringList parts{QStringLiteral("exec")};
    appendQuoted(parts, "resume", resume);
    parts << QStringLiteral("--json --skip-git-repo-check");
    const bool readOnly = options.permissionMode == QStringLiteral("plan");
    // The single quotes are for the shell; the double quotes inside reach codex as part of the
    // value.
    parts << (readOnly ? QStringLiteral("-c 'sandbox_mode=\"read-only\"'")
                       : QStringLiteral("-c 'sandbox_mode=\"workspace-write\"'"));
    if (options.allowNubrik)
        parts << QStringLiteral("-c sandbox_workspace_write.network_access=true");
    return parts;
}

QString titleFor(Agent agent, const AgentRun::Options& options)
{
    if (options.name)
        return *options.name;
    if (options.prompt)
        return Text::clip(options.prompt->section(QLatin1Char('\n'), 0, 0), kTitleLength);
    return label(agent);
}

// Compares the start of the trimmed text, so an answer that mentions such an error further on does
// not count as one.
bool isAgentError(const QString& text)
{
    const QString trimmed = text.trimmed();
    return std::any_of(kAgentErrorPrefixes.begin(), kAgentErrorPrefixes.end(),
                       [&](const char* prefix) { return trimmed.startsWith(QLatin1String(prefix)); });
}

QString folderName(const QString& folder)
{
    return QFileInfo(folder).fileName();
}

// Counts UTF-16 units. If the cut falls inside a surrogate pair, the orphaned second half is
// dropped and the result is one unit shorter. `count` must be above zero, because front() needs a
// non-empty tail.
QString keptTail(const QString& text, int count)
{
    if (text.size() <= count)
        return text;
    QString tail = text.right(count);
    if (tail.front().isLowSurrogate())
        tail.remove(0, 1);
    return tail;
}

QProcessEnvironment runEnvironment(const QHash<QString, QString>& extra)
{
    QProcessEnvironment environment = AgentEnv::toolEnvironment();
    environment.insert(QStringLiteral("TERM"), QStringLiteral("dumb"));
    environment.insert(QStringLiteral("NUBRIK2_BACKGROUND"), QStringLiteral("1"));
    // Inserted last, so the caller's values win over the inherited ones and the two set above.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        environment.insert(it.key(), it.value());
    return environment;
}

// Returns a plain path. The six hex digits keep runs started within the same second apart.
QString newLogURL()
{
    const QString six = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(6);
    const qint64 seconds = QDateTime::currentSecsSinceEpoch();
    return BackgroundRuns::runsFolder() + QStringLiteral("/%1-%2.jsonl").arg(seconds).arg(six);
}

}

const Defaults::Key BackgroundRuns::kRunInBackground{"runInBackground", Defaults::Type::Bool, true};

BackgroundRuns& BackgroundRuns::shared()
{
    // Never destroyed: its processes' handlers refer to it until the very end.
    static BackgroundRuns* store = new BackgroundRuns;
    return *store;
}

BackgroundRuns::BackgroundRuns() : coalescer(std::make_unique<Coalescer>([this] { Q_EMIT changed(); })) {}

BackgroundRuns::~BackgroundRuns() = default;

bool BackgroundRuns::enabled()
{
    return Defaults::shared().boolValue(kRunInBackground);
}

// True means background runs are on and the request was dealt with, even if start() refused it and
// told the user.
bool BackgroundRuns::startIfEnabled(Agent agent, const QString& folder, const AgentRun::Options& options)
{
    if (!enabled())
        return false;
    shared().start(agent, folder, options, std::nullopt);
    return true;
}

// Unlike startIfEnabled(), a refused session id gives false here. A run whose process could not
// start still counts as true, because launch() returns it.
bool BackgroundRuns::resumeIfEnabled(Agent agent, const QString& folder, const AgentRun::Options& options,
                                     const QString& resume)
{
    return enabled() && shared().start(agent, folder, options, resume);
}

std::function<void(const QString&, const QString&, bool)>& BackgroundRuns::notifier()
{
    // Handed out by reference, so the default that goes to Store can be replaced.
    static std::function<void(const QString&, const QString&, bool)> notify =
        [](const QString& title, const QString& body, bool sound) { Store::shared().notify(title, body, sound); };
    return notify;
}

// Looks backwards for the agent's latest words and skips other steps, so an error step added after
// the last answer does not hide it. Without any words the last step's text serves, and without
// steps the result is empty.
QString BackgroundRuns::Run::lastText() const
{
    for (auto it = steps.crbegin(); it != steps.crend(); ++it)
        if (it->kind == Step::Kind::text || it->kind == Step::Kind::result)
            return it->text;
    return steps.isEmpty() ? QString() : steps.last().text;
}

QList<BackgroundRuns::RunPtr> BackgroundRuns::active() const
{
    QList<RunPtr> working;
    for (const RunPtr& run : runList)
        if (run->state == State::running)
            working.append(run);
    return working;
}

// New runs are put in front of the list, so the first match is the newest.
BackgroundRuns::RunPtr BackgroundRuns::latest(const QUuid& taskID) const
{
    for (const RunPtr& run : runList)
        if (run->taskID == taskID)
            return run;
    return nullptr;
}

// A reply creates another run with the same session id; the newer one is found first.
BackgroundRuns::RunPtr BackgroundRuns::run(const QString& sessionID) const
{
    for (const RunPtr& run : runList)
        if (run->sessionID == sessionID)
            return run;
    return nullptr;
}

// Fills the gaps in a copy of the options. The result is null only for a malformed session id; a
// process that cannot start still yields a run, in the failed state.
BackgroundRuns::RunPtr BackgroundRuns::start(Agent agent, const QString& folder, const AgentRun::Options& given,
                                             const std::optional<QString>& resume)
{
    // Session ids stand on the agent's command line: an odd one could pass as an option.
    if ((resume && !AgentRun::isSessionID(*resume)) || (given.sessionID && !AgentRun::isSessionID(*given.sessionID))) {
        notifier()(QStringLiteral("Agent nicht gestartet"),
                   QStringLiteral("Die Sitzungs-ID ist ungültig; die Sitzung lässt sich nicht fortsetzen."), false);
        return nullptr;
    }
    AgentRun::Options options = given;
    // Claude accepts an id chosen here, which ties the run to its session before any output. A new
    // Codex run has no id until its output names one.
    if (agent == Agent::claude && !resume && !options.sessionID)
        options.sessionID = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    // The trust level steps in just where no mode was given; a caller's own mode gets no patterns
    // added here. A folder outside all projects counts as normal, which means "acceptEdits".
    if (!options.permissionMode) {
        const std::optional<Project> project = ProjectStore::shared().projectForPath(folder);
        const TrustLevel level = project ? project->effectiveTrust() : TrustLevel::normal;
        options.permissionMode = TrustLevels::claudeMode(level);
        options.extraClaudeTools << TrustLevels::allowedTools(level);
    }
    const FrameworkStore& framework = FrameworkStore::shared();
    if (agent == Agent::claude && framework.installedVersion() && FrameworkStore::isPrepared(folder))
        options.extraClaudeTools << QStringLiteral("Read(/") + FrameworkStore::root() + QStringLiteral("/**)");

    const QString line = command(agent, options, resume, AgentEnv::find(rawValue(agent)));
    QHash<QString, QString> env;
    if (options.taskID)
        env.insert(QStringLiteral("NUBRIK2_TASK"), options.taskID->toString(QUuid::WithoutBraces).toLower());
    // A resumed run keeps the id it resumes. For a new Codex run `resume` is empty, and so is the
    // id.
    const std::optional<QString> sessionID = agent == Agent::claude && !resume ? options.sessionID : resume;
    return launch(agent, folder, titleFor(agent, options), line, env, options.taskID, sessionID);
}

// Without a known path the bare program name is used and the shell looks it up. The "--" ends the
// options, so a prompt that begins with a dash stays a prompt; a missing prompt is passed as a
// quoted empty string.
QString BackgroundRuns::command(Agent agent, const AgentRun::Options& options, const std::optional<QString>& resume,
                                const std::optional<QString>& executable)
{
    QStringList parts{Shell::quote(executable.value_or(rawValue(agent)))};
    parts << (agent == Agent::claude ? claudeParts(options, resume) : codexParts(options, resume));
    parts << QStringLiteral("--") << Shell::quote(options.prompt.value_or(QString()));
    return parts.join(QLatin1Char(' '));
}

// Lists the run before starting its process, so that a failed start is shown as well.
BackgroundRuns::RunPtr BackgroundRuns::launch(Agent agent, const QString& folder, const QString& title,
                                              const QString& command, const QHash<QString, QString>& env,
                                              const std::optional<QUuid>& taskID,
                                              const std::optional<QString>& sessionID)
{
    AppHome::ensureSupportDir();
    // Has to exist before the process opens its log in it.
    AtomicFile::makePrivateDir(runsFolder());
    auto run = std::make_shared<Run>();
    run->id = QUuid::createUuid();
    run->agent = agent;
    run->folder = folder;
    run->title = title;
    run->started = QDateTime::currentDateTimeUtc();
    run->logURL = newLogURL();
    run->taskID = taskID;
    run->sessionID = sessionID;

    // The run owns its process and the process owns these handlers. A strong pointer here would
    // close the circle and keep both alive for good.
    const std::weak_ptr<Run> weak = run;
    BackgroundRunProcess::Handlers handlers;
    handlers.lines = [this, weak](const QList<AgentStreamParser::Parsed>& lines) {
        if (const RunPtr alive = weak.lock())
            applyLines(*alive, lines);
    };
    handlers.errorText = [weak](const QString& text) {
        if (const RunPtr alive = weak.lock())
            alive->stderr = keptTail(alive->stderr + text, kKeptErrorCharacters);
    };
    handlers.ended = [this, weak](int status) {
        if (const RunPtr alive = weak.lock())
            handleEnd(alive, status);
    };
    run->process = BackgroundRunProcess::create(agent, this, std::move(handlers));
    insert(run);
    // Output may arrive at once, but the handlers are queued for this object's thread and wait
    // behind this call, so the process id and the record are in place first.
    if (const std::optional<QString> error = run->process->start(command, folder, runEnvironment(env), run->logURL)) {
        failStart(run, QStringLiteral("Start fehlgeschlagen: ") + *error);
    } else {
        run->pid = run->process->pid();
        // The start time goes with the process id so that stillAlive() can tell this process from
        // a later one that got the same number.
        run->pidStarted = ProcessLiveness::startTicks(*run->pid);
        saveMeta(*run);
    }
    noteChange();
    return run;
}

void BackgroundRuns::insert(const RunPtr& run)
{
    runList.prepend(run);
    // Only ended runs fall out: a working run stays reachable for stop and quit.
    for (qsizetype i = runList.size() - 1; runList.size() > kKeptRuns && i > 0; --i)
        if (runList.at(i)->state != State::running)
            runList.removeAt(i);
}

// Claude keeps the session id it was started with, while for Codex the id in its output replaces
// the earlier one. When there are too many steps the oldest go first.
void BackgroundRuns::applyLines(Run& run, const QList<AgentStreamParser::Parsed>& lines)
{
    for (const AgentStreamParser::Parsed& line : lines) {
        if (line.session && (!run.sessionID || run.agent == Agent::codex))
            run.sessionID = line.session;
        run.steps.append(line.steps);
    }
    if (run.steps.size() > kKeptSteps)
        run.steps.remove(0, run.steps.size() - kKeptSteps);
    noteChange();
}

// Leaves noteChange() to its callers, launch() and handleEnd(), which both call it afterwards.
void BackgroundRuns::failStart(const RunPtr& run, const QString& step)
{
    run->state = State::failed;
    run->steps.append(Step::make(Step::Kind::error, step));
    run->finished = QDateTime::currentDateTimeUtc();
    saveMeta(*run);
    abortTask(*run, step);
}

// Does nothing for a run without a task or for a task that no longer exists.
void BackgroundRuns::abortTask(const Run& run, const QString& reason)
{
    if (!run.taskID)
        return;
    if (const std::optional<PipelineTask> task = ProjectStore::shared().task(*run.taskID))
        ProjectStore::shared().runner().aborted(*task, reason);
}

// The state is still running if the agent ended by itself, and stopped if stop() came first. A
// stopped run keeps its state whatever the exit code, so being interrupted is not taken for a
// failure.
void BackgroundRuns::handleEnd(const RunPtr& run, int status)
{
    // Quitting leaves the records saying "running": the next launch puts their tasks back.
    if (abandoned.contains(run->id))
        return;
    // The shell found no agent program: the run never worked, as when it could not start.
    const auto missing = run->state == State::running
                             ? AgentStreamParser::missingAgentError(run->agent, status, run->stderr)
                             : std::nullopt;
    if (missing) {
        failStart(run, *missing);
        noteChange();
        Q_EMIT runFinished(run->id);
        return;
    }
    if (run->state == State::running)
        run->state = status == 0 ? State::finished : State::failed;
    run->finished = QDateTime::currentDateTimeUtc();
    // An exit code of 0 with an error as the last words counts as failed. The words move to
    // `stderr`, from which the abort reason and the notice are taken.
    if (run->state == State::finished && isAgentError(run->lastText())) {
        run->state = State::failed;
        run->stderr = run->lastText();
    }
    saveMeta(*run);
    // A stopped run gave its task back when the user stopped it.
    if (run->state == State::failed)
        abortTask(*run, !run->stderr.isEmpty() ? run->stderr : run->lastText());
    // Comes after the abort reason was chosen, because it may append an error step, which
    // lastText() would return for a run without any words.
    notifyEnd(*run, status);
    if (run->state == State::finished && run->taskID)
        scheduleHandIn(run);
    noteChange();
    Q_EMIT runFinished(run->id);
}

// A failed run is announced with sound, a finished one quietly and only if it has no task, since a
// task is handed in instead. Stopped runs stay silent. Status 2 with empty error output adds the
// step "Beendet mit Code 2".
void BackgroundRuns::notifyEnd(Run& run, int status)
{
    const QString who = folderName(run.folder) + QStringLiteral(": ") + shortName(run.agent);
    if (run.state == State::failed) {
        const QString error = run.stderr.trimmed();
        const QString friendly = error.isEmpty() ? QString() : AgentStreamParser::friendlyError(error);
        run.steps.append(Step::make(Step::Kind::error,
                                    error.isEmpty() ? QStringLiteral("Beendet mit Code %1").arg(status) : friendly));
        notifier()(who + QStringLiteral(" mit Fehler beendet"), Text::clip(friendly, kNoticeLength), true);
    } else if (run.state == State::finished && !run.taskID) {
        notifier()(who + QStringLiteral(" ist fertig"), Text::clip(run.lastText(), kNoticeLength), false);
    }
}

// Needs a run with a task, because the id is read unchecked later. After the delay the task is
// handed in only if it is still running and no newer run has taken it over; a task that moved on
// meanwhile is left alone.
void BackgroundRuns::scheduleHandIn(const RunPtr& run)
{
    QTimer::singleShot(kHandInAfter, this, [this, weak = std::weak_ptr<Run>(run)] {
        const RunPtr handed = weak.lock();
        if (!handed || latest(*handed->taskID) != handed)
            return;
        const std::optional<PipelineTask> task = ProjectStore::shared().task(*handed->taskID);
        if (task && task->stage == Stage::running)
            ProjectStore::shared().runner().finish(*task, handed->lastText());
    });
}

void BackgroundRuns::stop(const RunPtr& run)
{
    if (!run || run->state != State::running || !run->process)
        return;
    // Set before the signal goes out, so that handleEnd() sees a stopped run and not a failed one.
    run->state = State::stopped;
    // The user's stop decides the task now: whatever the agent reports while it ends (its
    // result, its Stop hook) finds the task no longer running and hands nothing in.
    abortTask(*run, QStringLiteral("Von dir gestoppt."));
    if (run->sessionID)
        Store::shared().releaseStoppedSession(*run->sessionID);
    run->process->signal(SIGINT);
    escalate(run->process);
    noteChange();
}

// Looks at the task's newest run alone; false tells the caller that there was nothing to stop.
bool BackgroundRuns::stopTask(const QUuid& taskID)
{
    const RunPtr run = latest(taskID);
    if (!run || run->state != State::running || !run->process)
        return false;
    stop(run);
    return true;
}

// After the caller's SIGINT, SIGTERM follows once kTerminateAfter has passed and SIGKILL after the
// same time again. signal() returns false when the process has ended, which breaks the chain. The
// timers hold the process, so it outlasts a run dropped from the list.
void BackgroundRuns::escalate(const std::shared_ptr<BackgroundRunProcess>& process)
{
    QTimer::singleShot(kTerminateAfter, this, [this, process] {
        if (process->signal(SIGTERM))
            QTimer::singleShot(kTerminateAfter, this, [process] { process->signal(SIGKILL); });
    });
}

// Continues the run's session in a new run and leaves the old one in the list. Without a session
// id there is nothing to resume.
BackgroundRuns::RunPtr BackgroundRuns::reply(const RunPtr& run, const QString& text)
{
    if (!run || !run->sessionID)
        return nullptr;
    std::optional<PipelineTask> task = run->taskID ? ProjectStore::shared().task(*run->taskID) : std::nullopt;
    if (task) {
        task->feedback.append(text);
        // The stage goes back to running before the start, since scheduleHandIn() hands in only
        // tasks in that stage.
        task->stage = Stage::running;
        if (!task->sessionID)
            task->sessionID = run->sessionID;
        ProjectStore::shared().update(*task);
    }
    AgentRun::Options options;
    options.prompt = text;
    // If the task has no mode of its own, start() falls back to the project's trust level.
    options.permissionMode = task ? task->permissionMode : std::nullopt;
    options.taskID = run->taskID;
    // The new run becomes the task's latest, so a hand-in still pending for the old run is
    // dropped.
    return start(run->agent, run->folder, options, run->sessionID);
}

// Goes past insert(), so showing this run pushes no older one out of the list.
void BackgroundRuns::showForSnapshot(const RunPtr& run)
{
    runList.prepend(run);
    noteChange();
}

void BackgroundRuns::removeForSnapshot(const RunPtr& run)
{
    if (!run)
        return;
    const QUuid id = run->id;
    runList.removeIf([&](const RunPtr& each) { return each->id == id; });
    noteChange();
}

// Blocks for at most about `wait`: SIGINT goes out at once, SIGTERM after kTerminateAfter or
// `wait`, whichever is shorter, and SIGKILL at the end. The local event loop keeps the timers
// going and is left early once all processes have ended.
void BackgroundRuns::stopForQuit(std::chrono::milliseconds wait)
{
    QList<std::shared_ptr<BackgroundRunProcess>> working;
    for (const RunPtr& run : active()) {
        if (!run->process)
            continue;
        run->state = State::stopped;
        run->process->signal(SIGINT);
        // Makes handleEnd() ignore this run's end. No record is saved here either, so the file
        // still says running and restore() recovers the task.
        abandoned.insert(run->id);
        working.append(run->process);
    }
    if (working.isEmpty())
        return;
    const auto anyRunning = [&] {
        return std::any_of(working.begin(), working.end(), [](const auto& process) { return process->isRunning(); });
    };
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!anyRunning())
            loop.quit();
    });
    poll.start(50);
    QTimer::singleShot(std::min(kTerminateAfter, wait), &loop, [&] {
        for (const auto& process : working)
            process->signal(SIGTERM);
    });
    QTimer::singleShot(wait, &loop, &QEventLoop::quit);
    loop.exec();
    // Reaches just those still running; signal() does nothing for a process that has ended.
    for (const auto& process : working)
        process->signal(SIGKILL);
}

// MARK: Records

void BackgroundRuns::saveMeta(const Run& run)
{
    // The process id and its start time are stored along with the state, because restore() needs
    // them to find out whether the agent outlived the app.
    Meta meta;
    meta.id = run.id;
    meta.agent = rawValue(run.agent);
    meta.folder = run.folder;
    meta.title = run.title;
    meta.started = IsoDate::toReferenceSeconds(run.started);
    if (run.finished)
        meta.finished = IsoDate::toReferenceSeconds(*run.finished);
    meta.state = rawValue(run.state);
    meta.taskID = run.taskID;
    meta.sessionID = run.sessionID;
    meta.pid = run.pid;
    meta.pidStarted = run.pidStarted;
    RunRecords::write(run.logURL, meta);
}

// Any agent name but "codex" is read as Claude, and an unknown state as finished, so it triggers
// no recovery. The run has no process, which makes stop() a no-op on it.
BackgroundRuns::RunPtr BackgroundRuns::reloaded(const Meta& meta, const QString& logURL)
{
    auto run = std::make_shared<Run>();
    run->id = meta.id;
    run->agent = meta.agent == QLatin1String("codex") ? Agent::codex : Agent::claude;
    run->folder = meta.folder;
    run->title = meta.title;
    run->started = IsoDate::fromReferenceSeconds(meta.started);
    if (meta.finished)
        run->finished = IsoDate::fromReferenceSeconds(*meta.finished);
    run->logURL = logURL;
    run->taskID = meta.taskID;
    run->sessionID = meta.sessionID;
    run->state = fromRaw<State>(meta.state).value_or(State::finished);
    run->pid = meta.pid;
    run->pidStarted = meta.pidStarted;
    return run;
}

// Replaces the whole list, so it has to run before the first start(); runs begun earlier would
// drop out of view.
void BackgroundRuns::restore(int limit)
{
    if (!QDir(runsFolder()).exists())
        return;
    QList<RunPtr> loaded;
    QList<RunPtr> interrupted;
    for (const auto& [meta, log] : RunRecords::newest(limit)) {
        RunPtr run = reloaded(meta, log);
        // A record that still says running belongs to a run whose end was not recorded. It cannot
        // be followed any more and is shown as stopped, whether or not its agent lives on.
        if (run->state == State::running) {
            run->state = State::stopped;
            interrupted.append(run);
        }
        loaded.append(run);
    }
    // Reads the logs in parallel and returns when all are done. Each call changes just its own
    // run, so no lock is needed. The log supplies the session id where the record has none.
    QtConcurrent::blockingMap(loaded, [](const RunPtr& run) {
        RunRecords::Log log = RunRecords::read(run->logURL, run->agent, kKeptSteps);
        run->steps = std::move(log.steps);
        if (!run->sessionID)
            run->sessionID = log.session;
    });
    runList = loaded;
    noteChange();
    // Saved as stopped, so that the next restore does not take the same runs for interrupted
    // again.
    for (const RunPtr& run : std::as_const(interrupted))
        saveMeta(*run);
    QList<TaskRunner::InterruptedRun> dead;
    // Tasks whose agent still works are left out, so they are not put back while it carries on.
    for (const RunPtr& run : std::as_const(interrupted))
        if (!stillAlive(*run))
            dead.append({run->taskID, run->sessionID});
    ProjectStore::shared().runner().recoverInterrupted(dead);
}

bool BackgroundRuns::stillAlive(const Run& run)
{
    if (run.pid && run.pidStarted && ProcessLiveness::isAlive(*run.pid, *run.pidStarted))
        return true;
    // An agent the user resumed elsewhere with the same session still works on it.
    if (!run.sessionID || !AgentRun::isSessionID(*run.sessionID))
        return false;
    // "[-]" matches a plain dash, yet the pattern's own text does not match itself, so a command
    // line that merely carries the pattern is not counted. The ".*" lets a quote stand before the
    // id, and the check above keeps odd ids out of the expression.
    const QString pattern = QStringLiteral("[-]-(session-id|resume) .*") + *run.sessionID;
    return !AgentEnv::run(QStringLiteral("/usr/bin/pgrep"), {QStringLiteral("-f"), QStringLiteral("--"), pattern},
                          kPgrepTimeout)
                .isEmpty();
}

// Changes to the list and its runs are reported through here; the coalescer, not the caller, emits
// changed().
void BackgroundRuns::noteChange()
{
    coalescer->poke();
}
