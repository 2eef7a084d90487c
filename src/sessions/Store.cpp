/*
 * Takes the requests that the agents' hooks and status line send, keeps one `AgentSession` per
 * session id and answers each request through its reply callback. `handle` routes by path; a hook
 * event first updates the fields common to all events and then runs the step registered for its
 * name. Model, context and cost lie in separate maps under the same id, since a status report can
 * bring them before the session exists. Views listen to `changed`, which setters emit directly and
 * hook events also trigger through a `Coalescer`. Permission requests are the exception to the
 * immediate answer: their reply goes to the approval queue.
 */
#include "Store.h"
#include "HookFields.h"
#include "agents/CodexInstaller.h"
#include "StatusReport.h"
#include "SummarizeTool.h"
#include "UsageScanner.h"
#include "core/AppEvents.h"
#include "core/AppHome.h"
#include "core/Defaults.h"
#include "core/Text.h"
#include "platform/AppIdentity.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>

using HookFields::text;

namespace {
const Defaults::Key kFavorites{"favorites", Defaults::Type::StringList, QStringList()};
const Defaults::Key kSoundsOn{"soundsOn", Defaults::Type::Bool, true};

// Events whose only effect is a log entry: its title and the key of its detail.
struct LogOnly {
    const char* title;
    const char* detailKey;
};
const QHash<QString, LogOnly>& logOnlyEvents()
{
    static const QHash<QString, LogOnly> table{
        {QStringLiteral("PreCompact"), {"Kontext wird komprimiert", "trigger"}},
        {QStringLiteral("PostCompact"), {"Kontext komprimiert", "trigger"}},
        {QStringLiteral("SubagentStart"), {"Subagent gestartet", "agent_type"}},
        {QStringLiteral("SubagentStop"), {"Subagent fertig", "agent_type"}},
    };
    return table;
}

void postToDesktop(const QString& title, const QString& body, DesktopNotifier::Sound sound)
{
    if (AppIdentity::isApp()) // test programs never reach the user's desktop
        DesktopNotifier::shared().post(title, body, sound);
}
}

// One hook event after the common steps, as the event-specific step sees it.
struct Store::HookEvent {
    // The references point to the arguments of `handleHookEvent` and to the session it found, so
    // an event is valid only during that call and must not be kept.
    const QJsonObject& body;
    const Reply& reply;
    AgentSession& session;
    QString name;
    QString folder;
    bool subagent = false;
    std::optional<QString> tool;
    QJsonObject input;
    bool replied = false; // a permission request answers later

    std::optional<QString> value(const char* key) const { return text(body, QLatin1String(key)); }
    QString toolOrDefault() const { return tool.value_or(QStringLiteral("Tool")); }
};

Store& Store::shared()
{
    static Store* store = new Store; // lives until the process ends
    return *store;
}

Store::Store(QObject* parent)
    : QObject(parent), notifier(postToDesktop), projects(std::make_unique<ProjectServices>())
{
    // Read straight into the fields instead of through the setters, which would write the values
    // back and emit `changed`.
    const Defaults& settings = Defaults::shared();
    favoriteList = settings.stringListValue(kFavorites);
    timeoutSeconds = settings.doubleValue(kApprovalTimeout);
    sounds = settings.boolValue(kSoundsOn);
    connect(this, &Store::changed, this, [this] { ++publishes; });
    connect(&codexScan, &CodexLimitScan::found, this, &Store::setCodexLimits);
    // Approvals are part of what the views show, so every change of the queue is passed on as a
    // change of the store.
    connect(&approvalQueue, &ApprovalQueue::changed, this, &Store::changed);
    connect(&AppEvents::shared(), &AppEvents::userNotice, this,
            [this](const QString& title, const QString& body) { notify(title, body, false); });
    // The store can also be built without an application object; then there is no quit signal on
    // which to hand back open approvals.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &Store::handBackAll);
}

Store::~Store() = default;

void Store::setNotifier(Notifier newNotifier)
{
    notifier = std::move(newNotifier);
}

void Store::setProjectServices(std::unique_ptr<ProjectServices> services)
{
    projects = std::move(services);
}

