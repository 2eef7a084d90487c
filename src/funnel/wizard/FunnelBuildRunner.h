#pragma once
#include "projects/FunnelConfig.h"
#include "funnel/model/FunnelWriter.h"
#include "funnel/wizard/SummaryModel.h"

#include <QObject>
#include <functional>
#include <optional>

class FunnelDraft;

// The funnel build, one per process, so it outlives the summary step that asked for it (step
// views are made anew on every step change). A build works on a copy of the draft: after the
// question about existing files it writes the project and prepares its design base on the
// pool for waiting work, then, back on the main thread, posts the design-base note, shows the
// result in the draft (only while the draft is still that funnel) and hands the folder to the
// pipeline. Main thread; `changed()` follows busy, error and the start switch.
class FunnelBuildRunner : public QObject {
    Q_OBJECT
public:
    // Blocking steps of a build, run on the pool; tests and benchmarks put in fakes.
    using Write = std::function<FunnelWriter::Result(const FunnelConfig&, bool overwrite)>;
    using Prepare = std::function<std::optional<QString>(const FunnelConfig&, const QString& dir)>;
    // Shows the question and later calls the answer once with the chosen button's index
    // (any index past the overwrite choices cancels).
    using Answer = std::function<void(int button)>;
    using Ask = std::function<void(const SummaryModel::Alert&, const Answer&)>;

    static FunnelBuildRunner& shared();
    explicit FunnelBuildRunner(FunnelDraft& draft, QObject* parent = nullptr);

    // Replaces the write and the preparation; empty functions restore the real ones.
    void setWork(Write write, Prepare prepare);
    // Whether the agent-rules framework is installed; FrameworkStore by default.
    void setFrameworkCheck(std::function<bool()> installed);
    bool frameworkReady() const { return frameworkInstalled(); }

    // Starts a build of the draft, asking through `ask` when planned files exist. False,
    // doing nothing, while a build of this process runs.
    bool build(const Ask& ask);

    // From the request until the build ended or the question was cancelled.
    bool busy() const { return running; }
    // The last failed write's message, until the next build or clearError().
    const std::optional<QString>& error() const { return failure; }
    void clearError();
    // Whether the pipeline's first step starts after the build; read when the build ends.
    bool startAgent() const { return start; }
    void setStartAgent(bool value);

signals:
    void changed();
    // A build ended, written or failed (not after a cancelled question).
    void finished();

private:
    struct Outcome {
        std::optional<FunnelWriter::Result> result;
        std::optional<QString> error;
        std::optional<QString> baseNote;
    };
    void answered(const FunnelConfig& copy, const SummaryModel::Alert& alert, int button);
    void run(const FunnelConfig& copy, bool overwrite);
    void land(const FunnelConfig& copy, const Outcome& outcome);
    void setRunning(bool value);

    FunnelDraft& draft;
    Write write;
    Prepare prepare;
    std::function<bool()> frameworkInstalled;
    bool running = false;
    bool start = true;
    std::optional<QString> failure;
};
