/*
 * Follows an outside dictation program by running its command-line tool and reading the JSON it
 * prints. A timer leads to refresh, which hands a probe to WaitPool and takes the result back as
 * location and status; changed() goes out when the status differs. Commands and launches use the
 * location of the last probe and ask for a new one a little later. A capture runs beside this with
 * its own flag, so it can overlap with a probe.
 */
#include "VoiceBridge.h"
#include "agents/AgentEnv.h"
#include "core/WaitPool.h"
#include "platform/DesktopOpener.h"
#include "platform/ProcessGroup.h"
#include "platform/ProcessTable.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {
constexpr int kCaptureGraceMs = 2000;

// What one probe found, carried back as a whole so that location and status come from the same
// look.
struct Probe {
    std::optional<VoiceBridge::Location> location;
    VoiceBridge::Status status;
};

VoiceBridge::Status stateOnly(VoiceState::Kind kind, const QString& problem = {})
{
    VoiceBridge::Status status;
    status.state = VoiceState{kind, problem};
    return status;
}

// Goes from cheap to costly: without the program it is missing, without a running process it is
// off, and only then is the tool asked. It touches no member of the bridge, so it can run as a
// WaitPool job.
Probe probe()
{
    Probe result;
    result.location = VoiceBridge::locate();
    if (!result.location) {
        result.status = stateOnly(VoiceState::Kind::missing);
    } else if (!VoiceBridge::isRunning()) {
        result.status = stateOnly(VoiceState::Kind::off);
    } else {
        const QString output = AgentEnv::run(result.location->tool, {QStringLiteral("status"), QStringLiteral("--json")},
                                             VoiceBridge::kStatusSeconds, AgentEnv::toolEnvironment());
        // Empty or unreadable output, as from a tool that gave no answer, becomes a problem state
        // here.
        result.status = VoiceBridge::parse(output.toUtf8())
                            .value_or(stateOnly(VoiceState::Kind::problem, QStringLiteral("Antwortet nicht")));
    }
    return result;
}

// The tool's standard output when it ended by itself with status 0; else nothing.
QString runCapture(const QString& tool)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    ProcessGroup::leadOwnGroup(process);
    process.start(tool, {QStringLiteral("dictation"), QStringLiteral("start"), QStringLiteral("--print")});
    if (!process.waitForStarted())
        return {};
    const bool ended = ProcessGroup::finishWithin(process, VoiceBridge::kCaptureMs, kCaptureGraceMs);
    // An exit code means something only after a normal exit, so a crash is ruled out first. The
    // caller gets the same empty text for a failed start, a timeout, a failure and a dictation
    // without words.
    if (!ended || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}
}

VoiceBridge& VoiceBridge::shared()
{
    // Held by pointer and not deleted, so it plays no part in the teardown of statics at exit.
    static VoiceBridge* instance = new VoiceBridge;
    return *instance;
}

VoiceBridge::Seams& VoiceBridge::seams()
{
    // Handed out by reference, so the clock can be replaced and the waiting times in tick follow
    // it.
    static Seams wired{.nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); }};
    return wired;
}

VoiceBridge::VoiceBridge()
{
    timer.setInterval(kTickMs);
    connect(&timer, &QTimer::timeout, this, &VoiceBridge::tick);
}

qint64 VoiceBridge::now() const
{
    return seams().nowMs();
}

QString VoiceBridge::widgetVoice() const
{
    // Everything but missing and off counts as on, a problem included; missing gives a null
    // string.
    switch (current.state.kind) {
    case VoiceState::Kind::missing:
        return QString();
    case VoiceState::Kind::off:
        return QStringLiteral("aus");
    default:
        return QStringLiteral("an");
    }
}

void VoiceBridge::start()
{
    // The timer first fires after a full interval, so the first look is taken at once.
    refresh();
    timer.start();
}

void VoiceBridge::setWatching(bool watching)
{
    isWatching = watching;
    if (watching)
        refresh();
}

void VoiceBridge::tick()
{
    // A recording is followed at each tick even when nobody watches, so its end shows soon.
    // Otherwise an unwatched bridge waits until more than kUnwatchedMs have passed since the last
    // refresh.
    if (isWatching || current.state.kind == VoiceState::Kind::recording || now() - lastMs > kUnwatchedMs)
        refresh();
}

void VoiceBridge::refresh()
{
    // Set before the busy check, so a call that is turned away also restarts the unwatched wait.
    lastMs = now();
    // One probe at a time: a request made while one runs is dropped, not queued.
    if (busy)
        return;
    busy = true;
    WaitPool::run(this, probe, [this](const Probe& result) {
        busy = false;
        // Stored before setStatus, so whoever reacts to changed() already works with the matching
        // location.
        location = result.location;
        setStatus(result.status);
    });
}

