#pragma once
#include "dashboard/NewSessionModel.h"

#include <QWidget>

class FolderField;
class PromptEditor;
class QLabel;
class QPushButton;
class SegmentedControl;

// The sheet that starts a free agent session: agent, folder, optional first prompt. Shown
// through `SheetDialog`; a start closes it, Esc and "Abbrechen" close it writing nothing. With
// a prompt and background runs on, a line under the button says the agent runs unseen.
class NewSessionSheet : public QWidget {
    Q_OBJECT
public:
    explicit NewSessionSheet(Store& store, NewSessionModel::Starter starter = &AgentRun::start,
                             QWidget* parent = nullptr);

    const NewSessionModel& model() const { return rules; }
    FolderField* folderField() const { return folder; }
    PromptEditor* promptEditor() const { return prompt; }
    QPushButton* startButton() const { return start; }
    // Under the start button: says when the agent will run in the background.
    QLabel* backgroundHint() const { return hint; }

signals:
    // A start sent the agent to the background as `run`.
    void startedInBackground(const BackgroundRuns::RunPtr& run);

private:
    QWidget* favoritesRow(Store& store);
    QWidget* bottomRow();
    void refresh();
    void showHint();

    NewSessionModel rules;
    SegmentedControl* agents;
    FolderField* folder;
    PromptEditor* prompt;
    QPushButton* start = nullptr;
    QLabel* hint = nullptr;
};
