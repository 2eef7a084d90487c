#include "AppDelegate.h"
#include "ui/Brand.h"
#include "app/DesktopEntry.h"
#include "app/QuitGuard.h"
#include "status/StatusController.h"
#include "widget/VoiceBridge.h"
#include "agents/AgentCheck.h"
#include "agents/AgentEnv.h"
#include "runs/BackgroundRuns.h"
#include "app/views/AppActions.h"
#include "app/views/AppShortcuts.h"
#include "app/views/DictationAlert.h"
#include "app/views/PushToTalk.h"
#include "app/views/ShellUpcalls.h"
#include "app/views/StatusPopup.h"
#include "app/views/TrayMenu.h"
#include "core/AppEvents.h"
#include "core/AppHome.h"
#include "core/Defaults.h"
#include "projects/FrameworkStore.h"
#include "projects/PremiumStore.h"
#include "funnel/assist/DesignDrafts.h"
#include "projects/FunnelScanEngine.h"
#include "funnelscan/FunnelScanRun.h"
#include "maker/FeedStore.h"
#include "maker/LiveEvents.h"
#include "notch/NotchController.h"
#include "notch/views/NotchPanel.h"
#include "projects/QualityCheck.h"
#include "projects/QualityCheckGate.h"
#include "agents/Installer.h"
#include "sessions/SetupModel.h"
#include "sessions/views/SetupAssistant.h"
#include "core/NubrikError.h"
#include "platform/DisplayPlatform.h"
#include "platform/ProcessGroup.h"
#include "platform/views/TrayIcon.h"
#include "sessions/Store.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QtConcurrent>
#include <algorithm>
#include <cstdio>

namespace {
// Where the command-line tool finds the funnel scan engine; written at every launch.
const Defaults::Key kScanEngine{"qaEngine", Defaults::Type::String, QString()};

bool hasDisplay()
{
    return !DisplayPlatform::isHeadless(QGuiApplication::platformName().toUtf8());
}

// Every way into the main window and the app's menus ends in AppActions.
void wireWindows(AppDelegate* delegate)
{
    QObject::connect(&AppEvents::shared(), &AppEvents::openDashboard, delegate,
                     [](const QString& sessionID) { AppActions::openDashboard(sessionID); });
    QObject::connect(&AppEvents::shared(), &AppEvents::openNewProject, delegate, [] { AppActions::newProject(); });
    QObject::connect(&AppEvents::shared(), &AppEvents::openNewSession, delegate, [] { AppActions::newSessionPrompt(); });
    QObject::connect(&AppEvents::shared(), &AppEvents::openSetupAssistant, delegate,
                     [](const QString& agent) { SetupAssistant::show(fromRaw<Agent>(agent)); });
    AppActions::onQuit() = [delegate] { delegate->requestQuit(); };
    new AppShortcuts(delegate);
}

const QString kNoTrayLine = QStringLiteral(
    "NUBRIK: Kein Infobereich für Symbole in der Leiste gefunden – NUBRIK läuft ohne Symbol weiter. "
    "Ein erneuter Start von „nubrik“ öffnet das Fenster „NUBRIK“.");
const QString kNoTrayTitle = QStringLiteral("NUBRIK läuft ohne Symbol in der Leiste");
const QString kNoTrayBody = QStringLiteral(
    "Kein Infobereich für Symbole gefunden; das Symbol erscheint, sobald einer da ist. "
    "Ein erneuter Start von „nubrik“ öffnet das Fenster „NUBRIK“.");
}

// An alert on a desktop; without a display the same words go to standard error.
void AppDelegate::reportStartFailure(const QString& error)
{
    const QString message = QStringLiteral("NUBRIK konnte Port %1 nicht öffnen").arg(HookServer::port());
    const QString detail = QStringLiteral("Läuft NUBRIK schon? ") + error;
    if (hasDisplay()) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("NUBRIK"), message);
        box.setInformativeText(detail);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    } else {
        std::fprintf(stderr, "%s\n%s\n", qUtf8Printable(message), qUtf8Printable(detail));
    }
}

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent)
    , server(HookServer::port())
    , feed(WidgetFeed::live)
{
    // The login shell may take seconds; its answer should be there before the first agent start.
    AgentEnv::probeInBackground();
    // A signal cannot ask: it skips the question and quits.
    connect(&signalsOfUnix, &UnixSignals::quitRequested, this, &AppDelegate::quitNow);
    // Checks and reviews still running on worker threads stop their helpers instead of holding
    // the exit up to their time limits.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            [] { ProcessGroup::abandonWaits(true); });
}

AppDelegate::~AppDelegate() = default;

std::optional<QString> AppDelegate::listen()
{
    Store::shared();
    AppHome::ensureSupportDir();
    // The hook token must exist before any agent script can call in.
    AppHome::token();
    server.setOnHook([](const QJsonObject& request, const HookServer::Reply& reply) {
        Store::shared().handle(request, reply);
    });
    try {
        server.start();
        return std::nullopt;
    } catch (const NubrikError& error) {
        return error.message;
    }
}

