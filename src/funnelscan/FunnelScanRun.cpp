/*
 * Launches the scan script, keeps the state its progress lines describe and ends it by signals
 * when it must. start() clears the old state and hands FunnelScanProcess two handlers:
 * handleBatch() applies progress, and finish() settles the exit code and closing text. `process`
 * is set exactly while a scan counts as running, and the other methods test it first. Two timers
 * watch the script: quietTimer from the launch on, restarted by each batch, and abortTimer from an
 * abort on. The ways to stop a scan only send signals or text; the state changes to ended in
 * finish().
 */
#include "FunnelScanRun.h"

#include "agents/AgentEnv.h"
#include "core/AppEvents.h"
#include "projects/FunnelScanEngine.h"
#include "funnelscan/FunnelScanProcess.h"

#include <QDir>
#include <QEventLoop>
#include <cmath>
#include <csignal>

using namespace std::chrono_literals;

namespace {
// The seconds given with `option` in `extra`, else `fallback`.
std::chrono::seconds secondsOption(const QStringList& extra, const QString& option, std::chrono::seconds fallback)
{
    const qsizetype at = extra.indexOf(option);
    bool ok = false;
    // "--timeout 2.5" gives 3 seconds. An option without a value after it reads as an empty
    // string, which fails to parse and gives the fallback, as do zero and negative numbers.
    const double seconds = at >= 0 ? extra.value(at + 1).toDouble(&ok) : 0;
    return ok && seconds > 0 ? std::chrono::seconds(qint64(std::ceil(seconds))) : fallback;
}

QString silenceText(std::chrono::milliseconds quiet)
{
    return QStringLiteral("Der Scan hat %1 Sekunden lang nichts gemeldet und wurde beendet: die Seite reagiert "
                          "vermutlich nicht. Falls schon ein Schritt erfasst war, ist das Teilergebnis gespeichert.")
        .arg(std::chrono::duration_cast<std::chrono::seconds>(quiet).count());
}
}

FunnelScanRun& FunnelScanRun::shared()
{
    // Never destroyed: the process's handlers refer to it until the very end.
    static FunnelScanRun* store = new FunnelScanRun;
    return *store;
}

std::function<std::optional<QString>()>& FunnelScanRun::nodeFinder()
{
    static std::function<std::optional<QString>()> find = [] { return AgentEnv::find(QStringLiteral("node")); };
    return find;
}

QStringList FunnelScanRun::arguments(const Options& options)
{
    QStringList list{FunnelScanEngine::script(),
                     QStringLiteral("--url"),
                     options.url,
                     QStringLiteral("--out"),
                     options.out,
                     QStringLiteral("--max-steps"),
                     QString::number(options.maxSteps),
                     QStringLiteral("--json-progress")};
    if (options.optin)
        list << QStringLiteral("--optin") << QStringLiteral("--mailbox") << QStringLiteral("auto");
    // The encoder is passed on only with video on and a choice other than "auto"; without video it
    // is ignored.
    if (!options.video)
        list << QStringLiteral("--no-video");
    else if (options.videoEncoder != QLatin1String("auto"))
        list << QStringLiteral("--video-encoder") << options.videoEncoder;
    return list + options.extra;
}

std::chrono::milliseconds FunnelScanRun::quietLimit(const Options& options)
{
    const auto step = secondsOption(options.extra, QStringLiteral("--timeout"), kStepTimeout);
    const auto video = options.video ? secondsOption(options.extra, QStringLiteral("--video-max"), kVideoLength)
                                     : std::chrono::seconds(0);
    // With the defaults this is 2 * (30 + 20) = 100 seconds with video and 60 without.
    return 2 * (step + video);
}

