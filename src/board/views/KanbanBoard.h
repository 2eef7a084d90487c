#pragma once
#include <QList>
#include <QScrollArea>
#include <QUuid>
#include <functional>
#include <optional>

class KanbanColumn;
class Store;

// The five stage columns side by side, for one project or for all. As many whole columns as fit
// (at least 190 each) share the offered width; narrower boards scroll sideways. A board that
// comes on screen with a task in review scrolls once so "Zum Abnehmen" is the last whole column.
class KanbanBoard : public QScrollArea {
    Q_OBJECT
public:
    // `newTask`: what the "Ideen" column's add button does.
    KanbanBoard(const std::optional<QUuid>& project, std::function<void()> newTask, Store& store,
                QWidget* parent = nullptr);

    const QList<KanbanColumn*>& columns() const { return columnList; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void scrollToReview();

    const std::optional<QUuid> boardProject;
    QList<KanbanColumn*> columnList;
    bool appeared = false;
};
