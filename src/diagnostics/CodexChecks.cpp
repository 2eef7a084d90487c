/*
 * Plays one Codex session through the live store from start to end, then checks how a hooks file
 * is merged and stripped and how rate limits are read. The session steps build on each other:
 * every hook carries the same fresh id, and each check reads the state that earlier hooks left in
 * the shared store. Plain events go through SelfTest::hook, permission requests through `decide`,
 * which also answers them. The other two sections hand literal JSON to CodexInstaller and compare
 * what it returns.
 */
#include "CodexChecks.h"
#include "SelfTest.h"
#include "agents/CodexInstaller.h"
#include "sessions/Store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QUuid>
#include <algorithm>
#include <memory>

namespace {
const QString kFolder = QStringLiteral("/tmp/nbk-selbsttest");
const QString kAppCommand = QStringLiteral("'/Users/x/.nubrik2/nubrik-hook.sh' --agent codex");

// `fields` comes in by value, so the insertions change a copy; a name or session id already among
// the fields is overwritten.
QJsonObject event(const QString& name, const QString& session, QJsonObject fields)
{
    fields.insert(QStringLiteral("hook_event_name"), name);
    fields.insert(QStringLiteral("session_id"), session);
    return fields;
}

// Sets "_path" and "_agent" itself because `decide` hands the request to the store exactly as it
// is built here.
QJsonObject permissionRequest(const QString& session, const QJsonObject& toolInput)
{
    QJsonObject request = event(QStringLiteral("PermissionRequest"), session,
                                {{"turn_id", "t1"}, {"cwd", kFolder}, {"tool_name", "Bash"}, {"tool_input", toolInput}});
    request.insert(QStringLiteral("_path"), QStringLiteral("/hook"));
    request.insert(QStringLiteral("_agent"), QStringLiteral("codex"));
    return request;
}

// Hands a permission request to the store, answers the session's first waiting request with
// `decision`, and gives the text the hook got back. `waiting` tells whether a request and a
// waiting session were there before the answer.
std::optional<QString> decide(const QJsonObject& request, const ApprovalDecision& decision, bool* waiting = nullptr)
{
    // Held by a shared pointer because the callback may outlive this call; a captured reference to
    // a local would dangle if an answer came later.
    auto kept = std::make_shared<std::optional<QString>>();
    Store& store = Store::shared();
    store.handle(request, [kept](const QString& body) { *kept = body; });
    const QString session = request.value(QLatin1String("session_id")).toString();
    const auto& approvals = store.approvals();
    // Takes the first match, so an older request still open for the same session would get the
    // answer instead of the new one.
    const auto pending = std::find_if(approvals.begin(), approvals.end(),
                                      [&](const PendingApproval& approval) { return approval.sessionID == session; });
    if (waiting) {
        // An id the store does not know gives a null pointer and so counts as not waiting.
        const AgentSession* live = store.sessions().value(session);
        *waiting = pending != approvals.end() && live && live->state == SessionState::waiting;
    }
    if (pending != approvals.end()) {
        const auto respond = pending->respond; // the call removes the request it belongs to
        respond(decision);
    }
    // Nothing waits here: an answer is seen only if the callback ran during `handle` or `respond`,
    // otherwise the result stays empty.
    return *kept;
}

// A body that is not JSON, or lacks a level, turns into empty objects on the way down and fails at
// the "behavior" comparison. The text "Nein" must match the reason `hookEvents` denies with.
bool deniedWithReason(const std::optional<QString>& reply)
{
    if (!reply)
        return false;
    const QJsonObject decision = QJsonDocument::fromJson(reply->toUtf8())
                                     .object()
                                     .value(QLatin1String("hookSpecificOutput"))
                                     .toObject()
                                     .value(QLatin1String("decision"))
                                     .toObject();
    return decision.value(QLatin1String("behavior")) == QJsonValue(QStringLiteral("deny"))
           && decision.value(QLatin1String("message")) == QJsonValue(QStringLiteral("Nein"))
           && !decision.contains(QLatin1String("updatedInput")) && !decision.contains(QLatin1String("interrupt"));
}

// Holds a top-level key and an event entry that are not Nubrik's, so merging and stripping can be
// tested against both.
QJsonObject userHooksFile()
{
    const QJsonObject entry{{"matcher", "Bash"},
                            {"hooks", QJsonArray{QJsonObject{{"type", "command"}, {"command", "/usr/local/bin/mein-check.sh"}}}}};
    return {{"description", "meins"}, {"hooks", QJsonObject{{"PreToolUse", QJsonArray{entry}}}}};
}

// A missing key or a value of another type gives an empty list, so callers need not look for
// "hooks" first.
QJsonArray eventList(const QJsonObject& file, const char* name)
{
    return file.value(QLatin1String("hooks")).toObject().value(QLatin1String(name)).toArray();
}

// Presence is tested for every event, the count for "Stop". The user's file has no "Stop" entry,
// so one merge leaves one there, and a second merge that added again would make it two.
// "PreToolUse" could not serve for this, as the user's own entry already stands in it.
bool everyEventOnce(const QJsonObject& file)
{
    const bool allThere = std::all_of(CodexInstaller::events.begin(), CodexInstaller::events.end(),
                                      [&](const CodexInstaller::HookEvent& hook) { return !eventList(file, hook.name).isEmpty(); });
    return allThere && eventList(file, "Stop").size() == 1;
}

// `minutes` is the window's length: 300 is five hours (5 × 60), 10080 a week (7 × 24 × 60).
// `resetsAt` counts seconds since the epoch.
QJsonObject window(double percent, double minutes, double resetsAt)
{
    return {{"used_percent", percent}, {"window_minutes", minutes}, {"resets_at", resetsAt}};
}
}

