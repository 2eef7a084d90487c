/*
 * Runs the karvex tool for two jobs: checking a session, with the result read as JSON, and serving
 * a viewer whose address is opened for a replay. Blocking runs go to the wait pool, and their
 * results return to this object's thread, where the maps and the viewer state are changed. All
 * replays share one long-running viewer; while it starts, their callbacks wait in a list until it
 * prints its address or fails. Listeners learn of new reviews, errors and paths through changed().
 */
#include "Karvex.h"
#include "agents/AgentRun.h"
#include "core/WaitPool.h"
#include "core/NubrikError.h"
#include "core/Text.h"
#include "platform/DesktopOpener.h"
#include "platform/ProcessGroup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>
#include <QtConcurrent>
#include <csignal>

const Defaults::Key Karvex::kPathKey{"karvexPath", Defaults::Type::String, QString()};
const QString Karvex::kNotFound = QStringLiteral("karvex nicht gefunden (Einstellungen)");
const QString Karvex::kViewerFailed = QStringLiteral("karvex-Viewer startet nicht");
const QString Karvex::kInvalidSession = QStringLiteral("Ungültige Sitzungs-ID – karvex prüft sie nicht");

namespace {
const QString kSearchPathPrefix = QStringLiteral("/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin");
const QStringList kViewerArguments{QStringLiteral("view"), QStringLiteral("--no-open"), QStringLiteral("--port"),
                                   QStringLiteral("7317")};
constexpr int kMessageLimit = 200;
// Time a stopped tool or viewer gets between the request to terminate and the kill.
constexpr int kTerminateGraceMs = 2000;

bool isExecutableFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

QStringList reviewArguments(const QString& sessionID)
{
    return {QStringLiteral("review"), sessionID, QStringLiteral("--json")};
}

// A timeout, a crash or a failed launch carries status -1, so the first test covers them along
// with the tool's own error codes. The caller then picks the message.
std::optional<AgentReview> decodedReview(const Karvex::ExecResult& result)
{
    if (result.status != 0)
        return std::nullopt;
    try {
        return AgentReview::fromJson(result.standardOutput.toUtf8());
    } catch (const NubrikError&) {
        return std::nullopt;
    }
}

// Terminates a viewer's whole group; what ignores that is killed a little later.
void terminateGroup(QProcess* process)
{
    // Kept in a variable because processId() gives 0 once the process has ended.
    const qint64 leader = process->processId();
    ProcessGroup::signal(leader, SIGTERM);
    // The process is the timer's context, so a viewer that ends in time and is deleted takes the
    // pending kill with it.
    QTimer::singleShot(kTerminateGraceMs, process, [leader] { ProcessGroup::signal(leader, SIGKILL); });
}
}

Karvex& Karvex::shared()
{
    // Created on first use and never deleted, so the destructor does not run for this instance;
    // aboutToQuit stops the viewer instead.
    static Karvex* instance = [] {
        auto* karvex = new Karvex;
        // The viewer is the app's child: it goes when the app goes.
        if (auto* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, karvex, &Karvex::stopViewer);
        return karvex;
    }();
    return *instance;
}

Karvex::Karvex(QObject* parent) : QObject(parent)
{
    // A stored path wins even when nothing executable is there any more; installed() then says so
    // and the user's choice is kept.
    const auto stored = Defaults::shared().stored(kPathKey);
    toolPath = stored ? stored->toString() : defaultPath();
}

Karvex::~Karvex()
{
    stopViewer();
}

std::optional<AgentReview> Karvex::storedReview(const QString& sessionID) const
{
    const auto found = reviewMap.constFind(sessionID);
    return found == reviewMap.cend() ? std::nullopt : std::optional(*found);
}

void Karvex::setPath(const QString& path)
{
    toolPath = path;
    Defaults::shared().set(kPathKey, path);
    Q_EMIT changed();
}

bool Karvex::installed() const
{
    return isExecutableFile(toolPath);
}

// Reports by side effect: on false the reason is already stored for the session and announced, so
// callers just return. A missing tool is named before an invalid id.
bool Karvex::checkUsable(const QString& sessionID)
{
    if (!installed())
        setError(sessionID, kNotFound);
    else if (!isValidSessionID(sessionID))
        setError(sessionID, kInvalidSession);
    else
        return true;
    return false;
}

