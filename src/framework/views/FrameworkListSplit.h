#pragma once
#include "FrameworkRowDelegate.h"

#include <QWidget>

class QLabel;
class QListView;
class QStackedWidget;
class QStandardItemModel;

// The two halves the framework page's tabs share: a list of rows on the left and, on the
// right, either the chosen row's detail or a hint while none is chosen.
class FrameworkListSplit : public QWidget {
    Q_OBJECT
public:
    FrameworkListSplit(FrameworkRowDelegate::Kind kind, const QString& hint, QWidget* detail,
                       QWidget* parent = nullptr);

    QStandardItemModel* items() const { return model; }
    QListView* list() const { return rows; }
    QLabel* hint() const { return empty; }
    bool showsHint() const;
    // Shows the detail, or the hint when `shown` is false.
    void showDetail(bool shown);
    // Makes `row` the list's current row (-1: none); a change is announced through `picked`.
    void markCurrent(int row);

Q_SIGNALS:
    // The user (or markCurrent) made `row` current; -1 when none is.
    void picked(int row);

private:
    QStandardItemModel* model;
    QListView* rows;
    QStackedWidget* right;
    QLabel* empty;
    QWidget* detail;
};