// A request without a path, or with an unknown one, is treated as a hook event. For a status
// report the values are stored before the line is built, so the answer already shows them.
void Store::handle(const QJsonObject& request, const Reply& reply)
{
    const QString path = text(request, QLatin1String("_path")).value_or(QString());
    if (path.startsWith(QLatin1String("/status"))) {
        handleStatus(request);
        reply(statusLine(request));
    } else if (path.startsWith(QLatin1String("/api"))) {
        projects->api(request, reply);
    } else {
        handleHookEvent(request, reply);
    }
}

// Compares every figure at the precision in which it is shown and emits `changed` only on a
// visible difference. A report that moves the context from 41.2 to 41.9 percent causes no redraw.
void Store::handleStatus(const QJsonObject& json)
{
    const StatusReport report = StatusReport::read(json);
    if (report.limits && !StatusReport::sameWholePercent(*report.limits, claudeLimits)) {
        claudeLimits = *report.limits;
        Q_EMIT changed();
    }
    // The limits above belong to the account, not to a session, so they are taken even from a
    // report without a session id; everything below needs one.
    if (!report.sessionID)
        return;
    const QString& id = *report.sessionID;
    const auto whole = StatusReport::whole;
    // `value` gives 0 for an unknown id, so without the `contains` test a first report of 0
    // percent would look unchanged and never be stored.
    if (report.context && (!contextMap.contains(id) || whole(contextMap.value(id)) != whole(*report.context))) {
        contextMap.insert(id, *report.context);
        Q_EMIT changed();
    }
    if (report.model && (!modelMap.contains(id) || modelMap.value(id) != *report.model)) {
        modelMap.insert(id, *report.model);
        Q_EMIT changed();
    }
    const auto cents = StatusReport::cents;
    // The default of -1 dollar stands for "no cost yet": it becomes -100 cents, so even a first
    // cost of 0 differs and is stored.
    if (report.cost && cents(*report.cost) != cents(costMap.value(id, -1))) {
        costMap.insert(id, *report.cost);
        Q_EMIT changed();
    }
    // Without a folder no session is made, but the figures stored above wait under the id until a
    // hook event creates it.
    if (!sessionMap.contains(id) && report.folder)
        session(id, *report.folder, Agent::claude);
}

// Leaves out each part whose value is unknown. With all but the model known, it reads for example
// "Kontext 42% · 5h 17% · Woche 63% · ⚑ 2 warten".
QString Store::statusLine(const QJsonObject& report) const
{
    const QString id = text(report, QLatin1String("session_id")).value_or(QString());
    const auto percent = [](double value) { return QString::number(StatusReport::whole(value)) + QLatin1Char('%'); };
    QStringList parts;
    if (modelMap.contains(id))
        parts << modelMap.value(id);
    if (contextMap.contains(id))
        parts << QStringLiteral("Kontext ") + percent(contextMap.value(id));
    if (claudeLimits.fiveHour)
        parts << QStringLiteral("5h ") + percent(*claudeLimits.fiveHour);
    if (claudeLimits.sevenDay)
        parts << QStringLiteral("Woche ") + percent(*claudeLimits.sevenDay);
    // The asking session is left out, since its user is already looking at it; only others that
    // wait are worth a hint.
    const auto othersWaiting = std::count_if(sessionMap.begin(), sessionMap.end(), [&](const AgentSession* session) {
        return session->id != id && session->state == SessionState::waiting;
    });
    if (othersWaiting > 0)
        parts << QStringLiteral("⚑ %1 warten").arg(othersWaiting);
    return parts.join(QStringLiteral(" · "));
}

// Finds or creates. A known session keeps its folder and agent, whatever is passed here;
// `handleHookEvent` updates them itself. The store is the parent of a new session, and the
// reference holds until `removeSession`.
AgentSession& Store::session(const QString& id, const QString& cwd, Agent agent)
{
    if (AgentSession* known = sessionMap.value(id))
        return *known;
    auto* made = new AgentSession(id, cwd, agent, this);
    // Inserted before the signal, so that listeners already find the session in the map.
    sessionMap.insert(id, made);
    Q_EMIT changed();
    return *made;
}