void Karvex::setError(const QString& sessionID, const QString& message)
{
    errorMap.insert(sessionID, message);
    Q_EMIT changed();
}

void Karvex::review(const QString& sessionID, bool force)
{
    // A stored review or one under way is enough unless force is set. A failed run is recorded
    // only as an error, so the next call tries again without force.
    if (!force && (reviewMap.contains(sessionID) || loadingSet.contains(sessionID)))
        return;
    if (!checkUsable(sessionID))
        return;
    loadingSet.insert(sessionID);
    errorMap.remove(sessionID);
    Q_EMIT changed();
    // The path is copied because setPath may change the member while the worker runs. Passing this
    // to then brings the result back to this object's thread and drops it if the object is gone.
    QtConcurrent::run(&WaitPool::shared(), [tool = toolPath, sessionID] { return exec(tool, reviewArguments(sessionID)); })
        .then(this, [this, sessionID](const ExecResult& result) { applyReview(sessionID, result); });
}

void Karvex::applyReview(const QString& sessionID, const ExecResult& result)
{
    loadingSet.remove(sessionID);
    // On failure an earlier review of the session stays in the map, so a forced repeat that fails
    // adds an error without losing the old result.
    if (const auto review = decodedReview(result))
        reviewMap.insert(sessionID, *review);
    else
        errorMap.insert(sessionID, failureMessage(result));
    Q_EMIT changed();
}

void Karvex::replay(const QString& sessionID)
{
    if (!checkUsable(sessionID))
        return;
    // The review run first, so the tool knows the session before the viewer is asked for it.
    QtConcurrent::run(&WaitPool::shared(), [tool = toolPath, sessionID] { exec(tool, reviewArguments(sessionID)); })
        .then(this, [this, tool = toolPath, sessionID] {
            ensureViewer(tool, [this, sessionID](std::optional<QUrl> base) { openReplay(sessionID, base); });
        });
}

void Karvex::openReplay(const QString& sessionID, std::optional<QUrl> base)
{
    if (!base) {
        setError(sessionID, kViewerFailed);
        return;
    }
    const QUrl address = replayURL(*base, sessionID);
    if (address.isValid())
        DesktopOpener::open(address);
}

// The callback gets the address, or nothing on failure. It runs at once if a viewer is ready or
// cannot be launched, otherwise when the pending start settles. A viewer that has ended since its
// start fails the state test and is replaced.
void Karvex::ensureViewer(const QString& tool, ViewerDone done)
{
    if (viewerAddress && viewerProcess && viewerProcess->state() == QProcess::Running) {
        done(viewerAddress);
        return;
    }
    // A start under way serves every replay asked for meanwhile: one viewer, one port.
    if (!viewerWaiting.isEmpty()) {
        viewerWaiting.append(std::move(done));
        return;
    }
    auto* process = new QProcess(this);
    process->setProgram(tool);
    process->setArguments(kViewerArguments);
    process->setProcessEnvironment(env());
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    ProcessGroup::leadOwnGroup(*process);
    process->start();
    // The new process is not yet stored anywhere, so a failed launch can delete it directly and
    // leaves the earlier state alone.
    if (!process->waitForStarted(-1)) {
        delete process;
        done(std::nullopt);
        return;
    }
    // Has to come before the two assignments below: it clears the old viewer and answers whoever
    // is waiting with nothing, so called later it would stop the new process and turn away its
    // first caller.
    stopViewer();
    viewerProcess = process;
    viewerOutput.clear();
    viewerWaiting.append(std::move(done));
    connect(process, &QProcess::readyReadStandardOutput, this, &Karvex::readViewer);
    // The address, the end of the process and the timer can each settle a start. The first to come
    // empties the waiting list, so the others find nothing to do; comparing the process ignores a
    // viewer that has been replaced.
    connect(process, &QProcess::finished, this, [this, process] {
        if (viewerProcess == process && !viewerWaiting.isEmpty())
            finishViewerStart(std::nullopt);
    });
    QTimer::singleShot(kViewerStartMs, process, [this, process] {
        if (viewerProcess == process && !viewerWaiting.isEmpty())
            finishViewerStart(std::nullopt);
    });
}

