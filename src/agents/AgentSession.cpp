/*
 * Keeps the bounded event log of one session and announces changes through a coalescer, which is
 * created on the first poke and emits changed().
 */
#include "AgentSession.h"

#include <QRandomGenerator>
#include <array>

namespace {
// A random (version 4) id that only has to tell events apart. QUuid::createUuid asks the
// processor for fresh entropy every time, which costs more than handling the event itself.
QUuid eventId()
{
    std::array<quint32, 4> words;
    QRandomGenerator::global()->fillRange(words.data(), qsizetype(words.size()));
    const auto byte = [&](int i) { return uchar(words[2 + i / 4] >> (8 * (i % 4))); };
    // The masks set the version and variant bits: a low half of 0xABCD in words[1] becomes 0x4BCD.
    // The last eight bytes come from words[2] and words[3].
    return QUuid(words[0], ushort(words[1] >> 16), ushort((words[1] & 0x0FFF) | 0x4000), uchar((byte(0) & 0x3F) | 0x80),
                 byte(1), byte(2), byte(3), byte(4), byte(5), byte(6), byte(7));
}
}

// lastActivity copies started, so started must stay declared before it in the class.
AgentSession::AgentSession(const QString& id, const QString& cwd, Agent agent, QObject* parent)
    : QObject(parent), id(id), cwd(cwd), started(QDateTime::currentDateTimeUtc()), lastActivity(started), agent(agent)
{
}

void AgentSession::log(const QString& kind, const QString& title, const std::optional<QString>& detail)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    events.append(SessionEvent{eventId(), now, kind, title, detail});
    // At 501 events the oldest one is dropped.
    if (events.size() > kMaxEvents)
        events.remove(0, events.size() - kMaxEvents);
    lastActivity = now;
    coalescer().poke();
}

QString AgentSession::folderName() const
{
    const QStringList parts = cwd.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? cwd : parts.last();
}

Coalescer& AgentSession::coalescer()
{
    if (!changeThrottle)
        changeThrottle = std::make_unique<Coalescer>([this] { Q_EMIT changed(); });
    return *changeThrottle;
}
