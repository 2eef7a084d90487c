#pragma once
#include "core/Coalescer.h"
#include "records/SessionEvent.h"
#include "records/SessionState.h"
#include "records/Agent.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

// One live agent session known from its hooks. The store keeps exactly one per session id
// and every view holds that same object. Fields are plain; observers learn of changes only
// through `changed()`, which the session's coalescer throttles. Main thread only.
class AgentSession : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxEvents = 500;

    AgentSession(const QString& id, const QString& cwd, Agent agent, QObject* parent = nullptr);

    const QString id;
    QString cwd;
    std::optional<QString> transcriptPath;
    SessionState state = SessionState::idle;
    std::optional<QString> lastPrompt;
    std::optional<QString> currentTool;
    std::optional<QString> lastMessage;
    const QDateTime started;
    QDateTime lastActivity;
    QList<SessionEvent> events; // oldest first, the newest kMaxEvents
    qint64 toolCount = 0;
    std::optional<QString> permissionMode;
    std::optional<QString> tty;
    Agent agent;

    // Appends a log entry dated now, keeps the newest kMaxEvents and pokes the coalescer.
    void log(const QString& kind, const QString& title, const std::optional<QString>& detail = std::nullopt);
    // The last component of `cwd` ("/" ends none), or the whole `cwd` when it has none.
    QString folderName() const;
    // Made on first use; its signal is this session's `changed()`.
    Coalescer& coalescer();

signals:
    void changed();

private:
    std::unique_ptr<Coalescer> changeThrottle;
};
