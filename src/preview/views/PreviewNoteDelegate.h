#pragma once
#include <QStyledItemDelegate>
#include <QUuid>

// Draws one note of the preview's sidebar: its text, below it the page and spot, and a
// delete mark on the right; a click on the mark asks to remove the note.
class PreviewNoteDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Where the delete mark of a row lies.
    static QRect removeRect(const QRect& row);

signals:
    void removeRequested(const QUuid& noteID);
};
