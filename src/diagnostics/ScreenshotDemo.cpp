/*
 * Supplies fixed demonstration data for pictures of the program: sessions, limits and a permission
 * request go into a store, while runs, projects, tasks, a funnel and scan events are returned as
 * values. Store data mostly takes the same path as real hook and status messages; fields the
 * picture depends on are then set directly, after the messages. addSessions() comes before
 * addRequest() and dropRequests(), which put the Claude session back to working. Times derive from
 * the `now` passed in.
 */
#include "ScreenshotDemo.h"
#include "diagnostics/SampleFunnel.h"
#include "projects/FunnelType.h"
#include "funnel/scan/FunnelScanResult.h"
#include "notch/NotchModel.h"
#include "sessions/Store.h"

#include <QDir>

namespace {
const QString kClaudeFolder = QStringLiteral("/home/demo/Projects/kalmora-web");

// Reply callback for events whose answer nobody needs.
void ignore(const QString&) {}

// Called after events that may have changed the state, so the picture goes on showing a working
// session. Without that session it does nothing.
void keepClaudeWorking(Store& store)
{
    if (AgentSession* claude = store.sessions().value(ScreenshotDemo::claudeSession))
        claude->state = SessionState::working;
}

// Starts the session with a hook event, then reports the model for the same id. The returned
// pointer is the store's own entry: the caller changes it in place and must not delete it.
AgentSession* session(Store& store, const QString& id, const QString& cwd, Agent agent, const QString& model,
                      const QJsonObject& context)
{
    store.handle({{"_path", "/hook"}, {"session_id", id}, {"hook_event_name", "SessionStart"}, {"cwd", cwd},
                  {"_agent", rawValue(agent)}},
                 ignore);
    QJsonObject report{{"_path", "/status"}, {"session_id", id}, {"model", QJsonObject{{"display_name", model}}}};
    // An empty context leaves the field out altogether, instead of sending an object without
    // values.
    if (!context.isEmpty())
        report.insert(QStringLiteral("context_window"), context);
    store.handle(report, ignore);
    return store.sessions().value(id);
}

// The reset time is sent as seconds since 1970 in a JSON number, the form used in the status
// message.
QJsonObject window(double used, const QDateTime& reset)
{
    return {{"used_percentage", used}, {"resets_at", double(reset.toSecsSinceEpoch())}};
}
}

void ScreenshotDemo::addSessions(Store& store, const QDateTime& now)
{
    AgentSession* claude = session(store, ScreenshotDemo::claudeSession, kClaudeFolder, Agent::claude,
                                   QStringLiteral("Opus 5.5"), {{"used_percentage", 37}});
    // Set after both messages, so that handling them cannot overwrite these values.
    claude->state = SessionState::working;
    claude->currentTool = QStringLiteral("Bash: npm run build");
    claude->lastActivity = now;
    AgentSession* codex = session(store, ScreenshotDemo::codexSession, QStringLiteral("/home/demo/Projects/yoga-retreat"), Agent::codex,
                                  QStringLiteral("gpt-5.3-codex"), {});
    codex->state = SessionState::idle;
    codex->lastMessage = QStringLiteral("Leadpage fertig, mobil geprüft.");
    codex->lastActivity = now;
}

void ScreenshotDemo::addLimits(Store& store, const QDateTime& now)
{
    // This message carries no session id, only limits: 42 percent with a reset in 7200 seconds
    // (two hours) and 18 percent with one in 400000 seconds (about 4.6 days).
    store.handle({{"_path", "/status"},
                  {"rate_limits", QJsonObject{{"five_hour", window(42, now.addSecs(7200))},
                                              {"seven_day", window(18, now.addSecs(400000))}}}},
                 ignore);
    // Codex limits bypass the messages and are set directly. Only the seven-day values are filled;
    // the others keep their defaults.
    RateLimits codex;
    codex.sevenDay = 7;
    codex.sevenDayReset = now.addSecs(500000);
    codex.updated = now;
    store.setCodexLimits(codex);
}

// Uses the session id and folder of addSessions(), so the request belongs to the session already
// there.
void ScreenshotDemo::addRequest(Store& store)
{
    store.handle({{"_path", "/hook"}, {"session_id", ScreenshotDemo::claudeSession}, {"hook_event_name", "PermissionRequest"},
                  {"cwd", kClaudeFolder}, {"tool_name", "Bash"}, {"tool_input", QJsonObject{{"command", "npm install"}}}},
                 ignore);
    keepClaudeWorking(store);
}

void ScreenshotDemo::dropRequests(Store& store)
{
    // Acts on the whole store, not just on the demonstration request, so the store should hold no
    // requests that are still needed.
    store.handBackAll();
    keepClaudeWorking(store);
}

