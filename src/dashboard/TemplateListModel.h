#pragma once
#include <QAbstractListModel>

class TemplateStore;

// The prompt templates as list rows, in the store's order; a row dragged within the list moves
// the template there. Follows every change of the store.
class TemplateListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { NameRole = Qt::UserRole + 1, PromptRole, IconRole, IdRole };

    explicit TemplateListModel(TemplateStore& store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

private:
    TemplateStore& store;
};
