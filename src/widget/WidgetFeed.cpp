/*
 * Collects what the widget shows, cuts it down to a snapshot and stores that as JSON when it has
 * changed. The write step drives the rest: it asks the source for inputs, puts in the caller's
 * count, builds the snapshot and compares it with the last one stored. That remembered snapshot is
 * the only state that changes after construction.
 */
#include "WidgetFeed.h"
#include "runs/BackgroundRuns.h"
#include "widget/VoiceBridge.h"
#include "core/AppHome.h"
#include "core/AtomicFile.h"
#include "core/JsonWriter.h"
#include "notch/Inbox.h"
#include "platform/AppIdentity.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

namespace {
std::optional<double> fullerWindow(const RateLimits& limits)
{
    const auto window = limits.tightest();
    return window ? std::optional<double>(window->value) : std::nullopt;
}
}

WidgetFeed::WidgetFeed(Source source)
    : source(std::move(source))
{
}

WidgetFeed::Inputs WidgetFeed::live()
{
    const ProjectStore& projects = ProjectStore::shared();
    const Store& store = Store::shared();
    Inputs inputs;
    // Cutting here spares the project lookups for results that would be dropped anyway; snapshot()
    // cuts again because another source may deliver more.
    for (const PipelineTask& task : Inbox::results(projects.activeTasks()).mid(0, kMaxRows)) {
        const auto project = projects.project(task.projectID);
        // A project that is not found leaves the name empty; the result itself stays in the list.
        inputs.results.append(WidgetSnapshot::Row::forTask(task.title, project ? project->name : QString(), task.projectID));
    }
    for (const BackgroundRuns::RunPtr& run : BackgroundRuns::shared().active())
        inputs.runs.append(WidgetSnapshot::Row::forRun(run->title, run->folder));
    inputs.claude = fullerWindow(store.limits());
    inputs.codex = fullerWindow(store.codexLimits());
    inputs.voice = VoiceBridge::shared().widgetVoice();
    return inputs;
}

QString WidgetFeed::file()
{
    return AppHome::supportDir() + QStringLiteral("/widget.json");
}

WidgetSnapshot WidgetFeed::snapshot(const Inputs& inputs)
{
    WidgetSnapshot snapshot;
    snapshot.waiting = inputs.waiting;
    // Counted before the cut below: with five runs the number is 5 while three are listed.
    snapshot.running = inputs.runs.size();
    snapshot.rows = inputs.results.mid(0, kMaxRows);
    snapshot.runs = inputs.runs.mid(0, kMaxRuns);
    snapshot.claude = inputs.claude;
    snapshot.codex = inputs.codex;
    snapshot.voice = inputs.voice;
    return snapshot;
}

bool WidgetFeed::write(std::optional<int> waiting)
{
    // Test programs and the self test must never touch the user's widget.
    if (!ProjectStore::persist || !AppIdentity::isApp())
        return false;
    Inputs inputs = source();
    if (waiting)
        inputs.waiting = *waiting;
    const WidgetSnapshot current = snapshot(inputs);
    // Nothing is remembered at first, so the first call that gets this far goes on to write.
    if (last == current)
        return false;
    AppHome::ensureSupportDir();
    if (!AtomicFile::write(file(), JsonWriter::write(current.toJson(), {false, true}), nullptr, AtomicFile::kPrivate))
        return false;
    // Set only after a successful write, so a failed one still counts as a difference next time.
    last = current;
    return true;
}