void Store::removeSession(const QString& id)
{
    // Taken out of the map first, so listeners of `changed` no longer see the session. An unknown
    // id ends here without a signal.
    AgentSession* session = sessionMap.take(id);
    if (!session)
        return;
    modelMap.remove(id);
    contextMap.remove(id);
    costMap.remove(id);
    session->deleteLater(); // a view may still hold it until the change reaches it
    Q_EMIT changed();
}

void Store::handleHookEvent(const QJsonObject& request, const Reply& reply)
{
    const std::optional<QString> sessionID = text(request, QLatin1String("session_id"));
    // Without an id no session can be found, but the request still gets its empty answer.
    if (!sessionID) {
        reply(QString());
        return;
    }
    const std::optional<QString> cwd = text(request, QLatin1String("cwd"));
    const QString folder = cwd ? *cwd : AppHome::home();
    // Only the exact value "codex" selects Codex; a missing or different value means Claude Code.
    const Agent agent = text(request, QLatin1String("_agent")) == QLatin1String("codex") ? Agent::codex : Agent::claude;
    AgentSession& current = session(*sessionID, folder, agent);
    // A session made by a status report starts as Claude Code, and the hook event has the final
    // say on the agent.
    current.agent = agent;
    HookEvent event{.body = request,
                    .reply = reply,
                    .session = current,
                    .name = text(request, QLatin1String("hook_event_name")).value_or(QStringLiteral("?")),
                    .folder = folder,
                    .subagent = request.contains(QLatin1String("agent_id")),
                    .tool = text(request, QLatin1String("tool_name")),
                    .input = request.value(QLatin1String("tool_input")).toObject()};

    // Codex names its model in the hook events, while the model of Claude Code comes with the
    // status report; both end in the same map.
    if (agent == Agent::codex) {
        const std::optional<QString> name = event.value("model");
        if (name && !name->isEmpty() && modelMap.value(current.id) != *name) {
            modelMap.insert(current.id, *name);
            Q_EMIT changed();
        }
    }
    // Must come before the event's own step, because `stop` asks whether the session has a task.
    if (const auto task = event.value("_task"))
        projects->link(*task, current.id);
    // Also set before the step: `sessionStart` and `stop` hand this path to the scan for Codex
    // limits. An event without the field leaves the earlier path in place.
    if (const auto path = event.value("transcript_path"))
        current.transcriptPath = path;
    if (const auto tty = event.value("_tty"))
        current.tty = tty;
    if (const auto mode = event.value("permission_mode"))
        current.permissionMode = mode;
    // A subagent may work in another folder, which must not replace the folder of the session
    // itself.
    if (!event.subagent)
        current.cwd = folder;

    // An unknown name yields a null member pointer, which counts as false, so the event goes on to
    // the log-only table and then to `otherEvent`.
    if (const EventStep step = eventSteps().value(event.name))
        (this->*step)(event);
    else if (logOnlyEvents().contains(event.name))
        logDetailEvent(event);
    else
        otherEvent(event);

    // Each request is answered once: here with an empty text, or later by the approval queue if
    // the step passed the reply on.
    if (!event.replied)
        reply(QString());
    // Steps change session fields without emitting anything, so both the session and the store are
    // poked after them.
    current.coalescer().poke();
    coalescer().poke();
}

// A new event needs a handler and an entry here; its name must match `hook_event_name` exactly.
const QHash<QString, Store::EventStep>& Store::eventSteps()
{
    static const QHash<QString, EventStep> steps{
        {QStringLiteral("SessionStart"), &Store::sessionStart},
        {QStringLiteral("UserPromptSubmit"), &Store::userPromptSubmit},
        {QStringLiteral("PreToolUse"), &Store::preToolUse},
        {QStringLiteral("PostToolUse"), &Store::postToolUse},
        {QStringLiteral("PostToolUseFailure"), &Store::postToolUseFailure},
        {QStringLiteral("PermissionRequest"), &Store::permissionRequest},
        {QStringLiteral("Notification"), &Store::notification},
        {QStringLiteral("Stop"), &Store::stop},
        {QStringLiteral("StopFailure"), &Store::stopFailure},
        {QStringLiteral("SessionEnd"), &Store::sessionEnd},
    };
    return steps;
}

