#pragma once
#include "board/TaskCardModel.h"
#include "board/views/TaskCardPainter.h"
#include "records/PipelineTask.h"

#include <QWidget>

// One task's card on its own, drawn exactly as a board column draws it but without live
// controls: for screens that show a few cards of tasks no store holds.
class TaskCard : public QWidget {
    Q_OBJECT
public:
    TaskCard(const PipelineTask& task, bool showProject, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PipelineTask task;
    TaskCardModel::Facts facts;
    mutable TaskCardPainter painter;
};
