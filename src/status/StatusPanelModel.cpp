/*
 * Supplies what the status panel shows and carries out its actions. The static methods compute
 * rows, cards and control states from the stores or values passed in; the members hold the idea
 * being written, its target project and the saved note, and emit changed() when these change.
 * Actions that lead elsewhere emit closeRequested() first, and voice commands pass through the
 * replaceable functions of voiceSeams().
 */
#include "StatusPanelModel.h"
#include "ui/Symbols.h"
#include "status/QuickIdea.h"
#include "status/SelectionIdea.h"
#include "widget/VoiceBridge.h"
#include "core/AppEvents.h"
#include "core/Text.h"
#include "ui/DashboardSelection.h"
#include "funnel/model/FunnelDraft.h"
#include "notch/Inbox.h"
#include "notch/InboxActions.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

#include <QHash>
#include <QTimer>
#include <algorithm>

namespace {
void openDashboard()
{
    Q_EMIT AppEvents::shared().openDashboard(QString());
}

// Runs a voice action once the panel is gone and the user's window has the keyboard again;
// the bridge outlives the panel.
void later(std::function<void()> action)
{
    QTimer::singleShot(StatusPanelModel::kVoiceDelayMs, &VoiceBridge::shared(), std::move(action));
}
}

// Returns a reference to one shared set, so assigning a function here redirects the voice actions
// of every model.
StatusPanelModel::VoiceSeams& StatusPanelModel::voiceSeams()
{
    static VoiceSeams seams{
        [](const QStringList& arguments) { VoiceBridge::shared().send(arguments); },
        [] { VoiceBridge::shared().launch(); },
        [] { VoiceBridge::shared().showWindow(); },
        [] { return VoiceBridge::shared().status().state; },
    };
    return seams;
}

StatusPanelModel::StatusPanelModel(Store& store, QObject* parent)
    : QObject(parent), live(store)
{
}

// Ranks active projects by their latest activity, newest first; preselect() takes the first and
// ideaHint() only asks whether there is one.
QList<Project> StatusPanelModel::recent(const ProjectStore& projects)
{
    QHash<QUuid, QDateTime> lastChange;
    for (const PipelineTask& task : projects.activeTasks()) {
        // The first task of a project creates an invalid date here, hence the validity check
        // before comparing.
        QDateTime& last = lastChange[task.projectID];
        if (!last.isValid() || task.updated > last)
            last = task.updated;
    }
    struct Ranked {
        Project project;
        QDateTime activity;
    };
    QList<Ranked> ranked;
    for (const Project& project : projects.activeProjects()) {
        const QDateTime last = lastChange.value(project.id);
        // A project created on 1 March with a task updated on 5 March counts as 5 March; without
        // active tasks it counts as 1 March.
        ranked.append({project, last.isValid() && last > project.created ? last : project.created});
    }
    // Stable, so projects with equal activity keep the store's order.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.activity > b.activity; });
    QList<Project> list;
    list.reserve(ranked.size());
    for (const Ranked& each : ranked)
        list.append(each.project);
    return list;
}

StatusPanelModel::WaitingCard StatusPanelModel::waitingCard(const Store& store, const ProjectStore& projects,
                                                            const QDateTime& now)
{
    WaitingCard card;
    card.count = Inbox::count(store, projects, now);
    const bool waiting = card.count > 0;
    card.title = waiting ? QStringLiteral("%1 warten auf dich").arg(card.count) : QStringLiteral("Nichts wartet auf dich");
    card.symbol = waiting ? u"hand.point.right.fill"_symbol : u"checkmark.circle"_symbol;
    card.highlight = waiting;
    card.chevron = waiting;
    // The subtitle names the first result only and stays empty without results, whatever the count
    // says.
    const QList<PipelineTask> results = Inbox::results(projects.activeTasks(), now);
    if (!results.isEmpty()) {
        const auto project = projects.project(results.first().projectID);
        card.subtitle = (project ? project->name : QString()) + QStringLiteral(": ") + results.first().title;
    }
    return card;
}

QList<PendingApproval> StatusPanelModel::approvals(const Store& store)
{
    return store.approvals().mid(0, kMaxApprovals);
}

QList<StatusPanelModel::RunRow> StatusPanelModel::runRows(const QList<BackgroundRuns::RunPtr>& active)
{
    QList<RunRow> rows;
    // A run that has not reported a step yet shows "startet …" in place of its latest step.
    for (const BackgroundRuns::RunPtr& run : active.mid(0, kMaxRuns))
        rows.append({run, run->title, run->steps.isEmpty() ? QStringLiteral("startet …") : run->steps.last().text,
                     run->started});
    return rows;
}

QString StatusPanelModel::elapsed(const QDateTime& started, const QDateTime& now)
{
    // A start later than `now`, as after a clock change, counts as zero instead of giving negative
    // digits.
    const qint64 seconds = std::max<qint64>(0, started.secsTo(now));
    const qint64 hours = seconds / 3600;
    // Minutes within the hour: 3725 s become 1 h, 62 % 60 = 2 min and 5 s, shown as "1:02:05",
    // while 65 s show as "1:05".
    const qint64 minutes = seconds / 60 % 60;
    const QString rest = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(rest);
    return QStringLiteral("%1:%2").arg(minutes).arg(rest);
}