void Store::sessionStart(HookEvent& event)
{
    AgentSession& session = event.session;
    // An ended session that starts again becomes idle and returns to the open list. Any other
    // state is kept, so a repeated start does not interrupt a working session.
    if (session.state == SessionState::ended)
        session.state = SessionState::idle;
    session.log(event.name, QStringLiteral("Sitzung gestartet"), event.value("source"));
    projects->sessionSeen(session.id, event.folder, session.agent);
    if (session.agent == Agent::codex)
        refreshCodexLimits(session.transcriptPath);
}

void Store::userPromptSubmit(HookEvent& event)
{
    AgentSession& session = event.session;
    session.state = SessionState::working;
    const std::optional<QString> prompt = event.value("prompt");
    session.log(event.name, QStringLiteral("Prompt"), prompt);
    // A missing prompt is stored as an empty text, not as absent. The last message is cleared
    // below because it belongs to the turn before.
    session.lastPrompt = prompt.value_or(QString()).trimmed();
    session.lastMessage.reset();
}

void Store::preToolUse(HookEvent& event)
{
    AgentSession& session = event.session;
    // A subagent's tool call does not change the state, but it is still logged, counted and shown
    // as the current tool.
    if (!event.subagent)
        session.state = SessionState::working;
    std::optional<QString> summary;
    if (event.tool)
        summary = summarizeTool(*event.tool, event.input);
    session.log(event.name, event.toolOrDefault(), summary);
    // `summary` has a value exactly when `event.tool` has one, so it is read only in that case.
    // The result has the form "tool: summary".
    session.currentTool = event.tool ? std::optional(*event.tool + QStringLiteral(": ") + *summary) : std::nullopt;
    ++session.toolCount;
}

void Store::postToolUse(HookEvent& event)
{
    AgentSession& session = event.session;
    // A finished tool means that a question answered in the terminal is over. The session goes on
    // waiting if the queue still holds a request for it, for instance from another tool call.
    if (session.state == SessionState::waiting && !approvalQueue.has(session.id))
        session.state = SessionState::working;
}

void Store::postToolUseFailure(HookEvent& event)
{
    // Leaves the waiting state like a success does, since a failed tool is no longer waiting for
    // the user either.
    postToolUse(event);
    event.session.log(event.name, event.toolOrDefault() + QStringLiteral(" fehlgeschlagen"));
}

void Store::permissionRequest(HookEvent& event)
{
    requestApproval(event.session, event.toolOrDefault(), event.input, event.reply);
    // Stops `handleHookEvent` from sending the empty answer, which would settle the request before
    // the user has decided.
    event.replied = true;
}

void Store::notification(HookEvent& event)
{
    static const QStringList waitingTypes{QStringLiteral("permission_prompt"), QStringLiteral("elicitation_dialog"),
                                          QStringLiteral("agent_needs_input")};
    AgentSession& session = event.session;
    const std::optional<QString> type = event.value("notification_type");
    const std::optional<QString> message = event.value("message");
    // Only these types ask something of the user, so only they set the state to waiting and reach
    // the desktop. Other types, or none, are just logged, apart from the idle prompt.
    const bool waits = type && waitingTypes.contains(*type);
    if (waits)
        session.state = SessionState::waiting;
    else if (type == QLatin1String("idle_prompt"))
        session.state = SessionState::idle;
    session.log(event.name, QStringLiteral("Hinweis"), message);
    if (waits)
        notify(session.folderName() + QStringLiteral(" wartet"), message.value_or(QString()), false);
}