bool FunnelScanRun::start(const Options& options)
{
    if (running())
        return false;
    const std::optional<QString> node = nodeFinder()();
    // Without `node` the thumbnails and folder of the last scan stay; only the exit code and
    // closing text are replaced.
    if (!node) {
        closingText = QStringLiteral("Node.js fehlt. Der Scan braucht Node.js 18 oder neuer (Einrichtungs-Assistent).");
        lastExit = 2;
        Q_EMIT AppEvents::shared().openSetupAssistant(QString());
        Q_EMIT changed();
        return false;
    }
    QDir().mkpath(options.out); // a failure is the script's to report
    QProcessEnvironment environment = AgentEnv::toolEnvironment();
    // Inserted after the tool environment, so a variable in the options wins over one of the same
    // name.
    for (auto it = options.env.cbegin(); it != options.env.cend(); ++it)
        environment.insert(it.key(), it.value());

    stepNumber = 0;
    stepTotal = options.maxSteps;
    messageText = QStringLiteral("Starte Chrome …");
    phaseWord = QStringLiteral("start");
    thumbList.clear();
    lastExit.reset();
    closingText.reset();
    outFolder = options.out;
    abortAsked = false;

    // Both handlers arrive through this thread's event loop, so neither can run before start() has
    // returned and `process` is set.
    auto launched = FunnelScanProcess::create(
        this, {[this](const QList<QJsonObject>& batch) { handleBatch(batch); }, [this](int status) { finish(status); }});
    if (const std::optional<QString> error = launched->start(*node, arguments(options), environment)) {
        closingText = QStringLiteral("Die Scan-Engine ließ sich nicht starten: ") + *error;
        lastExit = 1;
        Q_EMIT changed();
        return false;
    }
    // Kept only after a successful launch, so running() stays false after a failed one, and
    // onFinish is not called for it.
    process = std::move(launched);
    hungText.reset();
    quietTimer.setSingleShot(true);
    // The timer outlives the scan; the unique connection keeps a second start() from connecting
    // the slot twice.
    quietTimer.callOnTimeout(this, &FunnelScanRun::stopHungScan, Qt::UniqueConnection);
    quietTimer.start(quietLimit(options));
    Q_EMIT changed();
    return true;
}

void FunnelScanRun::abort()
{
    if (!running())
        return;
    abortAsked = true;
    // The abort has its own time limit.
    quietTimer.stop();
    messageText = QStringLiteral("Breche ab, speichere Teilergebnis …");
    process->write(QByteArrayLiteral("abort\n"));
    // A repeated abort does not extend the wait: asked at 0 and again at 15 seconds, the group is
    // still stopped at 20.
    if (!abortTimer.isActive()) {
        abortTimer.setSingleShot(true);
        abortTimer.callOnTimeout(this, &FunnelScanRun::stopGroup, Qt::UniqueConnection);
        abortTimer.start(abortGrace);
    }
    Q_EMIT changed();
}

void FunnelScanRun::stopGroup()
{
    if (!process)
        return;
    process->signal(SIGTERM);
    // The weak pointer names this very process. Once finish() has released it the kill is skipped,
    // and a scan started within the 5 seconds is not hit.
    QTimer::singleShot(kKillGrace, this, [weak = std::weak_ptr<FunnelScanProcess>(process)] {
        if (const auto lingering = weak.lock())
            lingering->signal(SIGKILL);
    });
}

void FunnelScanRun::stopHungScan()
{
    // Set before the signals go out, so that finish() shows this text instead of the one for the
    // exit code.
    hungText = silenceText(quietTimer.interval() * 1ms);
    messageText = *hungText;
    stop();
    Q_EMIT changed();
}

void FunnelScanRun::stop()
{
    if (!process || !process->signal(SIGINT))
        return;
    // Signals go out at 0, 2 and 4 seconds: SIGINT, SIGTERM, SIGKILL. Each later one is skipped if
    // the process has ended by then.
    const std::weak_ptr<FunnelScanProcess> weak = process;
    QTimer::singleShot(kStopStep, this, [this, weak] {
        if (const auto lingering = weak.lock(); lingering && lingering->signal(SIGTERM))
            QTimer::singleShot(kStopStep, this, [weak] {
                if (const auto left = weak.lock())
                    left->signal(SIGKILL);
            });
    });
}

