#pragma once
#include "records/PipelineTask.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <optional>

class ProjectStore;

// The rules of the task editor: its texts, which parts it shows, when it may save, and how a
// save lands in the store. It edits a copy of the task taken when it opened; a save of a stored
// task applies only the fields the user changed onto the task as the store has it then, so what
// an agent handed in meanwhile (stage, result, comments, session) is kept.
class TaskEditorModel {
public:
    // One choice of the agent's rights: the value stored in `permissionMode` and its label.
    struct Mode {
        std::optional<QString> value;
        QString label;
    };
    // The four choices in their order; the first stores no `permissionMode`.
    static const QList<Mode>& modes();

    TaskEditorModel(const PipelineTask& task, bool isNew);

    bool isNew() const { return fresh; }
    const PipelineTask& task() const { return edited; }
    // The copy the sheet edits.
    PipelineTask& task() { return edited; }

    // "Neue Aufgabe" or "Aufgabe bearbeiten".
    QString heading() const;
    // "Anlegen" or "Sichern".
    QString saveLabel() const;
    // The title trimmed of blanks and tabs (not line breaks) is not empty.
    bool canSave() const;

    // The index of the task's rights in modes(); an unknown value shows as the first.
    int modeIndex() const;
    void setMode(int index);

    // A new task chooses its project when the store has at least two.
    bool showsProjectPicker(const ProjectStore& store) const;
    // Only when the main agent of the task's project (the default agent for none or an unknown
    // project) is Claude.
    bool showsWorktree(const ProjectStore& store) const;
    bool showsComments() const;
    // "Letztes Ergebnis von Codex" or "… von Claude" by the task's own agent (else the default);
    // none without a result.
    std::optional<QString> resultTitle() const;
    // "<stage> · <abbreviated date, short time>" in the locale, in local time.
    static QString commentLine(const TaskComment& comment, const QLocale& locale = QLocale());

    // New: appended as edited. Stored: the changed fields go onto the stored task, which gets a
    // new `updated`; a task deleted meanwhile stays deleted.
    void save(ProjectStore& store) const;
    // The stored task with the fields that differ between `opened` and `edited` taken from `edited`.
    static PipelineTask merged(const PipelineTask& opened, const PipelineTask& edited, PipelineTask stored);

private:
    const PipelineTask opened;
    PipelineTask edited;
    const bool fresh;
};
