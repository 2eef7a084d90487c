#pragma once
#include "ui/views/BrandCard.h"
#include "records/PipelineTask.h"

#include <functional>

class QLabel;
class QPushButton;

// One handed-in task in the inbox: its title, how long it waits or that its check still runs,
// "Ansehen" (the caller's action) and the accept button. Updated in place while it stays.
class ResultRow : public BrandCard {
    Q_OBJECT
public:
    ResultRow(const PipelineTask& task, std::function<void()> open, QWidget* parent = nullptr);

    // Shows the task's state now; the clock is read anew.
    void setTask(const PipelineTask& task);
    const PipelineTask& task() const { return shown; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PipelineTask shown;
    QLabel* title;
    QLabel* line;
    QPushButton* accept;
};
