/*
 * Condenses the app's facts into a snapshot and writes it as JSON for the widget. write builds the
 * snapshot, compares it with the last one written and touches the file only on a difference.
 */
#include "WidgetFeed.h"
#include "core/AppHome.h"
#include "core/AtomicFile.h"
#include "core/JsonWriter.h"
#include "platform/AppIdentity.h"
#include "projects/ProjectStore.h"

WidgetFeed::WidgetFeed(Source source)
    : source(std::move(source))
{
}

QString WidgetFeed::file()
{
    return AppHome::supportDir() + QStringLiteral("/widget.json");
}

WidgetSnapshot WidgetFeed::snapshot(const Inputs& inputs)
{
    WidgetSnapshot snapshot;
    snapshot.waiting = inputs.waiting;
    // The full number, taken from the uncut list: with more than kMaxRuns runs it exceeds the
    // length of snapshot.runs.
    snapshot.running = inputs.runs.size();
    snapshot.rows = inputs.results.mid(0, kMaxRows);
    snapshot.runs = inputs.runs.mid(0, kMaxRuns);
    snapshot.claude = inputs.claude;
    snapshot.codex = inputs.codex;
    snapshot.voice = inputs.voice;
    return snapshot;
}

bool WidgetFeed::write()
{
    // Test programs and the self test must never touch the user's widget.
    if (!ProjectStore::persist || !AppIdentity::isApp())
        return false;
    const WidgetSnapshot current = snapshot();
    if (last == current)
        return false;
    AppHome::ensureSupportDir();
    if (!AtomicFile::write(file(), JsonWriter::write(current.toJson(), {false, true}), nullptr, AtomicFile::kPrivate))
        return false;
    // Remembered only after a successful write, so a failed one is tried again at the next call.
    last = current;
    return true;
}
