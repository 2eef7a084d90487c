#pragma once
#include "ApprovalQueue.h"
#include "agents/AgentSession.h"
#include "core/Coalescer.h"
#include "CodexLimitScan.h"
#include "DayUsage.h"
#include "HookReply.h"
#include "PendingApproval.h"
#include "ProjectServices.h"
#include "records/RateLimits.h"
#include "core/Defaults.h"
#include "platform/DesktopNotifier.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// The central live state: every agent session known from its hooks, the permission
// requests that wait for the user, the agents' limits and the context, model and cost of
// each session. Every request the hook server admits arrives at `handle` on the main thread
// and is answered through its reply function. Assigning one of the published values sends
// `changed()` at once; changes inside sessions reach views through the coalescers, at most
// one signal per 0.25 s. Main thread only.
class Store : public QObject {
    Q_OBJECT
public:
    using Reply = HookReply;
    using Notifier = std::function<void(const QString& title, const QString& body, DesktopNotifier::Sound sound)>;

    static Store& shared();

    // Seconds a permission request waits for the user before it goes back to the terminal.
    static inline const Defaults::Key kApprovalTimeout{"approvalTimeout", Defaults::Type::Double, 120.0};

    // Reads the settings "favorites", "approvalTimeout" and "soundsOn" once.
    explicit Store(QObject* parent = nullptr);
    ~Store() override;

    // Calls `reply` exactly once: at once; for a permission request when it is decided (or
    // handed back when its client hangs up first); for a command-line action that changes the
    // projects once its change is on disk.
    void handle(const QJsonObject& request, const Reply& reply);

    // Posts a desktop notification; `sound` asks for the urgent sound (when sounds are on).
    void notify(const QString& title, const QString& body, bool sound);
    // Where notifications go; by default the desktop's service, and only in the app itself.
    void setNotifier(Notifier notifier);
    void setProjectServices(std::unique_ptr<ProjectServices> services);

    // Re-reads the last seven days' usage and Codex's newest limits in the background.
    void refreshUsage();
    // A usage scan started by refreshUsage() has not published yet.
    bool usageScanRunning() const { return usageScans > 0; }
    // Re-reads Codex's limits in the background: from this session log, else the newest.
    void refreshCodexLimits(const std::optional<QString>& transcript);
    // Hands every waiting permission request back to its terminal (on quit).
    void handBackAll();
    // The user stopped the session's agent: its waiting permission requests go back at once,
    // and the session no longer counts as waiting or working.
    void releaseStoppedSession(const QString& sessionID);

    const QHash<QString, AgentSession*>& sessions() const { return sessionMap; }
    // Forgets a session and its model, context and cost entries, as if it had never reported.
    void removeSession(const QString& id);
    const QList<PendingApproval>& approvals() const { return approvalQueue.list(); }
    const RateLimits& limits() const { return claudeLimits; }
    const RateLimits& codexLimits() const { return codexLimitValues; }
    void setLimits(const RateLimits& limits);
    void setCodexLimits(const RateLimits& limits);
    const QHash<QString, double>& contextPercent() const { return contextMap; }
    const QHash<QString, QString>& model() const { return modelMap; }
    const QHash<QString, double>& cost() const { return costMap; }
    const QList<DayUsage>& usage() const { return dayUsage; }

    const QStringList& favorites() const { return favoriteList; }
    void setFavorites(const QStringList& folders);
    double approvalTimeout() const { return timeoutSeconds; }
    void setApprovalTimeout(double seconds);
    bool soundsOn() const { return sounds; }
    void setSoundsOn(bool on);

    // Sessions that have not ended, in the stable order below.
    QList<AgentSession*> sortedSessions() const;
    // Ended sessions, the latest activity first.
    QList<AgentSession*> endedSessions() const;
    int workingCount() const;
    // Pending requests plus waiting sessions without one of their own.
    int waitingCount() const;
    // Waiting sessions first, then the newest start first, then by id: a session keeps
    // its place however busy it is and only a waiting one moves to the top.
    static QList<AgentSession*> stableOrder(QList<AgentSession*> sessions);

    // Change signals sent since the store was made.
    qint64 publishCount() const { return publishes; }

signals:
    void changed();

private:
    struct HookEvent;
    using EventStep = void (Store::*)(HookEvent&);

    AgentSession& session(const QString& id, const QString& cwd, Agent agent);
    void handleHookEvent(const QJsonObject& request, const Reply& reply);
    static const QHash<QString, EventStep>& eventSteps();
    void sessionStart(HookEvent& event);
    void userPromptSubmit(HookEvent& event);
    void preToolUse(HookEvent& event);
    void postToolUse(HookEvent& event);
    void postToolUseFailure(HookEvent& event);
    void permissionRequest(HookEvent& event);
    void notification(HookEvent& event);
    void stop(HookEvent& event);
    void stopFailure(HookEvent& event);
    void sessionEnd(HookEvent& event);
    void logDetailEvent(HookEvent& event);
    void otherEvent(HookEvent& event);

    void requestApproval(AgentSession& session, const QString& tool, const QJsonObject& input, const Reply& reply);

    void handleStatus(const QJsonObject& report);
    QString statusLine(const QJsonObject& report) const;

    Coalescer& coalescer();

    QHash<QString, AgentSession*> sessionMap;
    ApprovalQueue approvalQueue;
    RateLimits claudeLimits;
    RateLimits codexLimitValues;
    QHash<QString, double> contextMap;
    QHash<QString, QString> modelMap;
    QHash<QString, double> costMap;
    QList<DayUsage> dayUsage;
    int usageScans = 0;
    QStringList favoriteList;
    double timeoutSeconds = 120;
    bool sounds = true;

    std::unique_ptr<Coalescer> changeThrottle;
    CodexLimitScan codexScan;
    qint64 publishes = 0;
    Notifier notifier;
    std::unique_ptr<ProjectServices> projects;
};
