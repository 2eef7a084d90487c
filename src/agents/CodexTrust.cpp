/*
 * Runs one conversation with a Codex child process to get Nubrik's hooks trusted. After the
 * handshake it asks for the hook list, filters it down to Nubrik's entries and sends back, in one
 * write, the hashes Codex reported for those not yet trusted. The requests depend on each other
 * and run strictly in order; a failure before the list arrives ends the run with zero counts and a
 * message. With three requests at most, the default timeout allows about 75 seconds of waiting for
 * answers.
 */
#include "CodexTrust.h"
#include "CodexInstaller.h"
#include "Installer.h"
#include "JSONRPCProcess.h"
#include "agents/AgentEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QSet>

namespace {
const QString kTrusted = QStringLiteral("trusted");

QString appVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("dev") : version;
}

// "PreToolUse" and Codex's "pre_tool_use" both become "pretooluse".
QString eventToken(QString name)
{
    return name.remove(QLatin1Char('_')).toLower();
}

QSet<QString> appEventTokens()
{
    QSet<QString> tokens;
    for (const CodexInstaller::HookEvent& event : CodexInstaller::events)
        tokens.insert(eventToken(QString::fromLatin1(event.name)));
    return tokens;
}

// The hook's event: its "eventName", else the part of its key "<file>:<event>:<group>:<entry>".
QString eventOf(const QJsonObject& hook)
{
    const QJsonValue name = hook.value("eventName");
    if (name.isString())
        return name.toString();
    // Parts are counted from the end because the file path may contain colons itself.
    // "/a:b/hooks.json:pre_tool_use:0:1" splits into five parts, and the third from the end is
    // pre_tool_use. Fewer than four parts, or a group or entry that is no number, gives an empty
    // name, which matches no event.
    const QStringList parts = hook.value("key").toString().split(QLatin1Char(':'));
    bool group = false;
    bool entry = false;
    if (parts.size() < 4)
        return {};
    parts.at(parts.size() - 2).toUInt(&group);
    parts.at(parts.size() - 1).toUInt(&entry);
    return group && entry ? parts.at(parts.size() - 3) : QString();
}

QList<QJsonObject> listedHooks(const QJsonObject& list)
{
    // Flattens the hooks of all listed items into one list. A reply of another shape gives an
    // empty list, which trustListed() reports as hooks not found.
    QList<QJsonObject> hooks;
    for (const QJsonValue item : list.value("data").toArray()) {
        for (const QJsonValue hook : item.toObject().value("hooks").toArray()) {
            if (hook.isObject())
                hooks.append(hook.toObject());
        }
    }
    return hooks;
}

// Only what Nubrik itself wrote: a user hook of one of Nubrik's events running exactly its
// command. A user's own hook that merely points into ~/.nubrik2 is never trusted for them.
QList<QJsonObject> appHooks(const QList<QJsonObject>& hooks, const QString& command)
{
    const QSet<QString> events = appEventTokens();
    QList<QJsonObject> ours;
    for (const QJsonObject& hook : hooks) {
        if (hook.value("command") == command && hook.value("source") == QStringLiteral("user")
            && events.contains(eventToken(eventOf(hook))))
            ours.append(hook);
    }
    return ours;
}

QJsonObject initializeParams()
{
    return {{"clientInfo", QJsonObject{{"name", "nubrik"}, {"title", "NUBRIK"}, {"version", appVersion()}}}};
}

QJsonObject batchWriteParams(const QJsonObject& trustMap)
{
    // One edit carries the whole map, so a single request stores the trust of all pending hooks.
    const QJsonObject edit{{"keyPath", "hooks.state"}, {"mergeStrategy", "upsert"}, {"value", trustMap}};
    return {{"edits", QJsonArray{edit}}, {"reloadUserConfig", true}};
}

CodexTrust::TrustResult failure(const QString& error)
{
    return {0, 0, error};
}

CodexTrust::TrustResult trustListed(JSONRPCProcess& codex, const QJsonObject& list, const QString& command,
                                        double timeoutSeconds)
{
    const QList<QJsonObject> ours = appHooks(listedHooks(list), command);
    qint64 alreadyTrusted = 0;
    QJsonObject trustMap;
    for (const QJsonObject& hook : ours) {
        const QString status = hook.value("trustStatus").toString();
        const QJsonValue key = hook.value("key");
        const QJsonValue hash = hook.value("currentHash");
        // Managed hooks count as trusted and need no write. A hook without a textual key or hash
        // cannot be written, so it shows only as a trusted count below the number found.
        if (status == kTrusted || status == QStringLiteral("managed"))
            ++alreadyTrusted;
        else if (key.isString() && hash.isString())
            trustMap.insert(key.toString(), QJsonObject{{"trusted_hash", hash}});
    }
    // With 11 hooks found and 8 trusted, this starts at 11 and 8. A successful write of the other
    // 3 raises the second number to 11; a failed one leaves it at 8 and sets the error.
    CodexTrust::TrustResult result{qint64(ours.size()), alreadyTrusted, std::nullopt};
    if (!trustMap.isEmpty()) {
        const auto written = codex.call(3, "config/batchWrite", batchWriteParams(trustMap), timeoutSeconds);
        // An answer alone is not enough, its status must be "ok". If the client has no error text
        // of its own, the general message is used.
        if (written && written->toObject().value("status") == QStringLiteral("ok"))
            result.trusted += trustMap.size();
        else
            result.error = codex.lastError().value_or(QStringLiteral("Codex hat das Vertrauen nicht gespeichert."));
    }
    // This cannot hide a write error: without hooks the map is empty and nothing was sent.
    if (ours.isEmpty())
        result.error = QStringLiteral("Codex findet die NUBRIK-Hooks nicht.");
    return result;
}
}

CodexTrust::TrustResult CodexTrust::trust(const std::optional<QString>& codexPath, double timeoutSeconds,
                                                  const std::optional<QString>& command)
{
    const std::optional<QString> executable = codexPath ? codexPath : AgentEnv::find(QStringLiteral("codex"));
    if (!executable)
        return failure(QStringLiteral("Codex ist nicht installiert."));
    QProcessEnvironment environment = AgentEnv::toolEnvironment();
    // The child must use the same folder the installer writes to, or it could list the hooks of a
    // different hooks.json.
    environment.insert(QStringLiteral("CODEX_HOME"), CodexInstaller::home());
    JSONRPCProcess codex(*executable, {QStringLiteral("app-server")}, environment);
    if (!codex.start())
        return failure(QStringLiteral("Codex ließ sich nicht starten."));
    // Every return below ends the child through the client's destructor.
    if (!codex.call(1, "initialize", initializeParams(), timeoutSeconds))
        return failure(QStringLiteral("Codex antwortet nicht."));
    // Sent only after initialize was answered and before the first real request, as the handshake
    // requires.
    codex.notify("initialized");
    const auto list = codex.call(2, "hooks/list", {{"cwds", QJsonArray{QDir::homePath()}}}, timeoutSeconds);
    if (!list || !list->isObject())
        return failure(QStringLiteral("Codex hat keine Hook-Liste geliefert."));
    // The command has to equal the one in the hook file, since appHooks() compares it exactly;
    // installHooks() therefore passes the command it has just written.
    return trustListed(codex, list->toObject(), command.value_or(Installer::codexHookCommand()), timeoutSeconds);
}