void Store::stop(HookEvent& event)
{
    // The end of a subagent is not the end of the turn, so state, log and notices stay untouched.
    if (event.subagent)
        return;
    AgentSession& session = event.session;
    session.state = SessionState::idle;
    session.currentTool.reset();
    session.lastMessage = event.value("last_assistant_message");
    // Only the log entry is cut to 400 characters; the session keeps the full message, which goes
    // to the task below.
    session.log(event.name, QStringLiteral("Fertig"),
                session.lastMessage ? std::optional(Text::leftCharacters(*session.lastMessage, 400)) : std::nullopt);
    // A session linked to a task reports to the project services instead of showing the plain
    // notice that it has finished.
    if (projects->hasTask(session.id))
        projects->sessionStopped(session.id, session.lastMessage);
    else
        notify(session.folderName() + QStringLiteral(" ist fertig"),
               Text::leftCharacters(session.lastPrompt.value_or(QString()), 120), false);
    projects->refreshGit(session.cwd);
    if (session.agent == Agent::codex)
        refreshCodexLimits(session.transcriptPath);
}

void Store::stopFailure(HookEvent& event)
{
    AgentSession& session = event.session;
    session.state = SessionState::idle;
    const std::optional<QString> error = event.value("error");
    session.log(event.name, QStringLiteral("Fehler"), error);
    notify(session.folderName() + QStringLiteral(": Fehler"), error.value_or(QString()), false);
}

void Store::sessionEnd(HookEvent& event)
{
    AgentSession& session = event.session;
    // The session stays in the map, with its log and figures, and moves from `sortedSessions` to
    // `endedSessions`.
    session.state = SessionState::ended;
    session.currentTool.reset();
    session.log(event.name, QStringLiteral("Sitzung beendet"), event.value("reason"));
    projects->sessionStopped(session.id, session.lastMessage);
    // Nothing of an ended session may stay in the queue, so its open requests are handed back.
    approvalQueue.handBack(session.id);
}

void Store::requestApproval(AgentSession& session, const QString& tool, const QJsonObject& input, const Reply& reply)
{
    // The callback borrows `session` and `tool` by reference. `tool` can be a temporary of the
    // caller, so the callback may be used only while this call is running.
    approvalQueue.hold(session, tool, input, reply, timeoutSeconds, [this, &session, &tool](const QString& summary) {
        notify(session.folderName() + QStringLiteral(": Freigabe nötig"), tool + QStringLiteral(" – ") + summary, true);
        Q_EMIT AppEvents::shared().attention();
    });
}

// Expects a name that is in the table, which `handleHookEvent` has tested; an unknown one would
// give an entry with null pointers.
void Store::logDetailEvent(HookEvent& event)
{
    const LogOnly entry = logOnlyEvents().value(event.name);
    event.session.log(event.name, QString::fromUtf8(entry.title), event.value(entry.detailKey));
}

// Events without a rule still leave a trace under their own name, or "?" when they carry none.
void Store::otherEvent(HookEvent& event)
{
    event.session.log(event.name, event.name);
}

void Store::notify(const QString& title, const QString& body, bool sound)
{
    if (!notifier)
        return;
    using Sound = DesktopNotifier::Sound;
    // Switching sounds off wins over everything, so even an approval request is silent then.
    // Otherwise `sound` chooses the critical sound and its absence the normal one.
    notifier(title, body, !sounds ? Sound::silent : sound ? Sound::critical : Sound::normal);
}

void Store::handBackAll()
{
    approvalQueue.handBackAll();
}

void Store::releaseStoppedSession(const QString& sessionID)
{
    // Done before the session is looked up, so requests are handed back even when the session is
    // unknown or already ended.
    approvalQueue.handBack(sessionID);
    AgentSession* session = sessionMap.value(sessionID);
    if (!session || session->state == SessionState::ended)
        return;
    session->state = SessionState::idle;
    session->currentTool.reset();
    session->coalescer().poke();
    coalescer().poke();
}