QList<BackgroundRuns::RunPtr> ScreenshotDemo::runs(const QDateTime& now)
{
    using Step = BackgroundRunStep;
    // The finished run, with text, tool and result steps in the order they are shown. Ids are new
    // on each call, so two calls give different runs.
    auto first = std::make_shared<BackgroundRuns::Run>();
    first->id = QUuid::createUuid();
    first->folder = QStringLiteral("/home/demo/Projects/yoga-retreat");
    first->title = QStringLiteral("Hero-Sektion bauen");
    first->started = now;
    first->logURL = QStringLiteral("/tmp/x.jsonl");
    first->state = BackgroundRuns::State::finished;
    first->sessionID = QStringLiteral("s1");
    first->steps = {
        Step::make(Step::Kind::text, QStringLiteral("Ich lese zuerst BRIEFING.md und die Farben aus brand/tokens.css.")),
        Step::make(Step::Kind::tool, QStringLiteral("Liest BRIEFING.md")),
        Step::make(Step::Kind::tool, QStringLiteral("Ändert index.html")),
        Step::make(Step::Kind::tool, QStringLiteral("Befehl: npx playwright screenshot --viewport-size=390,844 …")),
        Step::make(Step::Kind::result,
                   QStringLiteral("Hero steht: Headline „Zurück zu dir – 5 Tage Yoga am See“, Bild rechts, CTA "
                                  "„Platz sichern“. Mobil bei 390 px geprüft.")),
    };
    // The contrast to the first: another agent, no steps and no session id, and its state stays at
    // the default.
    auto second = std::make_shared<BackgroundRuns::Run>();
    second->id = QUuid::createUuid();
    second->agent = Agent::codex;
    second->folder = QStringLiteral("/home/demo/Projects/praxis-web");
    second->title = QStringLiteral("Kontaktformular anbinden");
    second->started = now;
    second->logURL = QStringLiteral("/tmp/y.jsonl");
    return {first, second};
}

Project ScreenshotDemo::yogaProject()
{
    Project project;
    project.name = QStringLiteral("Yoga Retreat");
    project.path = QStringLiteral("/tmp/yoga");
    project.kind = ProjectKind::funnel;
    return project;
}

// Unlike yogaProject() it sets no kind, so the default applies.
Project ScreenshotDemo::boardProject()
{
    Project project;
    project.name = QStringLiteral("yoga-retreat");
    project.path = QStringLiteral("/tmp/yoga-retreat");
    return project;
}

PipelineTask ScreenshotDemo::editorTask()
{
    PipelineTask task;
    // A new id on each call; it refers to no project made here.
    task.projectID = QUuid::createUuid();
    task.title = QStringLiteral("Kontaktformular bauen");
    task.details = QStringLiteral("Formular mit Name, E-Mail und Nachricht");
    task.stage = Stage::backlog;
    return task;
}

QList<PipelineTask> ScreenshotDemo::boardTasks(Agent standard)
{
    // One id for all four tasks, so they belong to the same board.
    const QUuid project = QUuid::createUuid();
    const auto task = [&](const char* title, const char* details, Stage stage) {
        PipelineTask made;
        made.projectID = project;
        // The titles and details are UTF-8 literals, so fromUtf8 keeps any umlauts intact.
        made.title = QString::fromUtf8(title);
        made.details = QString::fromUtf8(details);
        made.stage = stage;
        return made;
    };
    QList<PipelineTask> tasks{task("Kontaktformular bauen", "Name, E-Mail, Nachricht, Danke-Seite", Stage::ready),
                              task("Hero-Bild erzeugen", "Foto-Stil passend zur Marke", Stage::backlog),
                              task("Checkout anbinden", "Stripe-Testmodus", Stage::backlog),
                              task("Mobile Navigation", "390 px", Stage::backlog)};
    // The indexes rely on the order above: 2 is "Checkout anbinden", 3 is "Mobile Navigation". The
    // first is given the agent that is not the standard one, the second the standard agent and two
    // feedback entries.
    tasks[2].agentOverride = other(standard);
    tasks[3].agent = standard;
    tasks[3].feedback = {QStringLiteral("Menü springt"), QStringLiteral("Menü überdeckt Logo")};
    return tasks;
}

void ScreenshotDemo::openNotch(NotchModel& model)
{
    // Set before expanding, so whatever reacts to the expansion already finds the right height.
    model.notchHeight = 32;
    model.setExpanded(true);
}

void ScreenshotDemo::peekingNotch(NotchModel& model)
{
    // The measurements come first here too; the peek starts only once the model knows its notch.
    model.notchWidth = 200;
    model.notchHeight = 38;
    model.hasNotch = true;
    model.setPeek(true);
}

FunnelConfig ScreenshotDemo::funnel()
{
    // The folder is only a path stored in the configuration; nothing is created on disk.
    return SelfTest::sampleFunnel(QDir::tempPath() + QStringLiteral("/nubrik-snapshot/yoga-retreat-fruehling"),
                                  FunnelType::webinar);
}

QList<QJsonObject> ScreenshotDemo::scanProgress(const FunnelScanResult& result)
{
    QList<QJsonObject> events{{{"step", 3},
                               {"total", 12},
                               {"msg", QStringLiteral("Screenshots Desktop (1440 px)")},
                               {"phase", QStringLiteral("screenshot")}}};
    // Takes at most the first three steps; mid() copes with a shorter list.
    for (const FunnelScanResult::Step& step : result.steps.mid(0, 3)) {
        // A step without a desktop picture has no thumbnail to show and is left out: of three
        // steps with one lacking it, the list has 1 + 2 = 3 events.
        if (!step.atfDesktop)
            continue;
        events.append({{"event", QStringLiteral("step")},
                       {"id", step.id},
                       {"title", step.title},
                       {"kind", step.kind},
                       {"thumb", *step.atfDesktop},
                       {"step", 3},
                       {"total", 12},
                       {"msg", QStringLiteral("Schritt erfasst")}});
    }
    return events;
}
