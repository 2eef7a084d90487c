#pragma once
#include <QObject>
#include <QUuid>
#include <optional>

// The run window's selection, shared by everything that opens the window on a run.
class RunListModel : public QObject {
    Q_OBJECT
public:
    static RunListModel& shared();

    const std::optional<QUuid>& selected() const { return selection; }
    void setSelected(const std::optional<QUuid>& runID);

signals:
    void changed();

private:
    RunListModel() = default;
    std::optional<QUuid> selection;
};
