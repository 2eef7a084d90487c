#include "AgentEnv.h"
#include "core/Text.h"
#include "core/WaitPool.h"
#include "platform/ProcessGroup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QThread>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <pwd.h>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

constexpr auto kLookupValidity = std::chrono::seconds(30);
constexpr double kProbeTimeout = 6.0;
// How long an overrunning group gets between the request to terminate and the kill.
constexpr int kTerminateGraceMs = 500;
const QString kMarker = QStringLiteral("__NBPATH__");
const QString kMarkerEnd = QStringLiteral("__");

struct Lookup {
    std::optional<QString> path;
    Clock::time_point at;
};

struct Caches {
    std::mutex lock;
    std::condition_variable probed;
    std::optional<QString> cachedPath;
    // The path of the last probe, kept while a new one runs.
    QString lastPath;
    bool probing = false;
    // Counts the times the path was forgotten: a probe or lookup begun before is stale.
    quint64 generation = 0;
    QHash<QString, Lookup> found;
};

// The search path a lookup used, and whether it is the current one.
struct SearchPath {
    QString folders;
    bool current = false;
    quint64 generation = 0;
};

Caches& caches()
{
    static Caches instance;
    return instance;
}

bool isExecutableFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

QStringList fallbackFolders()
{
    const QString home = QDir::homePath();
    return {home + "/.local/bin", home + "/.npm-global/bin", "/opt/homebrew/bin", "/usr/local/bin",
            home + "/.bun/bin",   home + "/.volta/bin",      "/usr/bin",          "/bin",
            "/usr/sbin",          "/sbin"};
}

QString passwordDatabaseShell()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry {};
    passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || !result)
        return {};
    return QFile::decodeName(result->pw_shell);
}

// $SHELL, else the password database's shell, else /bin/sh.
QString loginShell()
{
    for (const QString& shell : {qEnvironmentVariable("SHELL"), passwordDatabaseShell()})
        if (!shell.isEmpty() && isExecutableFile(shell))
            return shell;
    return QStringLiteral("/bin/sh");
}

// The path between the marker and the next "__"; nothing when either is missing.
QStringList loginPath(const QString& probeOutput)
{
    const qsizetype start = probeOutput.indexOf(kMarker);
    if (start < 0)
        return {};
    const qsizetype from = start + kMarker.size();
    const qsizetype end = probeOutput.indexOf(kMarkerEnd, from);
    if (end < 0)
        return {};
    return probeOutput.mid(from, end - from).split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

// `folders` followed by the usual tool folders it lacks.
QString withFallbackFolders(QStringList folders)
{
    for (const QString& folder : fallbackFolders())
        if (!folders.contains(folder))
            folders.append(folder);
    return folders.join(QLatin1Char(':'));
}

QString probeSearchPath()
{
    return withFallbackFolders(loginPath(AgentEnv::run(
        loginShell(), {QStringLiteral("-ilc"), QStringLiteral("printf '__NBPATH__%s__' \"$PATH\"")},
        kProbeTimeout)));
}

// Before the first probe has answered: the app's own search path, which its starter (a terminal,
// the desktop session) got from the same login files, followed by the usual tool folders.
QString provisionalSearchPath()
{
    return withFallbackFolders(qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts));
}

bool onMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Runs the probe without the lock, so lookups need not wait for it, then publishes its path
// unless the path was forgotten since `generation`. Called and returns with the lock held.
QString finishProbe(Caches& state, std::unique_lock<std::mutex>& guard, quint64 generation)
{
    guard.unlock();
    const QString folders = probeSearchPath();
    guard.lock();
    state.probing = false;
    if (state.generation == generation) {
        state.cachedPath = folders;
        state.lastPath = folders;
    }
    state.probed.notify_all();
    return folders;
}

QString probe(Caches& state, std::unique_lock<std::mutex>& guard)
{
    state.probing = true;
    return finishProbe(state, guard, state.generation);
}

// Called with the lock held; the probe itself runs on the wait pool.
void probeOnThePool(Caches& state)
{
    state.probing = true;
    WaitPool::shared().start([generation = state.generation] {
        Caches& state = caches();
        std::unique_lock guard(state.lock);
        finishProbe(state, guard, generation);
    });
}

