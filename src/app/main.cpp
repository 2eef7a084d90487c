#include "agents/AgentRun.h"
#include "agents/BackgroundRuns.h"
#include "agents/TerminalControl.h"
#include "agents/views/NewSessionAlert.h"
#include "core/AppEvents.h"
#include "core/AppHome.h"
#include "core/NubrikError.h"
#include "platform/AppIdentity.h"
#include "platform/views/SystemClipboard.h"
#include "projects/ProjectStore.h"
#include "sessions/HookServer.h"
#include "sessions/Store.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace {
// Without any display the app still serves its agents, just with nothing on screen.
void runHeadlessWithoutDisplay()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

bool hasDisplay()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Starts with a prompt run headless unless background runs are switched off; the others
// open terminal windows and ask before starting beside a running session.
void wireAgentStarts()
{
    AgentRun::Links& links = AgentRun::links();
    links.startInBackground = BackgroundRuns::startIfEnabled;
    links.runInNewWindow = TerminalControl::runInNewWindow;
    links.focusTerminal = TerminalControl::focus;
    NewSessionAlert::install();
}

// The task lifecycle tells the user through notifications, hands feedback over the clipboard,
// and resumes or stops agents as background runs.
void wireTaskLifecycle()
{
    Clipboard::install(std::make_unique<SystemClipboard>());
    ProjectStore::shared().links.notify = [](const QString& title, const QString& body, bool) {
        emit AppEvents::shared().userNotice(title, body);
    };
    ProjectStore& store = ProjectStore::shared();
    store.links.resumeInBackground = BackgroundRuns::resumeIfEnabled;
    store.links.stopRun = [](const QUuid& taskID) { return BackgroundRuns::shared().stopTask(taskID); };
}

// Past runs come back into the run list; agents still working when Nubrik quits are stopped.
void restoreRuns(QApplication& app)
{
    BackgroundRuns& runs = BackgroundRuns::shared();
    runs.prune(30);
    runs.restore(BackgroundRuns::kKeptRuns);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &runs, [&runs] { runs.stopForQuit(); });
}

void reportStartFailure(quint16 port, const QString& error)
{
    const QString message = QStringLiteral("NUBRIK konnte Port %1 nicht öffnen").arg(port);
    const QString detail = QStringLiteral("Läuft NUBRIK schon? ") + error;
    if (hasDisplay()) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("NUBRIK"), message);
        box.setInformativeText(detail);
        box.exec();
    } else {
        std::fprintf(stderr, "%s\n%s\n", qUtf8Printable(message), qUtf8Printable(detail));
    }
}
}

int main(int argc, char** argv)
{
    runHeadlessWithoutDisplay();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("nubrik"));
    QApplication::setOrganizationName(QStringLiteral("nubrik2"));
    QApplication::setQuitOnLastWindowClosed(false);
    AppIdentity::markAsApp();

    Store::shared();
    // The hook token must exist before any agent script can call in.
    AppHome::token();
    wireAgentStarts();
    wireTaskLifecycle();
    // Declared here so that quitting flushes the replies already handed to it.
    HookServer server(HookServer::port());
    server.setOnHook([](const QJsonObject& request, const HookServer::Reply& reply) {
        Store::shared().handle(request, reply);
    });
    try {
        server.start();
    } catch (const NubrikError& error) {
        reportStartFailure(HookServer::port(), error.message);
        return 1;
    }
    restoreRuns(app);
    return app.exec();
}
