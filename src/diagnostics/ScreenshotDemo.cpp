#include "ScreenshotDemo.h"
#include "sessions/Store.h"

#include <QJsonObject>

namespace {
const QString kClaude = QStringLiteral("snap-claude");
const QString kCodex = QStringLiteral("snap-codex");
const QString kClaudeFolder = QStringLiteral("/home/demo/Projects/kalmora-web");

void ignore(const QString&) {}

AgentSession* session(Store& store, const QString& id, const QString& cwd, Agent agent, const QString& model,
                      const QJsonObject& context)
{
    store.handle({{"_path", "/hook"}, {"session_id", id}, {"hook_event_name", "SessionStart"}, {"cwd", cwd},
                  {"_agent", rawValue(agent)}},
                 ignore);
    QJsonObject report{{"_path", "/status"}, {"session_id", id}, {"model", QJsonObject{{"display_name", model}}}};
    if (!context.isEmpty())
        report.insert(QStringLiteral("context_window"), context);
    store.handle(report, ignore);
    return store.sessions().value(id);
}

QJsonObject window(double used, const QDateTime& reset)
{
    return {{"used_percentage", used}, {"resets_at", double(reset.toSecsSinceEpoch())}};
}
}

void ScreenshotDemo::addSessions(Store& store, const QDateTime& now)
{
    AgentSession* claude = session(store, kClaude, kClaudeFolder, Agent::claude,
                                   QStringLiteral("Opus 5.5"), {{"used_percentage", 37}});
    claude->state = SessionState::working;
    claude->currentTool = QStringLiteral("Bash: npm run build");
    claude->lastActivity = now;
    AgentSession* codex = session(store, kCodex, QStringLiteral("/home/demo/Projects/yoga-retreat"), Agent::codex,
                                  QStringLiteral("gpt-5.3-codex"), {});
    codex->state = SessionState::idle;
    codex->lastMessage = QStringLiteral("Leadpage fertig, mobil geprüft.");
    codex->lastActivity = now;
}

void ScreenshotDemo::addLimits(Store& store, const QDateTime& now)
{
    store.handle({{"_path", "/status"},
                  {"rate_limits", QJsonObject{{"five_hour", window(42, now.addSecs(7200))},
                                              {"seven_day", window(18, now.addSecs(400000))}}}},
                 ignore);
    RateLimits codex;
    codex.sevenDay = 7;
    codex.sevenDayReset = now.addSecs(500000);
    codex.updated = now;
    store.setCodexLimits(codex);
}

void ScreenshotDemo::addRequest(Store& store)
{
    store.handle({{"_path", "/hook"}, {"session_id", kClaude}, {"hook_event_name", "PermissionRequest"},
                  {"cwd", kClaudeFolder}, {"tool_name", "Bash"}, {"tool_input", QJsonObject{{"command", "npm install"}}}},
                 ignore);
    if (AgentSession* claude = store.sessions().value(kClaude))
        claude->state = SessionState::working;
}
