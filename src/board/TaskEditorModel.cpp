/*
 * Holds two copies of one task, the state at opening and the state being edited, and derives the
 * editor's texts, visible parts and save result from them. The sheet writes into the edited copy,
 * while the opened one stays constant as the baseline for save(). For a task that is already
 * stored, save() reads the store again and lets merged() compare the two copies field by field; a
 * new task skips that comparison.
 */
#include "TaskEditorModel.h"
#include "core/Text.h"
#include "projects/ProjectStore.h"

#include <QRegularExpression>

const QList<TaskEditorModel::Mode>& TaskEditorModel::modes()
{
    // Built once on the first call, so the returned reference stays valid and modeIndex() and
    // setMode() count in the same order.
    static const QList<Mode> all{
        {std::nullopt, QStringLiteral("Standard: Dateien frei, Befehle mit Freigabe")},
        {QStringLiteral("default"), QStringLiteral("Vorsichtig: jede Änderung bestätigen")},
        {QStringLiteral("plan"), QStringLiteral("Nur planen, nichts ändern")},
        {QStringLiteral("auto"), QStringLiteral("Freie Fahrt (Auto-Modus)")},
    };
    return all;
}

TaskEditorModel::TaskEditorModel(const PipelineTask& task, bool isNew) : opened(task), edited(task), fresh(isNew)
{
}

QString TaskEditorModel::heading() const
{
    return fresh ? QStringLiteral("Neue Aufgabe") : QStringLiteral("Aufgabe bearbeiten");
}

QString TaskEditorModel::saveLabel() const
{
    return fresh ? QStringLiteral("Anlegen") : QStringLiteral("Sichern");
}

bool TaskEditorModel::canSave() const
{
    return !Text::trimBlanksAndTabs(edited.title).isEmpty();
}

int TaskEditorModel::modeIndex() const
{
    for (int i = 0; i < modes().size(); ++i)
        if (modes()[i].value == edited.permissionMode)
            return i;
    // Only the shown index falls back; the unknown value stays in the task until setMode()
    // replaces it.
    return 0;
}

void TaskEditorModel::setMode(int index)
{
    // An index outside the list, such as -1 for no selection, leaves the rights as they are.
    if (index >= 0 && index < modes().size())
        edited.permissionMode = modes()[index].value;
}

bool TaskEditorModel::showsProjectPicker(const ProjectStore& store) const
{
    return fresh && store.projects().size() >= 2;
}

bool TaskEditorModel::showsWorktree(const ProjectStore& store) const
{
    const auto project = store.project(edited.projectID);
    const Agent agent = project && project->agent ? *project->agent : standardAgent();
    return agent == Agent::claude;
}

bool TaskEditorModel::showsComments() const
{
    return edited.comments && !edited.comments->isEmpty();
}

std::optional<QString> TaskEditorModel::resultTitle() const
{
    if (!edited.result || edited.result->isEmpty())
        return std::nullopt;
    return QStringLiteral("Letztes Ergebnis von %1").arg(shortName(edited.agent.value_or(standardAgent())));
}

QString TaskEditorModel::commentLine(const TaskComment& comment, const QLocale& locale)
{
    // The locale's long date without the weekday and with the month abbreviated ("16. Dez. 2026").
    static const QRegularExpression weekday(QStringLiteral("d{4}[,.]?\\s*"));
    QString dateFormat = locale.dateFormat(QLocale::LongFormat);
    // A long format such as "dddd, d. MMMM yyyy" loses "dddd, " and becomes "d. MMM yyyy".
    dateFormat.remove(weekday).replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    const QDateTime local = comment.date.toLocalTime();
    return QStringLiteral("%1 · %2, %3")
        .arg(stageLabel(comment.stage), locale.toString(local.date(), dateFormat.trimmed()),
             locale.toString(local.time(), QLocale::ShortFormat));
}

void TaskEditorModel::save(ProjectStore& store) const
{
    if (fresh) {
        store.addTask(edited);
        return;
    }
    if (const auto stored = store.task(edited.id))
        store.update(merged(opened, edited, *stored));
}

PipelineTask TaskEditorModel::merged(const PipelineTask& opened, const PipelineTask& edited, PipelineTask stored)
{
    // If the title was "A" at opening, is "B" in the sheet and "C" in the store, the result is
    // "B"; had the sheet still "A", "C" would stay.
    const auto take = [&](auto member) {
        if (!(opened.*member == edited.*member))
            stored.*member = edited.*member;
    };
    // For a stored task, a field without a line here is not saved, so a newly editable field has
    // to be added.
    take(&PipelineTask::projectID);
    take(&PipelineTask::title);
    take(&PipelineTask::details);
    take(&PipelineTask::permissionMode);
    take(&PipelineTask::useWorktree);
    take(&PipelineTask::stage);
    return stored;
}
