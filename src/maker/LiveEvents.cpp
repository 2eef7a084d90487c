/*
 * Keeps a list of live events and a fallback up to date. The constructor loads the cached answer,
 * `start` fetches and starts the timer, and each `tick` moves `moment` and may fetch again.
 * Answers come in through `answered`, which decodes, caches and takes them over before it emits
 * `changed`.
 */
#include "LiveEvents.h"
#include "maker/SiteRequest.h"

const Defaults::Key LiveEvents::kCacheKey{"liveFeed", Defaults::Type::Data, QByteArray()};

LiveEvents& LiveEvents::shared()
{
    static LiveEvents* store = new LiveEvents;
    return *store;
}

LiveEvents::LiveEvents(Clock clock)
    : clock(clock ? std::move(clock) : [] { return QDateTime::currentDateTimeUtc(); })
    , standIn(Fallback::builtIn())
    , moment(this->clock())
{
    if (const auto cache = Defaults::shared().stored(kCacheKey)) {
        if (const auto document = LiveEventsDocument::decode(cache->toByteArray()))
            take(*document);
    }
    // A coarse timer may be off by 5 %, here 3 s, so ticks could miss the 60 s fetch window or hit
    // it twice.
    tickTimer.setTimerType(Qt::PreciseTimer);
    connect(&tickTimer, &QTimer::timeout, this, &LiveEvents::tick);
}

void LiveEvents::start()
{
    refresh();
    tickTimer.start(kTickMs);
}

void LiveEvents::refresh()
{
    const quint64 request = ++lastRequest;
    SiteRequest::get(network, QStringLiteral("/api/live/"), kTimeoutMs, this,
                     [this, request](std::optional<QByteArray> body) { answered(request, body); });
}

void LiveEvents::answered(quint64 request, const std::optional<QByteArray>& body)
{
    // The launch fetch and a slot tick may overlap; a late answer to the older one would
    // bring back what the newer one replaced.
    if (!body || request < lastApplied)
        return;
    const auto document = LiveEventsDocument::decode(*body);
    if (!document)
        return;
    // Set only for a usable answer: if request 2 is applied first, 1 is dropped, but if 2 fails, 1
    // still counts.
    lastApplied = request;
    Defaults::shared().set(kCacheKey, *body);
    take(*document);
    moment = clock();
    Q_EMIT changed();
}

void LiveEvents::take(const LiveEventsDocument& document)
{
    list = document.events;
    standIn = document.fallback.value_or(Fallback::builtIn());
}

// In C++ `%` keeps the sign: -1 stays -1 and becomes 21599, no fetch; 21630 gives 30, a fetch.
bool LiveEvents::isFetchSecond(qint64 unixSeconds)
{
    // Floored, so a clock before 1970 still fetches only once a slot.
    return ((unixSeconds % 21600) + 21600) % 21600 <= 59;
}

void LiveEvents::tick()
{
    moment = clock();
    Q_EMIT changed();
    if (isFetchSecond(moment.toSecsSinceEpoch()))
        refresh();
}

std::optional<LiveEvents::Event> LiveEvents::next() const
{
    // An event under way still counts; one whose end equals `moment` is over.
    std::optional<Event> best;
    for (const Event& event : list)
        if (event.end > moment && (!best || event.start < best->start))
            best = event;
    return best;
}
