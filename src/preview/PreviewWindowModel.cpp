/*
 * Keeps the state behind one preview window and emits `changed` when that state moves. While the
 * window is on screen a timer drives `scan`, which reads the project folder through `WaitPool` and
 * merges the result in `takeScan`. Notes travel the other way: `pick` and `setText` fill a spot
 * and a draft, `keep` turns them into a note, and `send` hands the collected notes to the store.
 * The project is looked up afresh by id on each use, so its removal shows up as an empty optional.
 */
#include "PreviewWindowModel.h"
#include "core/Text.h"
#include "core/WaitPool.h"
#include "projects/ProjectStore.h"

#include <cmath>

PreviewWindowModel::PreviewWindowModel(const QUuid& projectID, QObject* parent) : QObject(parent), id(projectID)
{
    timer.setInterval(kScanIntervalMs);
    connect(&timer, &QTimer::timeout, this, &PreviewWindowModel::scan);
    connect(&ProjectStore::shared(), &ProjectStore::changed, this, &PreviewWindowModel::changed);
}

std::optional<Project> PreviewWindowModel::project() const
{
    return ProjectStore::shared().project(id);
}

QString PreviewWindowModel::title(const Project& project)
{
    return QStringLiteral("Vorschau: ") + project.name;
}

void PreviewWindowModel::setPage(const QString& page)
{
    if (page == selected)
        return;
    selected = page;
    emit changed();
}

void PreviewWindowModel::reload()
{
    // The next scan leaves this alone: with files at 100.000 the stamp becomes 100.001, and a
    // difference of 0.001 is within the tolerance of 0.01 in `takeScan`.
    stampValue += kNudge;
    emit changed();
}

void PreviewWindowModel::setWidth(Width width)
{
    if (width == widthMode)
        return;
    widthMode = width;
    emit changed();
}

void PreviewWindowModel::setMarking(bool on)
{
    if (on == markingOn)
        return;
    markingOn = on;
    emit changed();
}

void PreviewWindowModel::pick(const QString& place)
{
    spot = place;
    emit changed();
}

void PreviewWindowModel::setText(const QString& text)
{
    if (text == draft)
        return;
    draft = text;
    emit changed();
}

bool PreviewWindowModel::canKeep() const
{
    return Text::nonEmpty(draft).has_value();
}

void PreviewWindowModel::keep()
{
    const auto text = Text::nonEmpty(draft);
    if (!text)
        return;
    // The spot may be empty, which makes a note on the page in general. Marking stays on, so the
    // next note can follow at once.
    noteList.append(PreviewFiles::Note::make(selected, spot, *text));
    draft.clear();
    spot.clear();
    emit changed();
}

void PreviewWindowModel::remove(const QUuid& noteID)
{
    // An unknown id removes nothing and so emits nothing.
    if (noteList.removeIf([&](const PreviewFiles::Note& note) { return note.id == noteID; }) > 0)
        emit changed();
}

bool PreviewWindowModel::running(const Project& project)
{
    return !ProjectStore::shared().tasks(project, Stage::running).isEmpty();
}

std::optional<PipelineTask> PreviewWindowModel::reviewTask(const Project& project)
{
    // Takes the first task with a step in the store's order, otherwise the first task: for A
    // without a step followed by B with one, the answer is B.
    const QList<PipelineTask> review = ProjectStore::shared().tasks(project, Stage::review);
    for (const PipelineTask& task : review)
        if (task.step)
            return task;
    if (review.isEmpty())
        return std::nullopt;
    return review.first();
}

bool PreviewWindowModel::isRunning() const
{
    const auto current = project();
    return current && running(*current);
}

std::optional<PipelineTask> PreviewWindowModel::reviewTask() const
{
    const auto current = project();
    return current ? reviewTask(*current) : std::nullopt;
}

QString PreviewWindowModel::acceptTitle(const PipelineTask& task)
{
    // A task without a step, or at the polish step, has nothing to continue with and gets the
    // plain title.
    const bool more = task.step && *task.step != BuildStep::polish;
    return more ? QStringLiteral("Abnehmen und weiter ✓") : QStringLiteral("Abnehmen");
}

QString PreviewWindowModel::acceptTip(const PipelineTask& task) const
{
    return canAccept() ? QStringLiteral("„%1“ abnehmen").arg(task.title) : acceptBlockedTip;
}

