#pragma once
#include <QWidget>

class QLabel;
class QListView;
class QStackedWidget;
class QTimer;
class RunDetail;
class RunRowsModel;

// The content of the run window: every known run on the left, the selected one on the right.
// Follows BackgroundRuns and the shared selection of RunListModel.
class RunsView : public QWidget {
    Q_OBJECT
public:
    explicit RunsView(QWidget* parent = nullptr);

    QListView* list() const { return runList; }
    QLabel* emptyText() const { return emptyLabel; }
    QLabel* placeholder() const { return placeholderLabel; }
    // The detail of the selected run; nullptr while "Lauf auswählen" shows.
    RunDetail* detail() const { return currentDetail; }

private:
    QWidget* makeList();
    QWidget* makeDetailPane();
    void refresh();
    void showSelection();
    void selectFromList();

    RunRowsModel* rows;
    QStackedWidget* listPane;
    QLabel* emptyLabel;
    QListView* runList;
    QStackedWidget* detailPane;
    QLabel* placeholderLabel;
    RunDetail* currentDetail = nullptr;
    QTimer* pulse;
};
