#pragma once
#include "preview/PreviewFiles.h"

#include <QAbstractListModel>

class PreviewWindowModel;

// The notes of a preview window as a list model: a kept note adds its row and a removed one
// takes only its own, so the list keeps its scroll position.
class PreviewNoteList : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { textRole = Qt::DisplayRole, whereRole = Qt::UserRole, idRole };

    explicit PreviewNoteList(PreviewWindowModel* window);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void sync();

    PreviewWindowModel* window;
    QList<PreviewFiles::Note> shown;
};
