/*
 * Carries one build through four steps: build() freezes a copy of the draft and looks for existing
 * files, answered() turns the chosen button into an overwrite choice, run() does the blocking work
 * on the pool, and land() publishes the result. Two flags guard this path. The runner's own flag
 * is up from the request on, the open question included, while FunnelBuild::inFlight is up just
 * from run() to land().
 */
#include "FunnelBuildRunner.h"
#include "core/NubrikError.h"
#include "core/WaitPool.h"
#include "projects/FrameworkStore.h"
#include "projects/BasePrep.h"
#include "funnel/model/FunnelBuild.h"
#include "funnel/model/FunnelDraft.h"
#include "sessions/Store.h"

namespace {
FunnelWriter::Result realWrite(const FunnelConfig& config, bool overwrite)
{
    return FunnelWriter::write(config, overwrite, true);
}

std::optional<QString> realPrepare(const FunnelConfig& config, const QString& dir)
{
    return BasePrep::prepare(config, dir);
}

bool frameworkPresent()
{
    return FrameworkStore::shared().installed();
}
}

FunnelBuildRunner& FunnelBuildRunner::shared()
{
    static FunnelBuildRunner* runner = new FunnelBuildRunner(FunnelDraft::shared());
    return *runner;
}

FunnelBuildRunner::FunnelBuildRunner(FunnelDraft& draft, QObject* parent)
    : QObject(parent), draft(draft), write(realWrite), prepare(realPrepare), frameworkInstalled(frameworkPresent)
{
}

void FunnelBuildRunner::setWork(Write nextWrite, Prepare nextPrepare)
{
    // An empty function tests false and brings back the real write.
    write = nextWrite ? std::move(nextWrite) : Write(realWrite);
    prepare = nextPrepare ? std::move(nextPrepare) : Prepare(realPrepare);
}

void FunnelBuildRunner::setFrameworkCheck(std::function<bool()> installed)
{
    frameworkInstalled = installed ? std::move(installed) : std::function<bool()>(frameworkPresent);
}

void FunnelBuildRunner::clearError()
{
    if (!failure)
        return;
    failure.reset();
    emit changed();
}

void FunnelBuildRunner::setStartAgent(bool value)
{
    if (start == value)
        return;
    start = value;
    emit changed();
}

void FunnelBuildRunner::setRunning(bool value)
{
    running = value;
    emit changed();
}

bool FunnelBuildRunner::build(const Ask& ask)
{
    // Refused before anything is touched, so the message of an earlier failed write stays
    // readable.
    if (running || FunnelBuild::inFlight)
        return false;
    // Cleared before setRunning() emits, so listeners see busy and no error together.
    failure.reset();
    setRunning(true);
    // Asked once, so the message and the buildable copy rest on the same answer.
    const bool installed = frameworkInstalled();
    if (SummaryModel::frameworkMissing(draft.config(), installed))
        draft.setMessage(SummaryModel::kFrameworkMissing);
    const FunnelConfig copy = SummaryModel::buildable(draft.config(), installed);
    const QStringList existing = FunnelWriter::conflicts(copy);
    if (existing.isEmpty()) {
        run(copy, false);
        return true;
    }
    const SummaryModel::Alert alert = SummaryModel::conflictAlert(existing, SummaryModel::holdsProject(copy));
    // The answer may come after the step that asked is gone; it belongs to this runner.
    auto once = std::make_shared<bool>(false);
    // Copies of the callback share the flag, so a second answer cannot start a second run. Until
    // the first one comes, the runner stays busy and build() refuses.
    ask(alert, [this, copy, alert, once](int button) {
        if (*once)
            return;
        *once = true;
        answered(copy, alert, button);
    });
    // True means the request was taken, even if the question is cancelled later.
    return true;
}

void FunnelBuildRunner::answered(const FunnelConfig& copy, const SummaryModel::Alert& alert, int button)
{
    // With two overwrite choices, 0 and 1 build, while -1 or 2 cancels without finished().
    if (button < 0 || button >= alert.overwrite.size()) {
        setRunning(false);
        return;
    }
    run(copy, alert.overwrite.at(button));
}

void FunnelBuildRunner::run(const FunnelConfig& copy, bool overwrite)
{
    FunnelBuild::inFlight = true;
    // The lambda takes copies of both functions, so a later setWork() leaves this build alone.
    WaitPool::run(
        this,
        [copy, overwrite, write = write, prepare = prepare] {
            Outcome outcome;
            try {
                outcome.result = write(copy, overwrite);
            } catch (const NubrikError& error) {
                outcome.error = error.message;
                return outcome;
            } catch (const std::exception&) {
                outcome.error = QStringLiteral("Das Projekt ließ sich nicht schreiben.");
                return outcome;
            }
            // Needs the written folder, so a failed write returns before this point.
            outcome.baseNote = prepare(copy, outcome.result->folder);
            return outcome;
        },
        [this, copy](const Outcome& outcome) { land(copy, outcome); });
}

void FunnelBuildRunner::land(const FunnelConfig& copy, const Outcome& outcome)
{
    // An empty result marks the failed write. Flag and message are set before the signals, so a
    // listener can read the error and may start the next build at once.
    if (!outcome.result) {
        FunnelBuild::inFlight = false;
        failure = outcome.error;
        setRunning(false);
        emit finished();
        return;
    }
    if (outcome.baseNote)
        Store::shared().notify(copy.project.name + QStringLiteral(": Design-Grundlage"), *outcome.baseNote, true);
    // Registered first, so the result card is made once, with its way to the project.
    FunnelBuild::finish(copy, *outcome.result, start);
    // Another funnel in the draft meanwhile keeps its own step and gets no foreign result.
    if (draft.config().id == copy.id) {
        draft.setLastResult(outcome.result);
        SummaryModel::goTo(draft, 6);
    }
    FunnelBuild::inFlight = false;
    setRunning(false);
    emit finished();
}