void AppDelegate::applicationDidFinishLaunching()
{
    ShellUpcalls::fill();
    DesignDrafts::shared().lookForClaude();
    wireWindows(this);
    DesktopEntry::installForLauncher();
    // Past runs come back into the run list; those the last quit interrupted give back their tasks.
    BackgroundRuns::shared().prune(30);
    BackgroundRuns::shared().restore(BackgroundRuns::kKeptRuns);
    // A check ran on this process's threads only; one still marked running was cut off by a quit.
    QualityCheckGate::closeInterrupted();
    startNotch();
    startDictation();
    QualityCheck::publishScript();
    Defaults::shared().set(kScanEngine, FunnelScanEngine::dir());
    setupStatusItem();
    AgentCheck::shared().refresh(false);
    // File work on the agents' settings; never on the main thread.
    (void)QtConcurrent::run(Installer::updateIfInstalled);
    // Headless, the offer waits for a start on a desktop.
    SetupModel::offerAtLaunch(hasDisplay());
    startUsageRefresh();
    // The maker's channel: its live events first, then its news feed and the template catalogue;
    // last the framework's offer.
    LiveEvents::shared().start();
    FeedStore::shared().start();
    PremiumStore::shared().refresh();
    FrameworkStore::shared().checkRemote();
}

// The pill at the top of the screen; without a display there is nothing to place it on.
void AppDelegate::startNotch()
{
    if (!hasDisplay())
        return;
    notch = std::make_unique<NotchController>(Store::shared(), [](Store& store, NotchModel& model) {
        return std::make_unique<NotchPanel>(store, model);
    });
    connect(&AppEvents::shared(), &AppEvents::toggleNotch, notch.get(), &NotchController::toggle);
}

// The hotkey and the microphone alert need a display; the buttons work wherever they are shown.
void AppDelegate::startDictation()
{
    if (!hasDisplay())
        return;
    DictationAlert::install();
    PushToTalk::install();
}

void AppDelegate::startUsageRefresh()
{
    constexpr int kUsageRefreshMs = 600 * 1000;
    Store::shared().refreshUsage();
    connect(&usageTimer, &QTimer::timeout, &Store::shared(), &Store::refreshUsage);
    usageTimer.start(kUsageRefreshMs);
}

void AppDelegate::setupStatusItem()
{
    auto* menu = new TrayMenu(Store::shared());
    statusMenu.reset(menu);
    tray = new TrayIcon(statusMenu.get(), this);
    auto* panel = new StatusPopup(Store::shared(), [this] { return tray->anchor(); }, this);
    connect(tray, &TrayIcon::leftClicked, panel, &StatusPopup::toggle);
    connect(menu, &TrayMenu::statusRequested, panel, &StatusPopup::showAtCursor);
    connect(tray, &TrayIcon::hostMissing, this, &AppDelegate::reportNoTray);
    VoiceBridge::shared().start();
    smart = new StatusController(StatusFacts::live, &feed, &launcher, this);
    connect(smart, &StatusController::applied, tray, [this](const StatusFacts& facts) {
        tray->setIcon(StatusController::icon(facts));
        tray->setToolTip(facts.toolTip());
    });
    smart->start();
    // Without a display there is no tray to wait for; start-up has said so already.
    if (hasDisplay())
        tray->start();
}

// Said once: the app is still there, and a second start brings its window.
void AppDelegate::reportNoTray()
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(kNoTrayLine));
    Store::shared().notify(kNoTrayTitle, kNoTrayBody, false);
}

void AppDelegate::requestQuit()
{
    if (hasDisplay() && !userConfirmsQuit())
        return;
    quitNow();
}

bool AppDelegate::userConfirmsQuit() const
{
    const QList<BackgroundRuns::RunPtr> active = BackgroundRuns::shared().active();
    const auto withTask = std::count_if(active.begin(), active.end(), [](const auto& run) { return run->taskID.has_value(); });
    const auto question = QuitGuard::question(int(active.size()), int(withTask));
    if (!question)
        return true;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("NUBRIK"), question->message);
    box.setInformativeText(question->detail);
    box.setTextFormat(Qt::PlainText);
    QPushButton* keep = box.addButton(question->keepButton, QMessageBox::RejectRole);
    QPushButton* quit = box.addButton(question->quitButton, QMessageBox::AcceptRole);
    box.setDefaultButton(keep);
    box.exec();
    return box.clickedButton() == quit;
}

void AppDelegate::quitNow()
{
    // No agent keeps working after Nubrik has said it stops.
    BackgroundRuns::shared().stopForQuit();
    FunnelScanRun::shared().stopForQuit();
    // quit() closes the windows (they keep their places) and ends the main loop; it does nothing
    // before that loop runs, so exit() ends the loop of an alert shown then, and a window that
    // keeps itself open.
    QCoreApplication::quit();
    QCoreApplication::exit(0);
}
