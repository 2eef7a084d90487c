#include "FrameworkDocs.h"
#include "FrameworkRowDelegate.h"
#include "MarkdownBlock.h"
#include "ui/Brand.h"
#include "ui/views/BrandText.h"
#include "projects/FrameworkStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QStandardItemModel>

FrameworkDocs::FrameworkDocs(QWidget* parent)
    : QWidget(parent)
    , items(new QStandardItemModel(this))
    , rows(new QListView)
    , right(new QStackedWidget)
    , empty(BrandText::label(QStringLiteral("Wähle links ein Kapitel."), Brand::font(13), Brand::subtle))
    , block(new MarkdownBlock({}, 22))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    rows->setModel(items);
    rows->setItemDelegate(new FrameworkRowDelegate(FrameworkRowDelegate::Kind::chapter, rows));
    rows->setFixedWidth(280);
    rows->setFrameShape(QFrame::NoFrame);
    rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rows->setStyleSheet(QStringLiteral("QListView{background:%1;}").arg(Brand::panel.name()));
    row->addWidget(rows);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    row->addWidget(line);
    empty->setAlignment(Qt::AlignCenter);
    block->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    right->addWidget(empty);
    right->addWidget(block);
    row->addWidget(right, 1);

    connect(rows->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { select(index.row()); });
    connect(&FrameworkStore::shared(), &FrameworkStore::changed, this, &FrameworkDocs::fillList);
    fillList();
}

bool FrameworkDocs::showsHint() const
{
    return right->currentWidget() == empty;
}

void FrameworkDocs::select(int row)
{
    chosen = row >= 0 && row < items->rowCount() ? row : -1;
    if (rows->currentIndex().row() != chosen)
        rows->setCurrentIndex(items->index(chosen, 0));
    showChapter();
}

void FrameworkDocs::fillList()
{
    // The store announces every change, such as the offered version; the choice stays while
    // the chapters do.
    const QList<FrameworkDoc>& docs = FrameworkStore::shared().docs();
    if (docs == listed) {
        showChapter();
        return;
    }
    listed = docs;
    items->clear();
    for (const FrameworkDoc& doc : docs)
        items->appendRow(new QStandardItem(doc.title));
    chosen = -1;
    showChapter();
}

void FrameworkDocs::showChapter()
{
    const QList<FrameworkDoc>& docs = FrameworkStore::shared().docs();
    if (chosen < 0 || chosen >= docs.size()) {
        right->setCurrentWidget(empty);
        return;
    }
    block->setMd(FrameworkStore::shared().doc(docs[chosen]));
    right->setCurrentWidget(block);
}