// The login shell may take seconds, so the main thread never waits for it: it leaves the probe
// to the wait pool and goes on with the last path, else the provisional one.
SearchPath pathWithoutWaiting(Caches& state)
{
    if (!state.probing)
        probeOnThePool(state);
    return {state.lastPath.isEmpty() ? provisionalSearchPath() : state.lastPath, false, state.generation};
}

SearchPath currentSearchPath()
{
    Caches& state = caches();
    std::unique_lock guard(state.lock);
    for (;;) {
        if (state.cachedPath)
            return {*state.cachedPath, true, state.generation};
        if (onMainThread())
            return pathWithoutWaiting(state);
        if (!state.probing) {
            const quint64 generation = state.generation;
            const QString folders = probe(state, guard);
            return {folders, state.generation == generation, generation};
        }
        state.probed.wait(guard);
    }
}

std::optional<QString> searchPath(const QString& folders, const QString& name)
{
    for (const QString& folder : folders.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QString candidate = folder + QLatin1Char('/') + name;
        if (isExecutableFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

int milliseconds(double seconds)
{
    return int(qBound(0.0, seconds * 1000.0, double(INT_MAX)));
}
}

QString AgentEnv::path()
{
    return currentSearchPath().folders;
}

std::optional<QString> AgentEnv::find(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return std::nullopt;
    Caches& state = caches();
    {
        std::lock_guard guard(state.lock);
        const auto hit = state.found.constFind(name);
        // A program removed since it was found is looked for again, so a start never counts on it.
        const bool stillThere = hit != state.found.cend() && (!hit->path || isExecutableFile(*hit->path));
        if (stillThere && Clock::now() - hit->at < kLookupValidity)
            return hit->path;
    }
    // Without the lock: the search path takes it itself.
    const SearchPath folders = currentSearchPath();
    const std::optional<QString> result = searchPath(folders.folders, name);
    std::lock_guard guard(state.lock);
    // Only what the current path gave is remembered; the next lookup after the probe looks anew.
    if (folders.current && folders.generation == state.generation)
        state.found.insert(name, Lookup{result, Clock::now()});
    return result;
}

std::optional<std::optional<QString>> AgentEnv::lastFound(const QString& name)
{
    Caches& state = caches();
    std::lock_guard guard(state.lock);
    const auto hit = state.found.constFind(name);
    if (hit == state.found.cend())
        return std::nullopt;
    return hit->path;
}

QString AgentEnv::run(const QString& executable, const QStringList& arguments, double timeoutSeconds,
                      const std::optional<QProcessEnvironment>& environment)
{
    return runIn(QString(), executable, arguments, timeoutSeconds, environment).output;
}

AgentEnv::Outcome AgentEnv::runIn(const QString& folder, const QString& executable, const QStringList& arguments,
                                  double timeoutSeconds, const std::optional<QProcessEnvironment>& environment)
{
    QProcess process;
    process.setProgram(executable);
    process.setArguments(arguments);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    if (environment)
        process.setProcessEnvironment(*environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    ProcessGroup::leadOwnGroup(process);
    process.start();
    if (!process.waitForStarted(-1))
        return {};
    const bool ended = ProcessGroup::finishWithin(process, milliseconds(timeoutSeconds), kTerminateGraceMs);
    Outcome outcome{Text::strictUtf8(process.readAll()).value_or(QString()), std::nullopt};
    if (ended && process.exitStatus() == QProcess::NormalExit)
        outcome.exitStatus = process.exitCode();
    return outcome;
}

QProcessEnvironment AgentEnv::toolEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), path());
    return environment;
}

void AgentEnv::probeInBackground()
{
    Caches& state = caches();
    std::lock_guard guard(state.lock);
    if (!state.cachedPath && !state.probing)
        probeOnThePool(state);
}

void AgentEnv::forgetLookups()
{
    Caches& state = caches();
    std::lock_guard guard(state.lock);
    state.found.clear();
}

void AgentEnv::resetCaches()
{
    Caches& state = caches();
    std::lock_guard guard(state.lock);
    state.cachedPath.reset();
    state.lastPath.clear();
    ++state.generation;
    state.found.clear();
}

void AgentEnv::probeAgain()
{
    Caches& state = caches();
    std::unique_lock guard(state.lock);
    state.cachedPath.reset();
    ++state.generation;
    state.found.clear();
    // A probe begun before is stale; once it is over, this thread probes unless another did.
    state.probed.wait(guard, [&state] { return !state.probing; });
    if (!state.cachedPath)
        probe(state, guard);
}
