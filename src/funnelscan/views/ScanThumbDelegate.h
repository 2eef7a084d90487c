#pragma once
#include <QStyledItemDelegate>

// One cell of the scan's thumbnail grid: the picture cut to a 92 px box with rounded corners
// (left out while it is missing), the step's title and its kind.
class ScanThumbDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kImageHeight = 92;
    static constexpr int kMinWidth = 150;
    static constexpr int kGap = 10;

    explicit ScanThumbDelegate(QObject* parent = nullptr);

    // The cell width is the view's to choose: it sets the grid size.
    void setCellWidth(int width) { cellWidth = width; }
    static int cellHeight();

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int cellWidth = kMinWidth;
};
