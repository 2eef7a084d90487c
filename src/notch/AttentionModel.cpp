/*
 * Chooses which waiting thing a small view shows and words its line. Inbox::checking decides for
 * both the banner and the row whether a check is still running, so the two switch their text by
 * the same rule. choose goes from the most to the least pressing case and returns at the first
 * that applies.
 */
#include "AttentionModel.h"
#include "core/RelativeDate.h"
#include "notch/Inbox.h"
#include "notch/ReviewSheetModel.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

QString AttentionModel::headline(const QList<PipelineTask>& tasks)
{
    if (tasks.isEmpty())
        return {};
    QString out = QStringLiteral("Du bist dran: „%1“ ist fertig").arg(tasks.first().title);
    if (tasks.size() > 1)
        out += QStringLiteral(" (und %1 weitere)").arg(tasks.size() - 1);
    return out;
}

QString AttentionModel::bannerLine(const PipelineTask& task, const QDateTime& now)
{
    return Inbox::checking(task, now) ? kBannerChecking : ReviewSheetModel::reviewHint(task);
}

QString AttentionModel::rowLine(const PipelineTask& task, const QDateTime& now)
{
    if (Inbox::checking(task, now))
        return kRowChecking;
    // Local time only counts whole days; a conversion asks the time zone each time, once per row.
    const bool withinADay = std::abs(task.updated.secsTo(now)) < 24 * 3600;
    // secsTo is negative for a past update, hence the absolute value above; from exactly 86,400 s
    // on, local time is used.
    return RelativeDate::named(task.updated, withinADay ? now : now.toLocalTime());
}

AttentionModel::SessionChoice AttentionModel::choose(const AgentSession& session, const Store& store)
{
    // With several requests from one session, the first in the store's order is taken.
    for (const PendingApproval& approval : store.approvals())
        if (approval.sessionID == session.id)
            return {SessionChoice::Kind::approval, approval, std::nullopt};
    if (session.state == SessionState::waiting)
        return {SessionChoice::Kind::question, std::nullopt, std::nullopt};
    // A task in any stage but review falls through to the empty choice.
    const std::optional<PipelineTask> task = ProjectStore::shared().runner().taskForSession(session.id);
    if (task && task->stage == Stage::review)
        return {SessionChoice::Kind::banner, std::nullopt, task};
    return {};
}