void FunnelScanRun::stopForQuit()
{
    if (!process)
        return;
    // finish() can run inside the loop below and release `process`; this copy keeps the object
    // usable for the polling and the last signal.
    const std::shared_ptr<FunnelScanProcess> working = process;
    working->signal(SIGTERM);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!working->isRunning())
            loop.quit();
    });
    poll.start(50);
    QTimer::singleShot(kKillGrace, &loop, &QEventLoop::quit);
    loop.exec();
    working->signal(SIGKILL);
}

void FunnelScanRun::reset()
{
    if (running())
        return;
    thumbList.clear();
    lastExit.reset();
    closingText.reset();
    stepNumber = 0;
    messageText.clear();
    Q_EMIT changed();
}

void FunnelScanRun::handleBatch(const QList<QJsonObject>& batch)
{
    // A stopped timer stays stopped: lines that still arrive after an abort or a hung scan must
    // not start the silence limit again.
    if (quietTimer.isActive())
        quietTimer.start();
    for (const QJsonObject& progress : batch)
        apply(progress);
    Q_EMIT changed();
}

void FunnelScanRun::handle(const QJsonObject& progress)
{
    apply(progress);
    Q_EMIT changed();
}

void FunnelScanRun::apply(const QJsonObject& progress)
{
    // Takes 3 or 3.0 but neither 3.5 nor "3"; a missing or unfit value leaves the old number in
    // place.
    const auto whole = [&](const char* key, int& into) {
        const QJsonValue value = progress.value(QLatin1String(key));
        if (value.isDouble() && value.toDouble() == double(value.toInteger()))
            into = int(value.toInteger());
    };
    const auto text = [&](const char* key, QString& into) {
        const QJsonValue value = progress.value(QLatin1String(key));
        if (value.isString())
            into = FunnelScanEngine::pageText(value.toString());
    };
    whole("step", stepNumber);
    whole("total", stepTotal);
    text("msg", messageText);
    text("phase", phaseWord);
    const QString event = progress.value(QLatin1String("event")).toString();
    if (event == QLatin1String("step"))
        applyStep(progress);
    else if (event == QLatin1String("done") || event == QLatin1String("error")) {
        const QJsonValue msg = progress.value(QLatin1String("msg"));
        // Without a text in the event this clears the closing text, and finish() fills in the one
        // for the exit code.
        closingText = msg.isString() ? std::optional<QString>(FunnelScanEngine::pageText(msg.toString())) : std::nullopt;
    }
}

void FunnelScanRun::applyStep(const QJsonObject& progress)
{
    const QJsonValue id = progress.value(QLatin1String("id"));
    const QJsonValue thumb = progress.value(QLatin1String("thumb"));
    if (!id.isString() || !thumb.isString())
        return;
    const QString key = FunnelScanEngine::pageText(id.toString());
    // A step reported again replaces its entry and moves to the end: a, b and then a again gives
    // b, a. Ids are compared after cutting, the form in which they are stored.
    thumbList.removeIf([&](const Thumb& known) { return known.id == key; });
    const auto cut = [&](const char* field, const QString& fallback) {
        return FunnelScanEngine::pageText(progress.value(QLatin1String(field)).toString(fallback));
    };
    thumbList.append({key, cut("title", key), cut("kind", QString()), cut("thumb", QString())});
}

void FunnelScanRun::finish(int status)
{
    abortTimer.stop();
    quietTimer.stop();
    // Released before changed() goes out, so listeners already see running() false and can look
    // for the result.
    process.reset();
    abortAsked = false;
    lastExit = status;
    // The silence text comes first, then the text for a non-zero exit code, even if the script
    // sent its own. The script's text stays only for exit code 0.
    if (hungText)
        closingText = std::exchange(hungText, std::nullopt);
    else if (status != 0)
        closingText = FunnelScanEngine::exitMessage(status);
    else if (!closingText)
        closingText = FunnelScanEngine::exitMessage(0);
    Q_EMIT changed();
    if (onFinish)
        onFinish(status, *closingText);
}