void VoiceBridge::setStatus(const Status& status)
{
    // Repeated polls with the same answer stay silent.
    if (status == current)
        return;
    current = status;
    Q_EMIT changed();
}

void VoiceBridge::send(const QStringList& arguments)
{
    if (!location)
        return;
    // The tool's path is copied into the job, since a refresh may replace location meanwhile. The
    // output is ignored; the delayed refresh shows what the command did.
    WaitPool::run(
        this,
        [tool = location->tool, arguments] {
            return AgentEnv::run(tool, arguments, kCommandSeconds, AgentEnv::toolEnvironment());
        },
        [this](const QString&) { QTimer::singleShot(kAfterCommandMs, this, &VoiceBridge::refresh); });
}

void VoiceBridge::launch()
{
    if (!location)
        return;
    DesktopOpener::startDetached(location->app, {});
    QTimer::singleShot(kAfterLaunchMs, this, &VoiceBridge::refresh);
}

void VoiceBridge::showWindow()
{
    const auto kind = current.state.kind;
    // A probe that ends in missing leaves location empty, so launch then returns without doing
    // anything.
    if (kind == VoiceState::Kind::off || kind == VoiceState::Kind::missing)
        launch();
    else
        send({QStringLiteral("window"), QStringLiteral("show")});
}

void VoiceBridge::capture(QObject* receiver, std::function<void(const QString&)> done)
{
    // A call without a known tool, or during another capture, is dropped and `done` is not called.
    if (!location || isCapturing)
        return;
    isCapturing = true;
    Q_EMIT changed();
    // The receiver may be destroyed while the user still speaks, so it is held by a QPointer and
    // `done` runs only if it is alive and there is text. A null receiver therefore gets no result
    // either.
    WaitPool::run(this, [tool = location->tool] { return runCapture(tool); },
                  [this, receiver = QPointer<QObject>(receiver), done = std::move(done)](const QString& text) {
                      // Cleared before `done` runs, so `done` may start the next capture.
                      isCapturing = false;
                      Q_EMIT changed();
                      refresh();
                      if (receiver && !text.isEmpty())
                          done(text);
                  });
}

std::optional<VoiceBridge::Status> VoiceBridge::parse(const QByteArray& output)
{
    const QJsonDocument document = QJsonDocument::fromJson(output);
    const QJsonObject top = document.object();
    // An answer without a capture object is no status at all; other fields may be absent and fall
    // back to empty text, idle or 0.
    if (!document.isObject() || !top.value(QStringLiteral("capture")).isObject())
        return std::nullopt;
    const QJsonObject capture = top.value(QStringLiteral("capture")).toObject();
    const QJsonValue ready = top.value(QStringLiteral("permissions")).toObject().value(QStringLiteral("ready"));
    const QJsonValue state = capture.value(QStringLiteral("state"));
    const QJsonValue pending = capture.value(QStringLiteral("pending_jobs"));
    Status status;
    status.model = top.value(QStringLiteral("model")).toObject().value(QStringLiteral("name")).toString();
    status.version = top.value(QStringLiteral("app_version")).toString();
    const QString stateText = state.isString() ? state.toString() : QStringLiteral("idle");
    const int jobs = pending.isDouble() ? int(pending.toDouble()) : 0;
    // The order sets the precedence: a refused permission hides a recording, and a recording hides
    // pending jobs. State "idle" with 2 pending jobs gives working, and with 0 gives idle; any
    // other state text counts as recording. A missing `ready` is not taken as a refusal.
    if (ready.isBool() && !ready.toBool())
        status.state = VoiceState{VoiceState::Kind::problem, QStringLiteral("Mikrofon oder Bedienungshilfen nicht freigegeben")};
    else if (stateText != QLatin1String("idle"))
        status.state = VoiceState{VoiceState::Kind::recording, {}};
    else
        status.state = VoiceState{jobs > 0 ? VoiceState::Kind::working : VoiceState::Kind::idle, {}};
    return status;
}

std::optional<VoiceBridge::Location> VoiceBridge::locate()
{
    const auto app = AgentEnv::find(kAppName);
    if (!app)
        return std::nullopt;
    // The tool is expected in the program's own folder, so an app in /usr/bin needs its tool there
    // too. Without an executable tool the program counts as missing, since nothing could be asked
    // of it.
    const QString tool = QFileInfo(*app).absolutePath() + QLatin1Char('/') + kToolName;
    const QFileInfo toolFile(tool);
    if (!toolFile.isFile() || !toolFile.isExecutable())
        return std::nullopt;
    return Location{*app, tool};
}

bool VoiceBridge::isRunning()
{
    return ProcessTable::ownProcessRuns(kAppName);
}
