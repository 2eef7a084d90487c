#pragma once
#include "board/TaskEditorModel.h"

#include <QWidget>

class BrandPrimaryButton;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QPlainTextEdit;

// The sheet that creates a task or edits one: title, description, rights, worktree, stage, the
// project of a new task, and the task's comments and last result to read. Saving stores it
// through the project store and starts nothing. Its rules are TaskEditorModel's.
class TaskEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 520;
    static const QString kDictationHelp;

    TaskEditor(const PipelineTask& task, bool isNew, QWidget* parent = nullptr);

    // Opens the editor in a window-modal dialog over `parent`'s window (Escape cancels, Return saves).
    static TaskEditor* open(const PipelineTask& task, bool isNew, QWidget* parent);

    const TaskEditorModel& model() const { return rules; }
    void save();
    void cancel();

signals:
    // The sheet is done, saved or not; its dialog closes.
    void closeRequested();

private:
    QWidget* projectRow();
    QWidget* titleRow();
    QWidget* detailsBox();
    QWidget* commentsBox();
    QWidget* resultBox();
    QWidget* buttonRow();
    void refresh();

    TaskEditorModel rules;
    QComboBox* project = nullptr;
    QLineEdit* title = nullptr;
    QPlainTextEdit* details = nullptr;
    QFormLayout* form = nullptr;
    QComboBox* rights = nullptr;
    QCheckBox* worktree = nullptr;
    QComboBox* stage = nullptr;
    BrandPrimaryButton* saveButton = nullptr;
};
