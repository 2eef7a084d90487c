#pragma once
#include "records/Agent.h"
#include "agents/AgentRun.h"
#include "agents/AgentStreamParser.h"
#include "records/BackgroundRunStep.h"
#include "runs/RunRecords.h"
#include "core/Defaults.h"
#include "core/RawValue.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QUuid>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class BackgroundRunProcess;
class Coalescer;

// Agents working without a terminal: `claude -p … stream-json` or `codex exec --json` in a
// project folder, their output logged byte for byte to ~/.nubrik2/runs and turned into live
// steps. On the end a task run is handed in or put back, and the user hears of failures.
// Keeps the newest 30 runs; main thread only.
class BackgroundRuns : public QObject {
    Q_OBJECT
public:
    using Step = BackgroundRunStep;

    enum class State { running, finished, failed, stopped };

    // One run. Only the main thread reads or changes it; the store signals its changes.
    struct Run {
        QUuid id;
        Agent agent = Agent::claude;
        QString folder;
        QString title;
        QDateTime started;
        QString logURL; // the log file's path
        std::optional<QUuid> taskID;
        State state = State::running;
        QList<Step> steps; // the newest 400
        std::optional<QString> sessionID;
        std::optional<QDateTime> finished;
        std::shared_ptr<BackgroundRunProcess> process; // none on reloaded runs
        QString stderr; // the last 4000 characters of standard error
        // The child's process id and its start time under /proc, for the check after a restart.
        std::optional<qint64> pid;
        std::optional<quint64> pidStarted;

        // The text of the last text or result step, else of the last step; the hand-in.
        QString lastText() const;
    };
    using RunPtr = std::shared_ptr<Run>;

    // The run record beside each log.
    using Meta = RunRecords::Meta;

    static constexpr int kKeptRuns = 30;
    static constexpr int kKeptSteps = 400;
    static constexpr int kKeptErrorCharacters = 4000;
    static constexpr std::chrono::milliseconds kTerminateAfter{2000};
    static constexpr std::chrono::milliseconds kHandInAfter{4000};
    static const Defaults::Key kRunInBackground;

    static BackgroundRuns& shared();
    // Whether agent starts with a prompt run in the background ("runInBackground", default on).
    static bool enabled();
    // The hand-off AgentRun uses: starts a run unless background runs are switched off.
    static bool startIfEnabled(Agent agent, const QString& folder, const AgentRun::Options& options);
    // The same for continuing session `resume` (a rework); false also when it was refused.
    static bool resumeIfEnabled(Agent agent, const QString& folder, const AgentRun::Options& options,
                                const QString& resume);

    // Where the user's notifications go: title, body, whether it carries the alert sound. The
    // desktop notifications by default; tests record the calls.
    static std::function<void(const QString& title, const QString& body, bool sound)>& notifier();

    const QList<RunPtr>& runs() const { return runList; }
    QList<RunPtr> active() const;
    RunPtr latest(const QUuid& taskID) const;
    RunPtr run(const QString& sessionID) const;

    // Nothing, with a notice, when `resume` or the options' session id is not a session id.
    RunPtr start(Agent agent, const QString& folder, const AgentRun::Options& options,
                 const std::optional<QString>& resume);
    static QString command(Agent agent, const AgentRun::Options& options, const std::optional<QString>& resume,
                           const std::optional<QString>& executable);
    RunPtr launch(Agent agent, const QString& folder, const QString& title, const QString& command,
                  const QHash<QString, QString>& env, const std::optional<QUuid>& taskID,
                  const std::optional<QString>& sessionID);
    void stop(const RunPtr& run);
    // Stops the newest run of the task when it still works; false when none does.
    bool stopTask(const QUuid& taskID);
    RunPtr reply(const RunPtr& run, const QString& text);
    // Lists a made-up run first, for screenshots: nothing is started, logged or saved.
    void showForSnapshot(const RunPtr& run);
    void removeForSnapshot(const RunPtr& run);
    // On quit: stops every active run and waits, with the event loop running, at most `wait`
    // for them to end; what is left then is killed. Their records keep saying "running", so
    // the next launch puts their tasks back.
    void stopForQuit(std::chrono::milliseconds wait = std::chrono::milliseconds(3000));

    // Run log and record files, kept by RunRecords.
    static QString runsFolder() { return RunRecords::folder(); }
    static QString metaURL(const QString& logURL) { return RunRecords::path(logURL); }
    static void saveMeta(const Run& run);
    // Replaces the list with the newest `limit` runs of the folder (nothing without one); those
    // a quit interrupted are stopped and their tasks put back.
    void restore(int limit);
    void prune(double days) { RunRecords::prune(days); }

signals:
    // Coalesced: at most a few per second, however fast the agents write.
    void changed();
    // The end of a started run has been handled.
    void runFinished(const QUuid& runID);

private:
    BackgroundRuns();
    ~BackgroundRuns() override;
    void insert(const RunPtr& run);
    void applyLines(Run& run, const QList<AgentStreamParser::Parsed>& lines);
    void handleEnd(const RunPtr& run, int status);
    void notifyEnd(Run& run, int status);
    void scheduleHandIn(const RunPtr& run);
    void escalate(const std::shared_ptr<BackgroundRunProcess>& process);
    // A run that never got to work: failed with `step` as its only error, its task put back.
    void failStart(const RunPtr& run, const QString& step);
    void abortTask(const Run& run, const QString& reason);
    void noteChange();
    static RunPtr reloaded(const Meta& meta, const QString& logURL);
    static bool stillAlive(const Run& run);

    QList<RunPtr> runList;
    std::unique_ptr<Coalescer> coalescer;
    QSet<QUuid> abandoned; // runs left behind by a quit: no end handling for them
};

template <>
struct EnumTable<BackgroundRuns::State> {
    static constexpr std::array cases{std::pair{BackgroundRuns::State::running, "running"},
                                      std::pair{BackgroundRuns::State::finished, "finished"},
                                      std::pair{BackgroundRuns::State::failed, "failed"},
                                      std::pair{BackgroundRuns::State::stopped, "stopped"}};
};
