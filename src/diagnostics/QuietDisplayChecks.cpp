/*
 * Sends a timed burst of hook events through the shared store and counts how many change signals
 * come out, then tests the hover zones as pure geometry. The burst part needs a fixed order: start
 * both sessions, let the signals settle, take the counts and the session order, send the burst,
 * wait for late signals, compare. Notch coordinates have y growing upwards, so "below" means a
 * smaller y.
 */
#include "QuietDisplayChecks.h"
#include "SelfTest.h"
#include "core/UuidText.h"
#include "notch/NotchHover.h"
#include "notch/ScreenInfo.h"
#include "sessions/Store.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QTimer>

namespace {
// 200 events at 10 ms each make the 2 seconds named in the check's label.
constexpr int kBurst = 200;
constexpr int kBurstStepMs = 10;
constexpr qint64 kMostStorePublishes = 12;
// The lower bound matters too: bundling must not swallow the updates, and a session that was not
// found would count 0.
constexpr int kFewestSessionSignals = 2;
constexpr int kMostSessionSignals = 12;
const QSizeF kOpened(580, 496);

struct Session {
    QString id;
    Agent agent;
};

struct Screen {
    const char* name;
    QRectF frame;
    QSizeF notch;
};

// Takes the event by value, since it adds the session, path and agent fields to its own copy. The
// reply is dropped.
void send(const Session& session, QJsonObject event)
{
    event.insert(QStringLiteral("session_id"), session.id);
    event.insert(QStringLiteral("_path"), QStringLiteral("/hook"));
    event.insert(QStringLiteral("_agent"), rawValue(session.agent));
    Store::shared().handle(event, [](const QString&) {});
}

// Runs the event loop until `clock` has reached `ms`; at least once, so queued work goes on.
void runLoopUntil(const QElapsedTimer& clock, qint64 ms)
{
    QEventLoop loop;
    // The wait is what remains until an absolute time; when that has passed it is 0, and the loop
    // still turns once.
    QTimer::singleShot(std::max<qint64>(0, ms - clock.elapsed()), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void start(const Session& session)
{
    QJsonObject event{{"hook_event_name", "SessionStart"}, {"cwd", QStringLiteral("/tmp/nbk-flacker-") + rawValue(session.agent)}};
    send(session, event);
    event.insert(QStringLiteral("hook_event_name"), QStringLiteral("UserPromptSubmit"));
    event.insert(QStringLiteral("prompt"), QStringLiteral("los"));
    send(session, event);
    // The condition never holds, so the loop runs for the full 0.02 seconds.
    SelfTest::spin(0.02, [] { return false; });
}

// The store is shared and may hold other sessions; only the given ones are kept, in the store's
// sorted order.
QStringList order(const QList<Session>& sessions)
{
    QStringList ids;
    for (const AgentSession* session : Store::shared().sortedSessions())
        if (std::any_of(sessions.begin(), sessions.end(), [session](const Session& s) { return s.id == session->id; }))
            ids.append(session->id);
    return ids;
}

// 200 tool events, the two sessions in turns, one every 10 ms.
void burst(const Session& a, const Session& b)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kBurst; ++i) {
        const QString event = i % 3 == 0 ? QStringLiteral("PostToolUse") : QStringLiteral("PreToolUse");
        // Even numbers go to `a`, odd ones to `b`, 100 each. As the kind of event changes by
        // thirds, both sessions get both kinds.
        send(i % 2 == 0 ? a : b, {{"hook_event_name", event},
                                  {"cwd", "/tmp/nbk-flacker"},
                                  {"tool_name", "Bash"},
                                  {"tool_input", QJsonObject{{"command", QStringLiteral("echo %1").arg(i)}}}});
        // Deadlines count from the common start, 10 ms for the first event and 2000 ms for the
        // last, so one slow step does not delay all later ones.
        runLoopUntil(clock, qint64(i + 1) * kBurstStepMs);
    }
}

void burstChecks()
{
    const Session a{QStringLiteral("flacker-a-") + UuidText::upper(QUuid::createUuid()), Agent::claude};
    const Session b{QStringLiteral("flacker-b-") + UuidText::upper(QUuid::createUuid()), Agent::codex};
    start(a);
    start(b);
    // Lets the signals from starting the sessions run out before the counts begin; otherwise they
    // would be added to the burst's.
    SelfTest::spin(0.5, [] { return false; });
    const QStringList before = order({a, b});

    Store& store = Store::shared();
    const qint64 published = store.publishCount();
    int sessionSignals = 0;
    // Context object of the connection. Declared after the counter, it is destroyed first, so the
    // signal can never reach a counter that is gone.
    QObject subscription;
    if (AgentSession* session = store.sessions().value(a.id))
        QObject::connect(session, &AgentSession::changed, &subscription, [&sessionSignals] { ++sessionSignals; });
    burst(a, b);
    // Bundled signals may come after the last event; they belong in the count.
    SelfTest::spin(0.6, [] { return false; });

    const qint64 redraws = store.publishCount() - published;
    SelfTest::check(redraws <= kMostStorePublishes,
                    QStringLiteral("200 Hook-Ereignisse in 2 s → %1 Mal neu gezeichnet (höchstens 12)").arg(redraws));
    SelfTest::check(sessionSignals >= kFewestSessionSignals && sessionSignals <= kMostSessionSignals,
                    QStringLiteral("je Sitzung gebündelt: %1 Meldungen statt 100").arg(sessionSignals));
    const QStringList after = order({a, b});
    // The size is checked as well, because two empty lists would be equal too.
    SelfTest::check(after == before && after.size() == 2,
                    QStringLiteral("Reihenfolge bleibt stabil, auch wenn beide Sitzungen abwechselnd arbeiten"));
    store.removeSession(a.id);
    store.removeSession(b.id);
}

// The collapsed pill's zone takes the screen's top row, the pill's edge and the top 6 points,
// but nothing 12 points below the notch.
bool collapsedZoneFits(const Screen& screen)
{
    const QRectF zone = NotchHover::zone(false, screen.notch, kOpened, screen.frame);
    const qreal midX = screen.frame.center().x();
    const qreal top = maxY(screen.frame);
    const auto inside = [&zone](qreal x, qreal y) { return NotchHover::contains(zone, {x, y}); };
    // For the 1800 x 1169 screen with a 370 x 38 notch: (900, 1169), (1085, 1168) and (800, 1163)
    // must lie inside, (900, 1119) outside.
    return inside(midX, top) && inside(midX + screen.notch.width() / 2, top - 1) && inside(midX - 100, top - 6)
           && !inside(midX, top - screen.notch.height() - 12);
}

void hoverChecks()
{
    // The second screen starts at x = 1800, so its middle is 3080: a zone that ignored the
    // screen's offset would fail.
    for (const Screen& screen : {Screen{"eingebaut", {0, 0, 1800, 1169}, {370, 38}}, Screen{"extern", {1800, 0, 2560, 1440}, {330, 25}}})
        SelfTest::check(collapsedZoneFits(screen),
                        QStringLiteral("Zone %1: oberster Rand (y = maxY), Pillenrand und oberste 6 pt zählen, darunter nicht")
                            .arg(QLatin1String(screen.name)));

    const QRectF reference(0, 0, 1512, 982);
    const QSizeF pill(350, 32);
    const qreal midX = reference.center().x();
    const qreal top = maxY(reference);
    const QRectF collapsed = NotchHover::zone(false, pill, kOpened, reference);
    const QRectF expanded = NotchHover::zone(true, pill, kOpened, reference);
    // 6 points right of the pill and 10 below the top: (937, 972). The opened panel, 580 wide,
    // reaches to x = 1046 and so covers it.
    const QPointF besidePill(midX + pill.width() / 2 + 6, top - 10);
    SelfTest::check(!NotchHover::containsHalfOpen(collapsed, besidePill) && NotchHover::containsHalfOpen(expanded, besidePill),
                    QStringLiteral("Notch: zugeklappt öffnet nur die Pille, aufgeklappt bleibt sie bis über den Rand offen "
                                   "(kein Auf-zu-Flattern)"));
    // The opened panel ends at y = 982 - 496 = 486. The point 8 below it (478) is within the
    // margin, the one 40 below it (446) is not.
    SelfTest::check(NotchHover::containsHalfOpen(expanded, {midX, top - kOpened.height() - 8})
                        && !NotchHover::containsHalfOpen(expanded, {midX, top - kOpened.height() - 40}),
                    QStringLiteral("Notch: 12 pt Spielraum unter der aufgeklappten Fläche, darüber hinaus schließt sie"));
}
}

void QuietDisplayChecks::run()
{
    burstChecks();
    hoverChecks();
}
