/*
 * Keeps its own copy of the window's notes and turns a change signal into the smallest row change
 * it recognises: one note appended, one note removed, or else a full reset. Views read only that
 * copy, so it is replaced just between the matching begin and end calls.
 */
#include "PreviewNoteList.h"
#include "preview/PreviewWindowModel.h"

PreviewNoteList::PreviewNoteList(PreviewWindowModel* window)
    : QAbstractListModel(window), window(window), shown(window->notes())
{
    connect(window, &PreviewWindowModel::changed, this, &PreviewNoteList::sync);
}

int PreviewNoteList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(shown.size());
}

QVariant PreviewNoteList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= shown.size())
        return {};
    const PreviewFiles::Note& note = shown[index.row()];
    switch (role) {
    case textRole:
        return note.text;
    case whereRole:
        return note.where();
    case idRole:
        return note.id;
    default:
        return {};
    }
}

void PreviewNoteList::sync()
{
    const QList<PreviewFiles::Note>& notes = window->notes();
    if (notes == shown)
        return;
    const qsizetype common = std::min(notes.size(), shown.size());
    if (notes.size() == shown.size() + 1 && std::equal(shown.begin(), shown.end(), notes.begin())) {
        beginInsertRows({}, int(common), int(common));
        shown = notes;
        endInsertRows();
        return;
    }
    // Finds the first position where the lists differ, then checks that the rest matches shifted
    // by one: A B C against A C stops at 1, C equals C, so row 1 goes.
    if (notes.size() + 1 == shown.size()) {
        qsizetype gone = 0;
        while (gone < common && shown[gone] == notes[gone])
            ++gone;
        if (std::equal(notes.begin() + gone, notes.end(), shown.begin() + gone + 1)) {
            beginRemoveRows({}, int(gone), int(gone));
            shown = notes;
            endRemoveRows();
            return;
        }
    }
    beginResetModel();
    shown = notes;
    endResetModel();
}
