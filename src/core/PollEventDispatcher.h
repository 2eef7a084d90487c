#pragma once
#include <QAbstractEventDispatcher>
#include <QHash>
#include <atomic>
#include <chrono>

class QSocketNotifier;

// A plain poll(2) event loop for a worker thread: posted events, socket notifiers and timers,
// without glib. The hook server's thread runs on it because glib's loop costs each request
// more than the answer itself; the main thread stays on the platform's loop. Install it with
// QThread::setEventDispatcher before the thread starts; it lives on that thread only, except
// `wakeUp` and `interrupt`, which any thread may call.
class PollEventDispatcher : public QAbstractEventDispatcher {
    Q_OBJECT
public:
    explicit PollEventDispatcher(QObject* parent = nullptr);
    ~PollEventDispatcher() override;

    bool processEvents(QEventLoop::ProcessEventsFlags flags) override;
    void registerSocketNotifier(QSocketNotifier* notifier) override;
    void unregisterSocketNotifier(QSocketNotifier* notifier) override;
    void registerTimer(int timerId, qint64 interval, Qt::TimerType timerType, QObject* object) override;
    bool unregisterTimer(int timerId) override;
    bool unregisterTimers(QObject* object) override;
    QList<TimerInfo> registeredTimers(QObject* object) const override;
    int remainingTime(int timerId) override;
    void wakeUp() override;
    void interrupt() override;

private:
    using Clock = std::chrono::steady_clock;
    struct Timer {
        QObject* object = nullptr;
        qint64 interval = 0;
        Qt::TimerType type = Qt::CoarseTimer;
        Clock::time_point due;
        bool firing = false;
    };

    void drainWakeUps();
    // Milliseconds until the next timer is due: 0 when one is, -1 without timers.
    int msUntilNextTimer() const;
    bool waitAndActivate(int timeoutMs, bool withSockets);
    bool fireDueTimers();

    int wakeFd = -1;
    std::atomic_bool interrupted{false};
    std::atomic_bool wakeUpPending{false};
    QHash<QSocketNotifier*, int> notifiers;
    QHash<int, Timer> timers;
};
