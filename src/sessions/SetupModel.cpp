/*
 * Connects Claude Code and Codex to the app and keeps the state the setup page shows. readHooks()
 * collects that state and changed() announces it; watch() repeats this on a timer after a command
 * or download, since an installation ends outside the app. connectAgents() hands connectJob() to
 * the wait pool, with `busy` set until its result comes back as `message`.
 */
#include "SetupModel.h"
#include "agents/AgentCheck.h"
#include "agents/AgentEnv.h"
#include "agents/TerminalControl.h"
#include "core/AppEvents.h"
#include "core/AppHome.h"
#include "core/NubrikError.h"
#include "core/WaitPool.h"
#include "platform/DesktopOpener.h"
#include "agents/CodexInstaller.h"
#include "agents/Installer.h"
#include "sessions/Migration.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <exception>

namespace {
constexpr int kTickMs = 4000;
constexpr int kWatchSeconds = 180;
const QString kNodeDownload = QStringLiteral("https://nodejs.org/de/download");

// Switched on for the connect job only; off again on every way out, exceptions included.
struct ReplaceV1 {
    // The end sets false instead of the earlier value, so two of these must not overlap; a copy
    // would switch it off too early, hence no copying.
    ReplaceV1() { Installer::setReplaceV1(true); }
    ~ReplaceV1() { Installer::setReplaceV1(false); }
    ReplaceV1(const ReplaceV1&) = delete;
    ReplaceV1& operator=(const ReplaceV1&) = delete;
};

// Needs a held exception, as rethrowing an empty pointer is undefined; both callers pass the
// current one from inside a catch. NubrikError comes first so that its own message is used.
QString reason(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const NubrikError& error) {
        return error.message;
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QStringLiteral("Unbekannter Fehler.");
    }
}

// Failures become text here instead of leaving the function, so connectJob() still gets to Codex
// when Claude Code fails.
QString claudePart()
{
    try {
        Installer::install();
        const QString done = QStringLiteral("Claude Code verbunden.");
        const auto note = Installer::ownStatusLineNote();
        return note ? done + QLatin1Char(' ') + *note : done;
    } catch (...) {
        return QStringLiteral("Claude Code: ") + reason(std::current_exception());
    }
}

QString codexPart()
{
    try {
        Installer::installScripts();
        const CodexInstaller::TrustResult result = CodexInstaller::installHooks(Installer::codexHookCommand());
        // Three trusted hooks out of three count as connected; two of three, or none of none, do
        // not.
        if (result.ours > 0 && result.trusted == result.ours && !result.error)
            return QStringLiteral("Codex verbunden.");
        QString why = result.error.value_or(QStringLiteral("nicht alle Hooks vertrauenswürdig"));
        // The sentence below adds its own full stop, which would otherwise be doubled.
        if (why.endsWith(QLatin1Char('.')))
            why.chop(1);
        return QStringLiteral("Codex eingetragen, aber: ") + why + QStringLiteral(". Starte Codex einmal und tippe /hooks.");
    } catch (...) {
        return QStringLiteral("Codex: ") + reason(std::current_exception());
    }
}

bool v1Connected()
{
    return SetupModel::mentionsV1(Installer::settingsPath()) || SetupModel::mentionsV1(CodexInstaller::home() + QStringLiteral("/hooks.json"));
}
}

const Defaults::Key SetupModel::kDidOfferInstall{"didOfferInstall", Defaults::Type::Bool, false};
const Defaults::Key SetupModel::kTakenOver{"uebernommenVonV1", Defaults::Type::Bool, false};

SetupModel& SetupModel::shared()
{
    // Never deleted, so it is not torn down among the other statics at exit.
    static SetupModel* model = new SetupModel;
    return *model;
}

SetupModel::SetupModel()
{
    readHooks();
}

// Emits nothing itself; recheck() and connectAgents() send changed() afterwards.
void SetupModel::readHooks()
{
    hasClaudeHooks = Installer::isInstalled();
    hasCodexHooks = CodexInstaller::isInstalled();
    hasClaudeSettings = QFileInfo::exists(Installer::settingsPath());
    hasCodexHookFile = QFileInfo::exists(CodexInstaller::hooksPath());
}

