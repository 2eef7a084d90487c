#pragma once
#include "board/KanbanColumnModel.h"

#include <QFrame>
#include <functional>

class QLabel;
class QToolButton;
class Store;
class TaskCardList;

// One stage column of a board: the header with symbol, title, count and (for "Ideen") the add
// button, then the cards or the stage's hint. Takes drops of plain text anywhere on it and moves
// the named tasks into its stage. Follows the project store in place; a task that enters the
// column is asked for its session review.
class KanbanColumn : public QFrame {
    Q_OBJECT
public:
    // `newTask`: the header's add action; none shows no add button.
    KanbanColumn(Stage stage, const std::optional<QUuid>& project, std::function<void()> newTask, int width,
                 Store& store, QWidget* parent = nullptr);

    Stage stage() const { return model.stage(); }
    KanbanColumnModel& columnModel() { return model; }
    TaskCardList* list() const { return cards; }
    void setColumnWidth(int width);
    // A drag is over the column.
    bool targeted() const { return dragOver; }
    // The header's add button; nullptr when the column has none.
    QToolButton* addButton() const { return add; }
    QLabel* countLabel() const { return count; }
    // The symbol's colour: lime for a review column with tasks, else subtle.
    QColor symbolColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QWidget* header(const std::function<void()>& newTask);
    void follow();
    void followSessions();
    void watchSessions();
    void refreshHeader();
    void setTargeted(bool on);

    KanbanColumnModel model;
    Store& sessions;
    TaskCardList* cards;
    QLabel* symbol = nullptr;
    QLabel* count = nullptr;
    QToolButton* add = nullptr;
    bool dragOver = false;
    QColor shownColor;
};
