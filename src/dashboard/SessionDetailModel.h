#pragma once
#include "records/Agent.h"
#include "records/SessionEvent.h"

#include <QColor>
#include <QList>
#include <QString>

class AgentSession;
class Store;

// The rules of a live session's page: its tiles, which actions it offers, the hand-over
// texts, the event filter and how an event kind looks. The widgets only show these.
namespace SessionDetailModel {

struct Tile {
    QString title;
    QString value;

    bool operator==(const Tile&) const = default;
};
// Modell, Kontext, Kosten (claude only), Tool-Aufrufe, Modus, Seit; "–" where unknown.
QList<Tile> tiles(const AgentSession& session, const Store& store);

// "Zum Terminal" and dictation need a terminal device and a session that has not ended.
bool offersTerminal(const AgentSession& session);
// Resuming needs an id the agents' command lines accept.
bool canResume(const AgentSession& session);
bool offersTranscript(const AgentSession& session);
// "Wiedergabe" replays claude sessions only.
bool offersReplay(const AgentSession& session);
// Which buttons the actions row holds; the page makes its row anew only when this changes.
struct Actions {
    Agent agent = Agent::claude;
    bool terminal = false;
    bool transcript = false;
    bool replay = false;

    bool operator==(const Actions&) const = default;
};
Actions actions(const AgentSession& session);
// Its tool tip; without the optional tool the button is off and says why.
QString replayToolTip(bool toolInstalled);
// "An Codex übergeben" / "An Claude übergeben".
QString handoffLabel(Agent agent);
QString handoffToolTip(Agent agent);

// Title, a blank and the detail contain the filter, ignoring case; the filter is not trimmed.
bool matches(const SessionEvent& event, const QString& filter);

struct EventLook {
    QString icon;
    QColor color;
};
EventLook eventLook(const QString& kind);
// "HH:mm:ss" of the event in local time.
QString eventTime(const SessionEvent& event);
}