void SetupModel::prepareShow(std::optional<Agent> agent)
{
    missingAgent = agent;
    focusAgent = agent;
    // Shows the page at once with the last known `aptGet`; the search reports with a second
    // changed().
    emit changed();
    AgentCheck::shared().refresh(true);
    WaitPool::run(this, [] { return AgentEnv::find(QStringLiteral("apt-get")).has_value(); },
                  [this](bool found) {
                      aptGet = found;
                      emit changed();
                  });
}

void SetupModel::recheck()
{
    AgentCheck::shared().refresh(true);
    readHooks();
    emit changed();
}

void SetupModel::watch()
{
    // Each call moves the end, even when the timer already runs: a second call after 100 seconds
    // keeps the watch going until 280. One call gives about 45 checks, 180 seconds at 4 each.
    until = now().addSecs(kWatchSeconds);
    if (timer)
        return;
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &SetupModel::tick);
    timer->start(kTickMs);
}

void SetupModel::tick()
{
    // Checked before the time is compared, so the last tick still counts.
    recheck();
    if (now() > until)
        stopWatch();
}

void SetupModel::stopWatch()
{
    if (!timer)
        return;
    timer->stop();
    // tick() gets here from the timer's own signal, where deleting it directly would destroy the
    // sender in mid-call. The null pointer lets watch() create a new one.
    timer->deleteLater();
    timer = nullptr;
}

void SetupModel::connectAgents(bool claude, bool codex)
{
    busy = true;
    message.reset();
    emit changed();
    // The job captures just the two flags; members change only in the second function, once the
    // result is there.
    WaitPool::run(this, [claude, codex] { return connectJob(claude, codex); },
                  [this](const QString& result) {
                      busy = false;
                      message = result;
                      readHooks();
                      emit changed();
                  });
}

QString SetupModel::connectJob(bool claude, bool codex)
{
    // Has to be read before the installers run, since they may replace the very entries it looks
    // for.
    const bool hadV1 = v1Connected();
    // Needs its name: an unnamed object would end at once and switch the replacing off before the
    // installers run.
    const ReplaceV1 replacing;
    QStringList parts;
    if (claude)
        parts.append(claudePart());
    if (codex)
        parts.append(codexPart());
    if (hadV1) {
        if (claude || codex)
            Migration::relinkCommand();
        // Looked up again, because connecting only one agent can leave version 1 in the other's
        // file; then the message stays out.
        if (!v1Connected())
            parts.append(QStringLiteral("Version 1 ist getrennt; die alte App kannst du beenden und in den Papierkorb legen."));
    }
    return parts.join(QLatin1Char(' '));
}

bool SetupModel::mentionsV1(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const QString text = QString::fromUtf8(bytes);
    // Invalid UTF-8 decodes to replacement characters, which encode to other bytes, so such a file
    // counts as not mentioning version 1.
    if (text.toUtf8() != bytes)
        return false;
    // JSON may escape slashes: "\/.nubrik\/x" has to match like "/.nubrik/x". The closing slash
    // keeps "/.nubrik2/" out.
    return QString(text).replace(QStringLiteral("\\/"), QStringLiteral("/")).contains(QStringLiteral("/.nubrik/"));
}

void SetupModel::runInTerminal(const QString& command, TerminalControl::Purpose purpose)
{
    // Keeps a command that could not be started in a terminal. A later success clears it only for
    // the same command, so starting another one does not hide it.
    TerminalControl::runWhereSeen(AppHome::home(), command, purpose, [this, command](bool started) {
        if (!started)
            unshown = command;
        else if (unshown == command)
            unshown.reset();
        emit changed();
    });
    // Also for a line the user runs by hand: the watch finds what it installed.
    watch();
}

void SetupModel::openNodeDownload()
{
    DesktopOpener::open(QUrl(kNodeDownload));
    watch();
}

bool SetupModel::offerAtLaunch(bool onDisplay)
{
    // Without a display the flag stays unset, so a later launch can still make the offer.
    if (!onDisplay || Installer::isInstalled() || CodexInstaller::isInstalled()
        || Defaults::shared().boolValue(kDidOfferInstall))
        return false;
    // Set before the assistant opens, so the offer is made once even if the user closes it
    // straight away.
    Defaults::shared().set(kDidOfferInstall, true);
    // After the launch has finished.
    QTimer::singleShot(0, &AppEvents::shared(), [] { emit AppEvents::shared().openSetupAssistant(QString()); });
    return true;
}
