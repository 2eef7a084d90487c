#pragma once
#include "projects/PipelineTask.h"

#include <QWidget>

class BrandPrimaryButton;

// The start control of a waiting task: "An <agent> geben" starts it with ProjectStore::run.
// Stand-in until the split button with its menu of further choices lands.
class HandoffSplitButton : public QWidget {
    Q_OBJECT
public:
    HandoffSplitButton(const PipelineTask& task, bool withShortcuts, QWidget* parent = nullptr);

    void setTask(const PipelineTask& task);
    // Only the card under the pointer has the keyboard shortcut (Ctrl+Return).
    void setWithShortcuts(bool on);

private:
    PipelineTask task;
    BrandPrimaryButton* button;
};
