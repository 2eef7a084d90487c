#pragma once
#include <QStyledItemDelegate>

class RunRowsModel;

// One row of the run list: state dot, folder name, agent tag and start time, then the title.
class RunRow : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit RunRow(const RunRowsModel& model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const RunRowsModel& model;
};
