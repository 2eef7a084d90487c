#include "ShellUpcalls.h"
#include "agents/AgentRun.h"
#include "agents/TerminalControl.h"
#include "agents/views/NewSessionAlert.h"
#include "app/Intents.h"
#include "app/views/IdeaDialog.h"
#include "app/views/SelectionIdeaDialog.h"
#include "funnel/assist/DesignDrafts.h"
#include "notch/InboxActions.h"
#include "platform/Clipboard.h"
#include "platform/DesktopNotifier.h"
#include "platform/DesktopOpener.h"
#include "platform/views/SystemClipboard.h"
#include "preview/PreviewLauncher.h"
#include "preview/views/PreviewWindow.h"
#include "projects/Lessons.h"
#include "projects/ProjectStore.h"
#include "projects/QualityCheck.h"
#include "runs/AgentSuggest.h"
#include "runs/BackgroundRuns.h"
#include "runs/views/RunWindow.h"
#include "sessions/Store.h"
#include "status/DeepLink.h"
#include "ui/DashboardSelection.h"
#include "ui/SidebarItem.h"
#include "ui/FilePanel.h"
#include "ui/views/DesktopFilePanel.h"

#include <QUrl>

namespace {
// Starts with a prompt run headless unless background runs are switched off; the others open
// terminal windows and ask before starting beside a running session.
void fillAgentStarts()
{
    AgentRun::upcalls() = {
        .startInBackground = BackgroundRuns::startIfEnabled,
        .runInNewWindow = TerminalControl::runInNewWindow,
        .focusTerminal = TerminalControl::focus,
        .liveSessions = [] { return Store::shared().sortedSessions(); },
        .ask = NewSessionAlert::ask,
    };
    AgentSuggest::upcalls().limits = [](Agent agent) -> std::optional<RateLimits> {
        return agent == Agent::codex ? Store::shared().codexLimits() : Store::shared().limits();
    };
}

// The task lifecycle tells the user through notifications, looks at live sessions, resumes or
// stops agents as background runs and learns the client's preferences from change requests.
void fillProjectStore()
{
    ProjectStore::Upcalls& upcalls = ProjectStore::shared().upcalls;
    upcalls.notify = [](const QString& title, const QString& body, bool sound) {
        Store::shared().notify(title, body, sound);
    };
    upcalls.session = [](const QString& id) { return Store::shared().sessions().value(id); };
    upcalls.afterHandIn = QualityCheck::afterHandIn;
    upcalls.resumeInBackground = BackgroundRuns::resumeIfEnabled;
    upcalls.stopRun = [](const QUuid& taskID) { return BackgroundRuns::shared().stopTask(taskID); };
    upcalls.learn = [](const QString& feedback, const Project& project) { Lessons::shared().learn(feedback, project); };
    // Accepting a web project's texts step offers design drafts before the design step.
    upcalls.draftsWanted = DesignDrafts::wanted;
    upcalls.generateDrafts = [](const Project& project) { DesignDrafts::shared().generate(project); };
}

// The desktop's own things: the clipboard, the file dialogs, clicked notifications, links of
// the app's own scheme, the run window, the preview window, the dialogs of the intents.
void fillDesktop()
{
    PreviewLauncher::install(PreviewWindow::show);
    Clipboard::upcalls() = {.setText = SystemClipboard::setText, .selection = SystemClipboard::selection};
    FilePanel::upcalls() = {
        .chooseFolder = DesktopFilePanel::chooseFolder,
        .chooseFile = DesktopFilePanel::chooseFile,
        .chooseFiles = DesktopFilePanel::chooseFiles,
    };
    InboxActions::upcalls() = {
        .showRun = [](const BackgroundRuns::RunPtr& run) { RunWindow::show(run); },
        .focusTerminal = TerminalControl::focus,
    };
    Intents::upcalls() = {.askIdea = IdeaDialog::ask, .askRemember = SelectionIdeaDialog::ask};
    // Whatever a notification said, the inbox is where it leads.
    DesktopNotifier::shared().setOnClick([] { DashboardSelection::shared().show(SidebarItem(SidebarItem::Kind::inbox)); });
    // Links of the app's own scheme in its texts open here, not through the desktop.
    DesktopOpener::handleScheme(DeepLink::kScheme, [](const QUrl& link) { DeepLink::open({link.toString()}); });
}
}

void ShellUpcalls::fill()
{
    fillAgentStarts();
    fillProjectStore();
    fillDesktop();
}
