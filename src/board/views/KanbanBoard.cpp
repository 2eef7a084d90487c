/*
 * Lays out one column per stage in a row inside a scroll area and keeps the column widths in step
 * with the area's width. The constructor sets a first width, resizeEvent() works it out anew, and
 * the first showEvent() may queue scrollToReview(). That step uses a stage's number as an index,
 * so columnList has to keep the stages in their numeric order.
 */
#include "KanbanBoard.h"
#include "KanbanColumn.h"
#include "ui/Brand.h"
#include "board/KanbanBoardModel.h"
#include "projects/ProjectStore.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

KanbanBoard::KanbanBoard(const std::optional<QUuid>& project, std::function<void()> newTask, Store& store,
                         QWidget* parent)
    : QScrollArea(parent), boardProject(project)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("boardRow"));
    auto* line = new QHBoxLayout(row);
    using namespace KanbanBoardModel;
    line->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    line->setSpacing(kSpacing);
    const int width = columnWidth(this->width());
    for (const Stage stage : allCases<Stage>()) {
        auto* column = new KanbanColumn(stage, project, stage == Stage::backlog ? newTask : nullptr, width, store);
        columnList.append(column);
        line->addWidget(column);
    }
    setWidget(row);
    QPalette clear = palette();
    clear.setColor(QPalette::Window, Brand::bg);
    setPalette(clear);
    // setWidget() turns the row's background fill on, so switching it off has to come after that
    // call.
    row->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

void KanbanBoard::resizeEvent(QResizeEvent* event)
{
    const int width = KanbanBoardModel::columnWidth(event->size().width());
    for (KanbanColumn* column : columnList)
        column->setColumnWidth(width);
    QScrollArea::resizeEvent(event);
}

void KanbanBoard::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    if (appeared)
        return;
    // Set before the test, so a board first shown without a task in review does not scroll on a
    // later show either.
    appeared = true;
    if (KanbanBoardModel::scrollsToReview(ProjectStore::shared(), boardProject))
        QTimer::singleShot(0, this, &KanbanBoard::scrollToReview);
}

// Shows "Zum Abnehmen" as the last of the whole columns in view, none of them cut.
void KanbanBoard::scrollToReview()
{
    // The columns' x() is only right once a pending layout has been carried out.
    widget()->layout()->activate();
    const int shown = KanbanBoardModel::columnsShown(viewport()->width());
    // If review had the number 3 and 2 columns fit, the first would be 3 - 2 + 1 = 2; with 5
    // fitting, -1 becomes 0.
    const int first = std::max(0, int(Stage::review) - shown + 1);
    horizontalScrollBar()->setValue(columnList.at(first)->x() - KanbanBoardModel::kPadding);
}
