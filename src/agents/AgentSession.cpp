#include "AgentSession.h"

AgentSession::AgentSession(const QString& id, const QString& cwd, Agent agent, QObject* parent)
    : QObject(parent), id(id), cwd(cwd), started(QDateTime::currentDateTimeUtc()), lastActivity(started), agent(agent)
{
}

void AgentSession::log(const QString& kind, const QString& title, const std::optional<QString>& detail)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    events.append(SessionEvent{QUuid::createUuid(), now, kind, title, detail});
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
