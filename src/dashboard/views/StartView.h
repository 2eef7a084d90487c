#pragma once
#include "dashboard/StartModel.h"
#include "notch/views/KeyedColumn.h"

#include <QTimer>
#include <QWidget>

class ListenedTimer;
class QLabel;
class QPushButton;

// The home page: three ways in and two links to start something, then what waits to be
// looked at, what runs in the background and the recent projects with their state. Follows
// the project store and the runs once per batch of changes (rows kept by id) and each minute
// while shown. Its rules are StartModel's.
class StartView : public QWidget {
    Q_OBJECT
public:
    explicit StartView(QWidget* parent = nullptr);

    // Shows the stores' state now.
    void refresh();

private:
    struct Section {
        QWidget* box = nullptr;
        QLabel* count = nullptr;
        QVBoxLayout* column = nullptr;
    };

    QWidget* ways();
    QWidget* links();
    Section section(const QString& name, const QString& title, bool counted);
    void scheduleRefresh();
    void refreshResults();
    void refreshRuns();
    void refreshRecent();
    static void askForProject(StartModel::Way way);
    void review(const QUuid& taskId);

    QTimer batch;
    ListenedTimer* minute;
    Section results;
    Section runs;
    Section recent;
    KeyedColumn resultRows;
    KeyedColumn runRows;
    KeyedColumn recentRows;
    QPushButton* allResults = nullptr;
};
