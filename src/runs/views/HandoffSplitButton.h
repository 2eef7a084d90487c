#pragma once
#include "records/PipelineTask.h"

#include <QWidget>

class BrandPrimaryButton;
class QMenu;
class QShortcut;
class QToolButton;

// The hand-over button of a waiting task: the primary button starts the task with its agent
// (or asks to set that agent up), the chevron menu offers the other agent this once, fixing an
// agent for the task and the project's main agent. With `withShortcuts` (the card under the
// pointer) Ctrl+Enter and Ctrl+Alt+Enter act on this task. setTask redraws it completely.
class HandoffSplitButton : public QWidget {
    Q_OBJECT
public:
    HandoffSplitButton(const PipelineTask& task, bool withShortcuts, QWidget* parent = nullptr);

    void setTask(const PipelineTask& task);
    void setWithShortcuts(bool on);
    const PipelineTask& task() const { return shown; }
    bool withShortcuts() const;

    BrandPrimaryButton* primaryButton() const { return primary; }
    QToolButton* menuButton() const { return more; }
    // The menu as it opens now (filled from the task's current state).
    QMenu* menu() const { return entries; }

private:
    void refresh();
    void fillMenu();

    PipelineTask shown;
    BrandPrimaryButton* primary;
    QMenu* entries;
    QToolButton* more;
    QShortcut* startShortcut;
    QShortcut* otherShortcut;
};
