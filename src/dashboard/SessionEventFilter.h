#pragma once
#include <QSortFilterProxyModel>

// The rows of a `SessionEventList` whose title and detail contain the filter text.
class SessionEventFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    QString text() const { return filterText; }
    void setText(const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    QString filterText;
};
