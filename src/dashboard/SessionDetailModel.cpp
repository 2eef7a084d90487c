/*
 * Derives what a session page shows from a session, the store and single events, without changing
 * them. Values kept per session id come from the store's hashes and fall back to a dash; the rest
 * is read from the session itself. The offers functions decide about single buttons, and actions
 * bundles three of them with the agent into one comparable value. matches and eventLook serve the
 * event list below that.
 */
#include "SessionDetailModel.h"
#include "ui/Symbols.h"

#include "agents/AgentRun.h"
#include "ui/Brand.h"
#include "agents/AgentSession.h"
#include "sessions/Store.h"

namespace {
const QString kDash = QStringLiteral("–");

// Calls the formatter only for a found value, so a missing entry shows the dash and not a
// formatted zero.
template <typename T, typename Format>
QString valueOr(const QHash<QString, T>& values, const QString& id, Format format)
{
    const auto found = values.constFind(id);
    return found == values.constEnd() ? kDash : format(*found);
}
}

QList<SessionDetailModel::Tile> SessionDetailModel::tiles(const AgentSession& session, const Store& store)
{
    QList<Tile> list;
    list.append({QStringLiteral("Modell"), valueOr(store.model(), session.id, [](const QString& v) { return v; })});
    list.append({QStringLiteral("Kontext"), valueOr(store.contextPercent(), session.id, [](double v) {
                     // The cast drops the fraction: 87.9 shows as "87 %".
                     return QString::number(qint64(v)) + QStringLiteral(" %");
                 })});
    // A claude session therefore has six tiles and others five, so the position of the later tiles
    // depends on the agent.
    if (session.agent == Agent::claude)
        list.append({QStringLiteral("Kosten (Schätzung)"), valueOr(store.cost(), session.id, [](double v) {
                         // Two fixed decimals: 1.5 becomes "$1.50".
                         return QStringLiteral("$") + QString::number(v, 'f', 2);
                     })});
    list.append({QStringLiteral("Tool-Aufrufe"), QString::number(session.toolCount)});
    list.append({QStringLiteral("Modus"), session.permissionMode.value_or(kDash)});
    list.append({QStringLiteral("Seit"), session.started.toLocalTime().toString(QStringLiteral("HH:mm"))});
    return list;
}

bool SessionDetailModel::offersTerminal(const AgentSession& session)
{
    return session.tty.has_value() && session.state != SessionState::ended;
}

bool SessionDetailModel::canResume(const AgentSession& session)
{
    // Asks for the command just to learn whether one can be built; the command itself is dropped
    // and nothing is started.
    return AgentRun::resumeCommand(session.agent, session.id, std::nullopt).has_value();
}

bool SessionDetailModel::offersTranscript(const AgentSession& session)
{
    return session.transcriptPath.has_value();
}

bool SessionDetailModel::offersReplay(const AgentSession& session)
{
    return session.agent == Agent::claude;
}

SessionDetailModel::Actions SessionDetailModel::actions(const AgentSession& session)
{
    // The order must follow the fields of Actions: three of the values are plain booleans, so a
    // swap would compile unnoticed.
    return {session.agent, offersTerminal(session), offersTranscript(session), offersReplay(session)};
}

QString SessionDetailModel::replayToolTip(bool toolInstalled)
{
    return toolInstalled ? QStringLiteral("Sitzung in karvex nachspielen")
                         : QStringLiteral("Braucht das optionale Programm karvex (Pfad unter Einstellungen)");
}

QString SessionDetailModel::handoffLabel(Agent agent)
{
    // The label names the receiving agent, so a Claude session offers the hand-over to Codex.
    return QStringLiteral("An %1 übergeben").arg(shortName(other(agent)));
}

QString SessionDetailModel::handoffToolTip(Agent agent)
{
    return QStringLiteral("Schreibt .nb/HANDOFF.md und startet %1 im selben Ordner").arg(label(other(agent)));
}

bool SessionDetailModel::matches(const SessionEvent& event, const QString& filter)
{
    if (filter.isEmpty())
        return true;
    // Joining both parts lets a filter reach across them: "bash npm" finds title "Bash" with
    // detail "npm test". Without a detail the text still ends in the blank.
    const QString text = event.title + QLatin1Char(' ') + event.detail.value_or(QString());
    return text.contains(filter, Qt::CaseInsensitive);
}

SessionDetailModel::EventLook SessionDetailModel::eventLook(const QString& kind)
{
    // Built once on the first call and shared by later ones. The keys are matched exactly,
    // including case.
    static const QHash<QString, EventLook> looks{
        {QStringLiteral("UserPromptSubmit"), {u"text.bubble"_symbol, Brand::muted}},
        {QStringLiteral("PreToolUse"), {u"wrench.and.screwdriver"_symbol, Brand::secondary}},
        {QStringLiteral("PermissionRequest"), {u"hand.raised"_symbol, Brand::amber}},
        {QStringLiteral("Approval"), {u"hand.raised"_symbol, Brand::amber}},
        {QStringLiteral("Stop"), {u"checkmark.circle"_symbol, Brand::lime}},
        {QStringLiteral("StopFailure"), {u"exclamationmark.triangle"_symbol, Brand::danger}},
        {QStringLiteral("PostToolUseFailure"), {u"exclamationmark.triangle"_symbol, Brand::danger}},
        {QStringLiteral("Notification"), {u"bell"_symbol, Brand::secondary}},
    };
    // A kind without an entry gets a neutral look, so new event kinds still show up.
    return looks.value(kind, {u"circle.dashed"_symbol, Brand::secondary});
}

QString SessionDetailModel::eventTime(const SessionEvent& event)
{
    return event.date.toLocalTime().toString(QStringLiteral("HH:mm:ss"));
}