StatusPanelModel::VoiceControls StatusPanelModel::voiceControls(const VoiceState& state)
{
    // With no default label, compiler switch warnings can point out a new kind; the return after
    // the switch covers values outside the enum.
    switch (state.kind) {
    case VoiceState::Kind::missing: return VoiceControls::none;
    case VoiceState::Kind::off: return VoiceControls::start;
    case VoiceState::Kind::recording: return VoiceControls::finish;
    case VoiceState::Kind::idle:
    case VoiceState::Kind::working:
    case VoiceState::Kind::problem: return VoiceControls::full;
    }
    return VoiceControls::none;
}

bool StatusPanelModel::micShown(const VoiceState& state)
{
    return state.kind != VoiceState::Kind::missing;
}

bool StatusPanelModel::micEnabled(const VoiceState& state)
{
    return micShown(state) && state.kind != VoiceState::Kind::off;
}

bool StatusPanelModel::showsCodexChip(const RateLimits& codex)
{
    // One of the two windows is enough.
    return codex.fiveHour.has_value() || codex.sevenDay.has_value();
}

std::optional<QString> StatusPanelModel::ideaHint(const ProjectStore& projects)
{
    if (!recent(projects).isEmpty())
        return std::nullopt;
    return SelectionIdea::kNoProject;
}

void StatusPanelModel::setIdea(const QString& text)
{
    // Unchanged text emits nothing, so a view that writes its text back on changed() does not
    // loop.
    if (text == ideaText)
        return;
    ideaText = text;
    Q_EMIT changed();
}

void StatusPanelModel::setTarget(const std::optional<QUuid>& project)
{
    if (project == chosen)
        return;
    chosen = project;
    Q_EMIT changed();
}

void StatusPanelModel::preselect()
{
    // Keeps a choice already made; with no active project the target stays empty and canSave()
    // false.
    if (chosen)
        return;
    const QList<Project> list = recent(ProjectStore::shared());
    if (!list.isEmpty())
        setTarget(list.first().id);
}

bool StatusPanelModel::canSave() const
{
    // Tests only that a project is chosen; save() checks that it still exists.
    return Text::nonEmpty(ideaText) && chosen;
}

bool StatusPanelModel::save()
{
    const auto text = Text::nonEmpty(ideaText);
    if (!text || !chosen)
        return false;
    // The chosen project may have gone while the panel was open: its idea would be lost.
    const auto project = ProjectStore::shared().project(*chosen);
    if (!project || project->isArchived())
        return false;
    QuickIdea::add(*text, *chosen);
    // Only the text is cleared: the chosen project stays for the next idea. On the failing paths
    // above, the text is kept as well.
    ideaText.clear();
    savedShown = true;
    Q_EMIT changed();
    // With the model as context, the timer's callback is dropped if the model is deleted first.
    QTimer::singleShot(kSavedMs, this, [this] {
        savedShown = false;
        Q_EMIT changed();
    });
    return true;
}

void StatusPanelModel::appendCapture(const QString& text)
{
    // Dictated text joins what is already written, separated by a space: "Logo" and "neu zeichnen"
    // become "Logo neu zeichnen".
    setIdea(ideaText.isEmpty() ? text : ideaText + QLatin1Char(' ') + text);
}

void StatusPanelModel::go(const SidebarItem& item)
{
    Q_EMIT closeRequested();
    DashboardSelection::shared().show(item);
}

void StatusPanelModel::buildFunnel()
{
    Q_EMIT closeRequested();
    // The draft is begun before the dashboard is asked to open, so it is already there for
    // whatever the window shows.
    FunnelDraft::shared().begin();
    openDashboard();
}

void StatusPanelModel::showRun(const BackgroundRuns::RunPtr& run)
{
    Q_EMIT closeRequested();
    // The upcall may be unset; then the panel just closes.
    if (const auto& show = InboxActions::upcalls().showRun)
        show(run);
}

void StatusPanelModel::pasteLastDictation()
{
    Q_EMIT closeRequested();
    later([] { voiceSeams().send({QStringLiteral("paste-last")}); });
}

void StatusPanelModel::dictate()
{
    Q_EMIT closeRequested();
    later([] {
        // The state is read after the delay, not at the click. If the voice app is off, this only
        // launches it and sends no toggle.
        if (voiceSeams().state().kind == VoiceState::Kind::off)
            voiceSeams().launch();
        else
            voiceSeams().send({QStringLiteral("dictation"), QStringLiteral("toggle")});
    });
}

void StatusPanelModel::startVoiceApp()
{
    // Runs at once and asks for no closing, unlike dictate(), and so does finishDictation().
    voiceSeams().launch();
}

void StatusPanelModel::finishDictation()
{
    voiceSeams().send({QStringLiteral("dictation"), QStringLiteral("stop")});
}

void StatusPanelModel::showVoiceWindow()
{
    voiceSeams().showWindow();
}

void StatusPanelModel::captureIdea()
{
    VoiceBridge& voice = VoiceBridge::shared();
    // The same action ends a capture in progress, so a second call stops the recording instead of
    // starting another.
    if (voice.capturing()) {
        finishDictation();
        return;
    }
    // The text arrives through appendCapture(), whose setIdea() emits changed(); nothing is filed
    // until save().
    voice.capture(this, [this](const QString& text) { appendCapture(text); });
}