void Karvex::readViewer()
{
    // Read always, so the viewer never blocks on a full pipe; keep text only while starting.
    const QByteArray chunk = viewerProcess ? viewerProcess->readAllStandardOutput() : QByteArray();
    if (viewerWaiting.isEmpty())
        return;
    viewerOutput.append(chunk);
    static const QRegularExpression address(QStringLiteral("http://127\\.0\\.0\\.1:\\d+/"));
    const auto match = address.match(QString::fromUtf8(viewerOutput));
    if (match.hasMatch())
        finishViewerStart(QUrl(match.captured(), QUrl::StrictMode));
}

void Karvex::finishViewerStart(std::optional<QUrl> address)
{
    if (address && !address->isValid())
        address.reset();
    viewerAddress = address;
    viewerOutput.clear();
    // The list is emptied before the callbacks run, so one that asks for a viewer again adds to a
    // new list and not to the one being walked.
    const QList<ViewerDone> waiting = std::exchange(viewerWaiting, {});
    for (const ViewerDone& done : waiting)
        done(address);
}

void Karvex::stopViewer()
{
    QProcess* process = viewerProcess.data();
    // The members are cleared before waiting callbacks are answered, so none of them can be handed
    // the viewer that is being stopped.
    viewerProcess.clear();
    viewerAddress.reset();
    if (!viewerWaiting.isEmpty())
        finishViewerStart(std::nullopt);
    if (!process)
        return;
    // From here on the old process no longer reports to this object; it only cleans up after
    // itself.
    process->disconnect(this);
    // finished will not come again for a process that has already ended, so its deletion is
    // requested here.
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    terminateGroup(process);
}

// Blocks its thread until the tool ends or the time is up, which is why callers run it on the wait
// pool. A failed launch puts Qt's error text into standardError, where failureMessage finds it.
Karvex::ExecResult Karvex::exec(const QString& path, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    process.setProcessEnvironment(env());
    process.setStandardInputFile(QProcess::nullDevice());
    ProcessGroup::leadOwnGroup(process);
    process.start();
    if (!process.waitForStarted(-1))
        return {-1, {}, process.errorString(), false};
    ExecResult result;
    result.timedOut = !ProcessGroup::finishWithin(process, timeoutMs, kTerminateGraceMs);
    // The exit code means something only after a normal end; a timeout and a crash both become -1,
    // and timedOut tells them apart.
    result.status = !result.timedOut && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.standardOutput = QString::fromUtf8(process.readAllStandardOutput());
    result.standardError = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QProcessEnvironment Karvex::env()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString own = environment.value(QStringLiteral("PATH"));
    // No empty entry at the end: that would search the working folder.
    environment.insert(QStringLiteral("PATH"), own.isEmpty() ? kSearchPathPrefix : kSearchPathPrefix + ':' + own);
    environment.insert(QStringLiteral("KARVEX_NO_NETWORK"), QStringLiteral("1"));
    return environment;
}

QString Karvex::defaultPath()
{
    const QString home = QDir::homePath();
    const QStringList candidates{home + QStringLiteral("/Developer/karvex/python/.venv/bin/karvex"),
                                 home + QStringLiteral("/.local/bin/karvex"), QStringLiteral("/opt/homebrew/bin/karvex"),
                                 QStringLiteral("/usr/local/bin/karvex")};
    for (const QString& candidate : candidates)
        if (isExecutableFile(candidate))
            return candidate;
    // With no candidate present the first is still returned, so the path is not empty and
    // installed() answers no.
    return candidates.first();
}

QUrl Karvex::replayURL(const QUrl& base, const QString& sessionID)
{
    QUrl address = base;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("session"), QStringLiteral("local:claude-code:") + sessionID);
    address.setQuery(query);
    return address;
}

// Goes from the most to the least telling: the timeout, then the tool's error output cut to 200
// characters, then the bare code. Exit code 0 with unreadable JSON and no error output therefore
// reads as code 0.
QString Karvex::failureMessage(const ExecResult& result)
{
    if (result.timedOut)
        return QStringLiteral("karvex hat nach %1 s nicht geantwortet – Neu prüfen versucht es noch einmal")
            .arg(kReviewTimeoutMs / 1000);
    if (const auto message = Text::nonEmpty(result.standardError))
        return Text::leftCharacters(*message, kMessageLimit);
    return QStringLiteral("Prüfung fehlgeschlagen (Code %1)").arg(result.status);
}

bool Karvex::isValidSessionID(const QString& sessionID)
{
    return AgentRun::isSessionID(sessionID);
}
