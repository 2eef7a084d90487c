#pragma once
#include <QWidget>

class KanbanBoard;
class QPushButton;
class QStackedWidget;
class Store;

// The main window's page of all tasks: a header with "Neuen Funnel bauen" and "Aufgabe", then
// the all-projects board, or, while there is no project, the invitation to create the first one.
class PipelineOverview : public QWidget {
    Q_OBJECT
public:
    explicit PipelineOverview(Store& store, QWidget* parent = nullptr);

    // The board; nullptr while no project exists.
    KanbanBoard* board() const { return allTasks; }
    // Opens the task editor on a new blank task of the store's first project.
    void newTask();

private:
    QWidget* header();
    QWidget* invitation();
    void follow();

    Store& store;
    QStackedWidget* body;
    QWidget* empty;
    KanbanBoard* allTasks = nullptr;
    QPushButton* addTask = nullptr;
};