void Store::refreshUsage()
{
    QPointer<Store> self(this);
    // A counter instead of a flag, because scans can overlap: with two running, the first to
    // finish leaves it at 1.
    ++usageScans;
    // Scanning happens on a pool thread, which must not touch the store. The results travel by
    // value in a queued call to the application object, and only there, on its thread, is `self`
    // tested and used; if the store is gone, they are dropped.
    QThreadPool::globalInstance()->start([self] {
        const QList<DayUsage> days = UsageScanner::scan(7);
        const std::optional<RateLimits> codex = CodexInstaller::limits();
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, days, codex] {
            if (!self)
                return;
            --self->usageScans;
            self->dayUsage = days;
            Q_EMIT self->changed();
            // Without Codex limits in the result, the known ones stay instead of being cleared.
            if (codex)
                self->setCodexLimits(*codex);
        }, Qt::QueuedConnection);
    });
}

void Store::refreshCodexLimits(const std::optional<QString>& transcript)
{
    codexScan.request(transcript);
}

// Replaces the limits and signals in every case, without the comparison that `handleStatus` makes.
void Store::setLimits(const RateLimits& limits)
{
    claudeLimits = limits;
    Q_EMIT changed();
}

void Store::setCodexLimits(const RateLimits& limits)
{
    codexLimitValues = limits;
    Q_EMIT changed();
}

// Like the two setters below, updates the field, then the saved setting, then signals, so a
// listener sees the new value in both places.
void Store::setFavorites(const QStringList& folders)
{
    favoriteList = folders;
    Defaults::shared().set(kFavorites, folders);
    Q_EMIT changed();
}

void Store::setApprovalTimeout(double seconds)
{
    // Passed to the queue with each new request, so `requestApproval` uses the new value from the
    // next one on.
    timeoutSeconds = seconds;
    Defaults::shared().set(kApprovalTimeout, seconds);
    Q_EMIT changed();
}

void Store::setSoundsOn(bool on)
{
    sounds = on;
    Defaults::shared().set(kSoundsOn, on);
    Q_EMIT changed();
}

QList<AgentSession*> Store::sortedSessions() const
{
    QList<AgentSession*> open;
    for (AgentSession* session : sessionMap)
        if (session->state != SessionState::ended)
            open.append(session);
    return stableOrder(open);
}

QList<AgentSession*> Store::endedSessions() const
{
    QList<AgentSession*> ended;
    for (AgentSession* session : sessionMap)
        if (session->state == SessionState::ended)
            ended.append(session);
    // The latest activity comes first, unlike the open sessions, whose order ignores activity.
    std::sort(ended.begin(), ended.end(),
              [](const AgentSession* a, const AgentSession* b) { return a->lastActivity > b->lastActivity; });
    return ended;
}

int Store::workingCount() const
{
    return int(std::count_if(sessionMap.begin(), sessionMap.end(),
                             [](const AgentSession* session) { return session->state == SessionState::working; }));
}

// Counts open approvals one by one and adds the sessions that wait without any. Example: one
// session with two held requests and another waiting in its terminal give 2 + 1 = 3; without the
// `has` test the first session would be counted again.
int Store::waitingCount() const
{
    const auto waitsAlone = [this](const AgentSession* session) {
        return session->state == SessionState::waiting && !approvalQueue.has(session->id);
    };
    return int(approvals().size()) + int(std::count_if(sessionMap.begin(), sessionMap.end(), waitsAlone));
}

// Waiting sessions first, then the most recently started. Activity plays no part, so rows do not
// jump while agents work.
QList<AgentSession*> Store::stableOrder(QList<AgentSession*> sessions)
{
    std::sort(sessions.begin(), sessions.end(), [](const AgentSession* a, const AgentSession* b) {
        const bool aWaits = a->state == SessionState::waiting;
        const bool bWaits = b->state == SessionState::waiting;
        if (aWaits != bWaits)
            return aWaits;
        // `std::sort` does not keep the order of equal elements, so the id decides between
        // sessions with the same start time.
        if (a->started == b->started)
            return a->id < b->id;
        return a->started > b->started;
    });
    return sessions;
}

// Created on first use and kept, so that all pokes share one instance and their signals can be
// merged.
Coalescer& Store::coalescer()
{
    if (!changeThrottle)
        changeThrottle = std::make_unique<Coalescer>([this] { Q_EMIT changed(); });
    return *changeThrottle;
}
