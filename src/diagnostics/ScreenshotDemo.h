#pragma once
#include "records/Agent.h"
#include "runs/BackgroundRuns.h"
#include "projects/FunnelConfig.h"
#include "records/PipelineTask.h"
#include "records/Project.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>

struct FunnelScanResult;
class NotchModel;
class Store;

// The fixed demo values the look pictures and screenshots put into a store, so screens show
// a believable working day: two live sessions, both agents' limits and one waiting request,
// two background runs, two projects that are never stored, task cards and a demo funnel.
// The store's notifications should go nowhere before these are added.
namespace ScreenshotDemo {
// "snap-claude" working in kalmora-web ("Bash: npm run build", Opus 5.5, context 37 %) and
// "snap-codex" idle in yoga-retreat ("Leadpage fertig, mobil geprüft.", gpt-5.3-codex).
void addSessions(Store& store, const QDateTime& now = QDateTime::currentDateTimeUtc());
// Claude at 42 % of five hours and 18 % of the week; Codex at 7 % of the week.
void addLimits(Store& store, const QDateTime& now = QDateTime::currentDateTimeUtc());
// "snap-claude" asks for Bash "npm install" and keeps working; the request's answer goes nowhere.
void addRequest(Store& store);
// Drops every waiting request; "snap-claude" goes on working.
void dropRequests(Store& store);
inline const QString claudeSession = QStringLiteral("snap-claude");
inline const QString codexSession = QStringLiteral("snap-codex");

// A finished claude run with five steps in yoga-retreat, then a running codex run in
// praxis-web. Their log files are never written.
QList<BackgroundRuns::RunPtr> runs(const QDateTime& now = QDateTime::currentDateTimeUtc());

// "Yoga Retreat", a funnel project in /tmp/yoga.
Project yogaProject();
// "yoga-retreat" in /tmp/yoga-retreat, without a kind.
Project boardProject();
// "Kontaktformular bauen" in the backlog of a project no store knows: the task editor's new task.
PipelineTask editorTask();
// Four cards of one unknown project; the third is handed to the agent that is not `standard`,
// the fourth belongs to `standard` and carries two feedback entries.
QList<PipelineTask> boardTasks(Agent standard);

// The open panel under a 32-high bar.
void openNotch(NotchModel& model);
// The pill peeking around a 200 × 38 notch (430 × 62).
void peekingNotch(NotchModel& model);

// The webinar demo funnel, its folder below the temporary folder (never made).
FunnelConfig funnel();

// What a scan's progress reports while it takes screenshots: one opening event, then one per
// step among the first three that has a desktop screenshot above the fold.
QList<QJsonObject> scanProgress(const FunnelScanResult& result);
}
