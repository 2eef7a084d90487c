// Renders docs/look/session-detail.png, new-session.png and templates.png: the page of the
// demo session "snap-claude" with a few events, the new-session sheet and the templates page.
#include "LookApp.h"
#include "ui/Brand.h"
#include "ui/views/PulseClock.h"
#include "dashboard/TemplateStore.h"
#include "dashboard/views/NewSessionSheet.h"
#include "dashboard/views/SessionDetail.h"
#include "dashboard/views/TemplatesView.h"
#include "diagnostics/ScreenshotDemo.h"
#include "sessions/Store.h"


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
    ok = save(templates, {900, 600}, out, QStringLiteral("templates.png")) && ok;
    return ok ? 0 : 1;
}
