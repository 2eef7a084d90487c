#pragma once
#include "core/Defaults.h"
#include "maker/LiveEvent.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QTimer>
#include <functional>

// The maker's live events: the last list the site sent (kept byte for byte in "liveFeed"),
// the fallback shown when none is planned, and a minute clock `now` that views work out the
// next event against. Fetched at start and in the first minute of every six-hour slot of UTC.
// Lives on the main thread: answers are applied and cached there in one step, so the cache
// always holds the document shown; every change is signalled by `changed()`.
class LiveEvents : public QObject {
    Q_OBJECT
public:
    using Event = LiveEvent;
    using Fallback = LiveFallback;
    using Clock = std::function<QDateTime()>;

    static const Defaults::Key kCacheKey;
    static constexpr int kTickMs = 60 * 1000;
    static constexpr int kTimeoutMs = 15000;

    static LiveEvents& shared();
    // A store over the cached list; sends no request. The app uses `shared()`.
    explicit LiveEvents(Clock clock = {});

    // Fetches now, then ticks every minute. Called once, at launch.
    void start();
    // Asks the site for the list; returns at once. A failed answer changes nothing, and neither
    // does one to a request older than the last applied answer.
    void refresh();
    // One minute tick: moves `now` and fetches in the first minute of a six-hour slot.
    void tick();
    // Whether a tick at `unixSeconds` fetches: in the first minute of its six-hour slot.
    static bool isFetchSecond(qint64 unixSeconds);

    const QList<Event>& events() const { return list; }
    const Fallback& fallback() const { return standIn; }
    QDateTime now() const { return moment; }
    // The event to point to at `now`: of those not yet over, the earliest start, the first
    // listed among equal starts.
    std::optional<Event> next() const;
    const QTimer* timer() const { return tickTimer.isActive() ? &tickTimer : nullptr; }

signals:
    void changed();

private:
    void answered(quint64 request, const std::optional<QByteArray>& body);
    void take(const LiveEventsDocument& document);

    Clock clock;
    QList<Event> list;
    Fallback standIn;
    QDateTime moment;
    QTimer tickTimer;
    quint64 lastRequest = 0; // counts requests as they start
    quint64 lastApplied = 0; // the request whose answer is shown
    QNetworkAccessManager network{this};
};