void PreviewWindowModel::accept()
{
    const auto task = reviewTask();
    // Unsent notes block acceptance here too, not just in the button's tip.
    if (task && canAccept())
        ProjectStore::shared().accept(task->id);
}

QString PreviewWindowModel::sendTitle() const
{
    const auto current = project();
    const Agent agent = current && current->agent ? *current->agent : standardAgent();
    return QStringLiteral("%1 an %2 senden").arg(noteList.size()).arg(shortName(agent));
}

bool PreviewWindowModel::canSend() const
{
    return !noteList.isEmpty() && project() && !isRunning();
}

bool PreviewWindowModel::send()
{
    // Fetched once so that the task choice and the new task work on the same copy of the project.
    const auto current = project();
    if (!canSend() || !current)
        return false;
    const QString prompt = PreviewFiles::feedback(noteList);
    ProjectStore& store = ProjectStore::shared();
    const auto review = reviewTask(*current);
    // Only a review task with a session can be reworked; without one the notes become a task of
    // their own.
    if (review && review->sessionID) {
        store.rework(*review, prompt);
        sent();
        return true;
    }
    const PipelineTask task = taskForNotes(*current, prompt);
    if (const auto refusal = store.runner().runRefused(task)) {
        // The notes and marking stay as they are for another try. The copy of the list lets
        // `taskForNotes` tell whether the user changed the notes in between; if so, a new task is
        // made, because the earlier one's details hold the old prompt.
        unsent = Unsent{task.id, noteList};
        refused = *refusal;
        emit changed();
        return false;
    }
    sent();
    return true;
}

PipelineTask PreviewWindowModel::taskForNotes(const Project& project, const QString& prompt) const
{
    ProjectStore& store = ProjectStore::shared();
    // A retry with the same notes starts the task the refused send made, not a second one.
    if (unsent && unsent->notes == noteList)
        if (const auto earlier = store.task(unsent->task); earlier && earlier->stage == Stage::ready)
            return *earlier;
    PipelineTask task;
    task.projectID = project.id;
    task.title = QStringLiteral("Anmerkungen aus der Vorschau (%1)").arg(noteList.size());
    task.details = prompt;
    task.stage = Stage::ready;
    store.addTask(task);
    return task;
}

void PreviewWindowModel::sent()
{
    noteList.clear();
    markingOn = false;
    unsent.reset();
    refused.clear();
    emit changed();
}

void PreviewWindowModel::setOnScreen(bool onScreen)
{
    if (!onScreen) {
        timer.stop();
        return;
    }
    // The timer first fires after a full interval, so without this call the page list would be up
    // to 1.5 s late.
    scan();
    timer.start();
}

void PreviewWindowModel::scan()
{
    const auto current = project();
    // A scan slower than the interval makes later ticks return here instead of piling up;
    // `takeScan` clears the flag.
    if (scanning || !current)
        return;
    scanning = true;
    // Copied so that the background work never touches the project or this model.
    const QString folder = current->path;
    WaitPool::run(
        this, [folder] { return PreviewFiles::scan(folder); },
        [this](const Scan& found) { takeScan(found); });
}

void PreviewWindowModel::takeScan(const Scan& found)
{
    scanning = false;
    // The old values are kept so that one comparison at the end yields at most one signal.
    const QStringList pagesBefore = pageList;
    const QString pageBefore = selected;
    const double stampBefore = stampValue;
    const bool refusalChanged = found.refusal != siteRefusal;
    siteRefusal = found.refusal;
    if (found.pages != pageList)
        pageList = found.pages;
    if (!pageList.contains(selected))
        selected = pageList.value(0);
    // A deleted file or one restored with an older time leaves the newest time alone, but
    // moves the fingerprint: the nudge reloads like the reload button.
    const bool altered = fingerprint && *fingerprint != found.watch.fingerprint;
    // Stored after the comparison, which needs the previous value. The first scan has none, so it
    // never counts as altered.
    fingerprint = found.watch.fingerprint;
    if (std::abs(found.watch.stamp - stampValue) > kStampTolerance)
        stampValue = found.watch.stamp;
    else if (altered)
        stampValue += kNudge;
    // An unchanged site changes nothing on screen.
    if (refusalChanged || pageList != pagesBefore || selected != pageBefore || stampValue != stampBefore)
        emit changed();
}
