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
    SiteRequest::get(network, QStringLiteral("/api/live/"), kTimeoutMs, this, [this](std::optional<QByteArray> body) {
        const auto document = body ? LiveEventsDocument::decode(*body) : std::nullopt;
        if (!document)
            return;
        Defaults::shared().set(kCacheKey, *body);
        apply(*document);
    });
}

void LiveEvents::apply(const LiveEventsDocument& document)
{
    take(document);
    moment = clock();
    Q_EMIT changed();
}

void LiveEvents::take(const LiveEventsDocument& document)
{
    list = document.events;
    standIn = document.fallback.value_or(Fallback::builtIn());
}

bool LiveEvents::isFetchMinute(const QDateTime& moment)
{
    // Floored, so a moment before 1970 still falls in its own slot.
    const qint64 seconds = moment.toSecsSinceEpoch();
    return ((seconds % 21600) + 21600) % 21600 <= 59;
}

void LiveEvents::tick()
{
    moment = clock();
    Q_EMIT changed();
    if (isFetchMinute(moment))
        refresh();
}

std::optional<LiveEvents::Event> LiveEvents::next() const
{
    std::optional<Event> best;
    for (const Event& event : list)
        if (event.end > moment && (!best || event.start < best->start))
            best = event;
    return best;
}
