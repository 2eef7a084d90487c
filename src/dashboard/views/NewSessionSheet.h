#pragma once
#include "dashboard/NewSessionModel.h"

#include <QWidget>

class FolderField;
class PromptEditor;
class QPushButton;
class SegmentedControl;

// The sheet that starts a free agent session: agent, folder, optional first prompt. Shown
// through `SheetDialog`; a start closes it, Esc and "Abbrechen" close it writing nothing.
class NewSessionSheet : public QWidget {
    Q_OBJECT
public:
    explicit NewSessionSheet(Store& store, NewSessionModel::Starter starter = &AgentRun::start,
                             QWidget* parent = nullptr);

    const NewSessionModel& model() const { return rules; }
    FolderField* folderField() const { return folder; }
    PromptEditor* promptEditor() const { return prompt; }
    QPushButton* startButton() const { return start; }

private:
    QWidget* favoritesRow(Store& store);
    QWidget* bottomRow();
    void refresh();

    NewSessionModel rules;
    SegmentedControl* agents;
    FolderField* folder;
    PromptEditor* prompt;
    QPushButton* start = nullptr;
};
