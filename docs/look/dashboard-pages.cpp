// Renders docs/look/session-detail.png, new-session.png, new-session-background.png,
// run-notice.png and templates.png: the page of the demo session "snap-claude" with a few
// events, the new-session sheet empty and with a prompt that goes to the background, the main
// window's line for a run from that sheet that failed, and the templates page.
#include "LookApp.h"
#include "ui/Brand.h"
#include "ui/views/PulseClock.h"
#include "dashboard/TemplateStore.h"
#include "dashboard/RunFailureNotice.h"
#include "dashboard/views/NewSessionSheet.h"
#include "dashboard/views/PromptEditor.h"
#include "dashboard/views/RunNoticeBar.h"
#include "dashboard/views/SessionDetail.h"
#include "dashboard/views/TemplatesView.h"
#include "diagnostics/ScreenshotDemo.h"
#include "sessions/Store.h"
#include "agents/AgentStreamParser.h"


namespace {
bool noStart(Agent, const QString&, const AgentRun::Options&)
{
    return false;
}

bool save(QWidget& page, const QSize& size, const QDir& out, const QString& name)
{
    page.resize(size);
    return LookApp::save(page, out, name, Brand::bg);
}

// The demo's working Claude session with its prompt and a few events.
AgentSession* demoSession(Store& store)
{
    ScreenshotDemo::addSessions(store);
    AgentSession* session = store.sessions().value(QStringLiteral("snap-claude"));
    session->lastPrompt = QStringLiteral("Baue die Leadpage und prüfe sie mobil.");
    session->log(QStringLiteral("UserPromptSubmit"), QStringLiteral("Prompt"), *session->lastPrompt);
    session->log(QStringLiteral("PreToolUse"), QStringLiteral("Read"), QStringLiteral("src/pages/index.html"));
    session->log(QStringLiteral("PreToolUse"), QStringLiteral("Bash"), QStringLiteral("npm run build"));
    session->log(QStringLiteral("Notification"), QStringLiteral("Hinweis"));
    return session;
}

// A made-up run from the sheet that failed at once because the agent was not logged in.
BackgroundRuns::RunPtr failedRun()
{
    auto run = std::make_shared<BackgroundRuns::Run>();
    run->id = QUuid::createUuid();
    run->folder = QStringLiteral("/home/demo/Projects/kalmora-web");
    run->title = QStringLiteral("Baue die Leadpage");
    run->state = BackgroundRuns::State::failed;
    run->steps.append(BackgroundRunStep::make(
        BackgroundRunStep::Kind::error, AgentStreamParser::friendlyError(QStringLiteral("Invalid API key · Please run /login"))));
    return run;
}
}

int main(int argc, char** argv)
{
    const LookApp look(argc, argv);
    const QDir& out = look.out();
    PulseClock::setAnimated(false);

    Store store;
    store.setNotifier([](const QString&, const QString&, DesktopNotifier::Sound) {});
    store.setFavorites({QStringLiteral("/home/demo/Projects/kalmora-web"), QStringLiteral("/home/demo/Projects/yoga-retreat")});
    AgentSession* session = demoSession(store);

    SessionDetail detail(*session, store);
    NewSessionSheet sheet(store, &noStart);
    TemplatesView templates(TemplateStore::shared(), store, &noStart);
    bool ok = save(detail, {900, 700}, out, QStringLiteral("session-detail.png"));
    ok = save(sheet, {540, sheet.sizeHint().height()}, out, QStringLiteral("new-session.png")) && ok;
    NewSessionSheet prompted(store, &noStart);
    prompted.promptEditor()->setText(QStringLiteral("Baue die Leadpage und prüfe sie mobil."));
    ok = save(prompted, {540, prompted.sizeHint().height()}, out, QStringLiteral("new-session-background.png")) && ok;
    const BackgroundRuns::RunPtr run = failedRun();
    BackgroundRuns::shared().showForSnapshot(run);
    RunFailureNotice failure;
    failure.follow(run);
    RunNoticeBar notice(failure);
    ok = save(notice, {1000, notice.sizeHint().height()}, out, QStringLiteral("run-notice.png")) && ok;
    BackgroundRuns::shared().removeForSnapshot(run);
    ok = save(templates, {900, 600}, out, QStringLiteral("templates.png")) && ok;
    return ok ? 0 : 1;
}
