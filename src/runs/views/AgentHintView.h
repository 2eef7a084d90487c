#pragma once
#include "runs/AgentSuggest.h"
#include "records/PipelineTask.h"

#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;

// The switch hint under a waiting task's hand-over button: a bulb, the hint's sentence and
// "Diesmal <Agent>", which starts the task once with that agent. Empty, and zero in size,
// while hints are off or none applies. Follows the task, the rate limits and the settings;
// setTask redraws it completely.
class AgentHintView : public QWidget {
    Q_OBJECT
public:
    explicit AgentHintView(const PipelineTask& task, QWidget* parent = nullptr);

    void setTask(const PipelineTask& task);
    const std::optional<AgentSuggest::Hint>& hint() const { return shownHint; }

    QLabel* textLabel() const { return text; }
    QPushButton* button() const { return take; }

private:
    void refresh();

    PipelineTask shown;
    std::optional<AgentSuggest::Hint> shownHint;
    QLabel* bulb;
    QLabel* text;
    QPushButton* take;
};
