/*
 * Starts a hook server inside this process, sends it requests over loopback and compares the
 * status codes with the expected ones. The server's handler puts each request it is given into a
 * shared optional, which the last check reads to see what arrived besides the status. If the
 * server cannot start, that counts as a failed check and the run ends there.
 */
#include "ServerChecks.h"
#include "SelfTest.h"
#include "core/NubrikError.h"
#include "core/UuidText.h"
#include "sessions/HookServer.h"

#include <QJsonValue>
#include <QRandomGenerator>
#include <QUuid>
#include <memory>

namespace {
const QString kStopBody = QStringLiteral(R"({"hook_event_name":"Stop","session_id":"s1","cwd":"/tmp"})");
const QString kApiBody = QStringLiteral(R"({"action":"projects"})");
const QString kTask = QStringLiteral("aufgabe-1");

// One request with the outcome it must have: `status` is the expected code, `text` the line
// printed for the check.
struct Probe {
    QString method;
    QString path;
    QMap<QString, QString> headers;
    QString body;
    QString text;
    int status;
};

QList<Probe> probes(const QString& token, quint16 port)
{
    const QString post = QStringLiteral("POST");
    const QString hook = QStringLiteral("/hook");
    const QString tokenHeader = QStringLiteral("X-Nubrik-Token");
    // Each refused probe breaks one rule. The two that expect 403 carry the right token, and the
    // foreign host even names the right port, so the Origin or the host name alone must cause the
    // refusal.
    return {
        {QStringLiteral("GET"), QStringLiteral("/ping"), {}, {}, QStringLiteral("GET /ping ohne Geheimnis erlaubt"), 200},
        {post, hook, {}, kStopBody, QStringLiteral("POST /hook ohne Geheimnis abgelehnt (401)"), 401},
        {post, hook, {{tokenHeader, QStringLiteral("falsch")}}, kStopBody,
         QStringLiteral("falsches Geheimnis abgelehnt (401)"), 401},
        {post, QStringLiteral("/api"), {{tokenHeader, token}, {QStringLiteral("Origin"), QStringLiteral("https://boese.example")}},
         kApiBody, QStringLiteral("Anfrage mit Origin-Header (Browser) abgelehnt (403), auch mit Geheimnis"), 403},
        {post, hook, {{tokenHeader, token}, {QStringLiteral("Host"), QStringLiteral("boese.example:%1").arg(port)}},
         kStopBody, QStringLiteral("fremder Host-Header (DNS-Rebinding) abgelehnt (403)"), 403},
    };
}

bool carriesAgentAndTask(const std::optional<QJsonObject>& payload)
{
    // A missing key yields an undefined value, which equals no string, so an absent agent or task
    // fails like a wrong one.
    return payload && payload->value(QLatin1String("_agent")) == QJsonValue(QStringLiteral("codex"))
           && payload->value(QLatin1String("_task")) == QJsonValue(kTask);
}
}

void ServerChecks::run()
{
    // `bounded` leaves out its limit: a draw of 0 gives port 48100, a draw of 800 gives 48900.
    const auto port = quint16(48100 + QRandomGenerator::global()->bounded(801));
    const QString token = QStringLiteral("selbsttest-") + UuidText::upper(QUuid::createUuid());
    // Shared with the handler, because the server outlives this function and may still write here
    // after it returned.
    auto captured = std::make_shared<std::optional<QJsonObject>>();
    // Stays up until the process ends; the exit runs no destructors.
    auto* server = new HookServer(port, [token] { return token; });
    server->setOnHook([captured](const QJsonObject& request, const HookServer::Reply& reply) {
        *captured = request;
        const bool permission = request.value(QLatin1String("hook_event_name")) == QJsonValue(QStringLiteral("PermissionRequest"));
        reply(permission ? QStringLiteral(R"({"ok":1})") : QString());
    });
    try {
        server->start();
    } catch (const NubrikError&) {
        SelfTest::check(false, QStringLiteral("Server startet auf Port %1").arg(port));
        // Does not return, so no probe is sent to a server that is not listening.
        SelfTest::finish();
    }
    // The condition never holds, so the full second passes with the event loop running before the
    // first request.
    SelfTest::spin(1.0, [] { return false; });

    for (const Probe& probe : probes(token, port))
        SelfTest::check(SelfTest::request(port, probe.method, probe.path, probe.headers, probe.body).status == probe.status,
                        probe.text);

    // Forgets whatever an earlier probe left, so the check below can only pass on the request sent
    // next.
    captured->reset();
    const SelfTest::Reply accepted = SelfTest::request(
        port, QStringLiteral("POST"), QStringLiteral("/hook"),
        {{QStringLiteral("X-Nubrik-Token"), token}, {QStringLiteral("X-Nubrik-Agent"), QStringLiteral("codex")},
         {QStringLiteral("X-Nubrik-Task"), kTask}},
        kStopBody);
    // The body names neither agent nor task, so both values can only have come from the headers.
    SelfTest::check(accepted.status == 200 && carriesAgentAndTask(*captured),
                    QStringLiteral("mit Geheimnis angenommen, Agent und Aufgabe aus den Headern übernommen"));
}
