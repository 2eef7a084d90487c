/*
 * Builds a fixed-width list beside a stack that holds the hint and the detail widget, and reports
 * the list's current row through picked. The owner fills the item model and answers picked by
 * calling showDetail(), since a new current row does not switch the stack by itself.
 */
#include "FrameworkListSplit.h"
#include "ui/Brand.h"
#include "ui/views/BrandText.h"
#include "ui/views/Hairline.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QStandardItemModel>

FrameworkListSplit::FrameworkListSplit(FrameworkRowDelegate::Kind kind, const QString& hint, QWidget* detail,
                                       QWidget* parent)
    : QWidget(parent)
    , model(new QStandardItemModel(this))
    , rows(new QListView)
    , right(new QStackedWidget)
    , empty(BrandText::label(hint, Brand::font(13), Brand::subtle))
    , detail(detail)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    rows->setModel(model);
    // The view does not take ownership of a delegate, so the delegate gets the view as its parent.
    rows->setItemDelegate(new FrameworkRowDelegate(kind, rows));
    rows->setFixedWidth(280);
    rows->setFrameShape(QFrame::NoFrame);
    rows->setResizeMode(QListView::Adjust);
    rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rows->setStyleSheet(QStringLiteral("QListView{background:%1;}").arg(Brand::panel.name()));
    row->addWidget(rows);
    row->addWidget(new Hairline(Qt::Vertical));
    empty->setAlignment(Qt::AlignCenter);
    right->addWidget(empty);
    right->addWidget(detail);
    row->addWidget(right, 1);
    // This has to follow setModel(), which creates the selection model used here. An invalid index
    // has row -1, which is how "none" reaches the receivers.
    connect(rows->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { Q_EMIT picked(index.row()); });
}

bool FrameworkListSplit::showsHint() const
{
    return right->currentWidget() == empty;
}

void FrameworkListSplit::showDetail(bool shown)
{
    right->setCurrentWidget(shown ? detail : empty);
}

void FrameworkListSplit::markCurrent(int row)
{
    // The check ends the loop of picked, the owner's select and markCurrent(). Row -1 yields an
    // invalid index, which clears the current row.
    if (rows->currentIndex().row() != row)
        rows->setCurrentIndex(model->index(row, 0));
}