void CodexChecks::hookEvents()
{
    // A fresh id keeps this session apart from others in the shared store.
    const QString id = QStringLiteral("selbsttest-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    Store& store = Store::shared();
    SelfTest::hook(event(QStringLiteral("SessionStart"), id,
                         {{"cwd", kFolder}, {"model", "gpt-5.3-codex"}, {"permission_mode", "default"},
                          {"source", "startup"}, {"transcript_path", kFolder + QStringLiteral("/keine.jsonl")}}));
    // The QPointer turns null if the store deletes the session, so later checks fail instead of
    // reading freed memory.
    const QPointer<AgentSession> session = store.sessions().value(id);
    const auto stateIs = [&session](SessionState state) { return session && session->state == state; };
    SelfTest::check(session && session->agent == Agent::codex, QStringLiteral("Sitzung als Codex erkannt"));
    SelfTest::check(store.model().value(id) == QLatin1String("gpt-5.3-codex"), QStringLiteral("Modell aus dem Hook übernommen"));

    SelfTest::hook(event(QStringLiteral("UserPromptSubmit"), id, {{"turn_id", "t1"}, {"cwd", kFolder}, {"prompt", "Teste etwas"}}));
    SelfTest::check(stateIs(SessionState::working), QStringLiteral("Prompt → arbeitet"));

    const QJsonObject touch{{"command", "touch datei.txt"}};
    SelfTest::hook(event(QStringLiteral("PreToolUse"), id,
                         {{"turn_id", "t1"}, {"cwd", kFolder}, {"tool_name", "Bash"}, {"tool_use_id", "c1"}, {"tool_input", touch}}));
    // The expected text joins the tool's name and its command: "Bash" and "touch datei.txt" give
    // "Bash: touch datei.txt".
    SelfTest::check(session && session->currentTool == QStringLiteral("Bash: touch datei.txt"),
                    QStringLiteral("PreToolUse zeigt den Befehl"));

    bool waiting = false;
    const std::optional<QString> allowed = decide(
        permissionRequest(id, {{"command", "touch datei.txt"}, {"description", "Datei anlegen"}}), ApprovalDecision::allow(), &waiting);
    SelfTest::check(waiting, QStringLiteral("PermissionRequest → Freigabe in der Notch, Sitzung wartet"));
    // Compared as raw text, so the reply has to be compact JSON, without a space after the colon.
    // The denial below is parsed instead, because it must also show that two keys are absent.
    SelfTest::check(allowed && allowed->contains(QLatin1String(R"("behavior":"allow")"))
                        && allowed->contains(QLatin1String("PermissionRequest")),
                    QStringLiteral("Erlauben → {hookSpecificOutput:{decision:{behavior:allow}}}"));

    // Relies on the first request having left the list when it was answered; otherwise `decide`
    // would find that one again.
    const std::optional<QString> denied =
        decide(permissionRequest(id, {{"command", "rm -rf x"}}), ApprovalDecision::deny(QStringLiteral("Nein")));
    SelfTest::check(deniedWithReason(denied), QStringLiteral("Ablehnen → behavior deny mit Grund, ohne updatedInput/interrupt"));

    SelfTest::hook(event(QStringLiteral("Stop"), id,
                         {{"turn_id", "t1"}, {"cwd", kFolder}, {"stop_hook_active", false},
                          {"last_assistant_message", "Fertig: Datei angelegt."}}));
    // `stateIs` is false for a null session, which keeps the `&&` from reaching `lastMessage`.
    SelfTest::check(stateIs(SessionState::idle) && session->lastMessage == QStringLiteral("Fertig: Datei angelegt."),
                    QStringLiteral("Stop → fertig, letzte Antwort übernommen"));

    SelfTest::hook(event(QStringLiteral("SessionEnd"), id, {{"cwd", kFolder}, {"reason", "other"}}));
    SelfTest::check(stateIs(SessionState::ended), QStringLiteral("SessionEnd → beendet"));
    // The check above expects the ended session to be in the store still, so it is taken out by
    // hand, after the last check that reads it.
    store.removeSession(id);
}

void CodexChecks::hooksFile()
{
    const QJsonObject once = CodexInstaller::merged(userHooksFile(), kAppCommand);
    // Feeds the first result back in, as a second setup on an already prepared file would.
    const QJsonObject twice = CodexInstaller::merged(once, kAppCommand);
    const QJsonArray preToolUse = eventList(twice, "PreToolUse");
    // The user's entry must come first and the merged one after it, which makes two; a doubled
    // merge would make three.
    SelfTest::check(twice.value(QLatin1String("description")) == QJsonValue(QStringLiteral("meins")) && preToolUse.size() == 2
                        && preToolUse.first().toObject().value(QLatin1String("matcher")) == QJsonValue(QStringLiteral("Bash")),
                    QStringLiteral("eigene Einträge des Nutzers bleiben erhalten, NUBRIK wird angehängt"));
    SelfTest::check(everyEventOnce(twice), QStringLiteral("zweimal einrichten legt nichts doppelt an"));

    // The user's file has no "PermissionRequest", so the first entry is the merged one.
    const QJsonObject permissionHook = eventList(twice, "PermissionRequest")
                                           .first()
                                           .toObject()
                                           .value(QLatin1String("hooks"))
                                           .toArray()
                                           .first()
                                           .toObject();
    const QJsonValue timeout = permissionHook.value(QLatin1String("timeout"));
    // QJsonValue has one number type, so `isDouble` rules out a string such as "600", and
    // `toInteger` yields 600 only for a whole number.
    SelfTest::check(timeout.isDouble() && timeout.toDouble() == 600 && timeout.toInteger() == 600
                        && permissionHook.value(QLatin1String("command")) == QJsonValue(kAppCommand),
                    QStringLiteral("PermissionRequest wartet bis 600 s"));

    const QJsonObject stripped = CodexInstaller::stripped(twice);
    // Events left without entries must lose their key altogether: an empty "Stop" list would still
    // show up in `keys()` and fail this.
    SelfTest::check(stripped.value(QLatin1String("hooks")).toObject().keys() == QStringList{QStringLiteral("PreToolUse")}
                        && stripped.value(QLatin1String("description")) == QJsonValue(QStringLiteral("meins")),
                    QStringLiteral("Entfernen lässt nur die Einträge des Nutzers zurück"));
}

void CodexChecks::limits()
{
    const std::optional<RateLimits> both =
        CodexInstaller::parseLimits({{"primary", window(12.5, 300, 1800000000)}, {"secondary", window(40, 10080, 1800500000)}});
    SelfTest::check(both && both->fiveHour == 12.5 && both->sevenDay == 40.0
                        && both->sevenDayReset == QDateTime::fromSecsSinceEpoch(1800500000, Qt::UTC),
                    QStringLiteral("5 Stunden und Woche erkannt"));
    // The week stands under "primary" here and must still be read as `sevenDay`: the window's
    // length decides, not the key. The null "secondary" must leave `fiveHour` empty.
    const std::optional<RateLimits> weekly =
        CodexInstaller::parseLimits({{"primary", window(1, 10080, 1795417250)}, {"secondary", QJsonValue::Null}});
    SelfTest::check(weekly && weekly->sevenDay == 1.0 && !weekly->fiveHour,
                    QStringLiteral("nur Wochen-Limit (Abo ohne 5-Stunden-Fenster)"));
}
