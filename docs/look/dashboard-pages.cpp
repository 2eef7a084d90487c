// Renders docs/look/session-detail.png, new-session.png and templates.png: the page of the
// demo session "snap-claude" with a few events, the new-session sheet and the templates page.
#include "LookApp.h"
#include "app/Brand.h"
#include "app/views/PulseClock.h"
#include "dashboard/TemplateStore.h"
#include "dashboard/views/NewSessionSheet.h"
#include "dashboard/views/SessionDetail.h"
#include "dashboard/views/TemplatesView.h"
#include "sessions/Store.h"

#include <QJsonObject>
#include <cstdio>

namespace {
bool noStart(Agent, const QString&, const AgentRun::Options&)
{
    return false;
}

bool save(QWidget& page, const QSize& size, const QDir& out, const QString& name)
{
    page.resize(size);
    page.show();
    QImage image(page.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Brand::bg);
    page.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const bool ok = image.save(out.filePath(name));
    if (!ok)
        std::fprintf(stderr, "Konnte %s nicht nach %s schreiben.\n", qPrintable(name), qPrintable(out.absolutePath()));
    return ok;
}

AgentSession* demoSession(Store& store)
{
    const QString id = QStringLiteral("snap-claude");
    store.handle({{"_path", "/hook"}, {"session_id", id}, {"hook_event_name", "SessionStart"},
                  {"cwd", "/home/demo/Projects/kalmora-web"}, {"_agent", "claude"}},
                 [](const QString&) {});
    store.handle({{"_path", "/status"}, {"session_id", id}, {"model", QJsonObject{{"display_name", "Opus 5.5"}}},
                  {"context_window", QJsonObject{{"used_percentage", 37}}}},
                 [](const QString&) {});
    AgentSession* session = store.sessions().value(id);
    session->state = SessionState::working;
    session->currentTool = QStringLiteral("Bash: npm run build");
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
