/*
 * Fills the chapter list from the store and renders the chosen chapter. A click arrives through
 * the split's picked signal in select(), which keeps the row in `chosen` and lets showChapter()
 * load the text or show the hint. Store changes enter through fillList(), which rebuilds the rows
 * only when the chapters differ.
 */
#include "FrameworkDocs.h"
#include "FrameworkListSplit.h"
#include "MarkdownBlock.h"
#include "projects/FrameworkStore.h"

#include <QHBoxLayout>
#include <QStandardItemModel>

FrameworkDocs::FrameworkDocs(QWidget* parent)
    : QWidget(parent)
    , block(new MarkdownBlock({}, 22))
    , split(new FrameworkListSplit(FrameworkRowDelegate::Kind::chapter, QStringLiteral("Wähle links ein Kapitel."), block))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    block->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    row->addWidget(split);

    connect(split, &FrameworkListSplit::picked, this, &FrameworkDocs::select);
    connect(&FrameworkStore::shared(), &FrameworkStore::changed, this, &FrameworkDocs::fillList);
    fillList();
}

QListView* FrameworkDocs::list() const
{
    return split->list();
}

bool FrameworkDocs::showsHint() const
{
    return split->showsHint();
}

void FrameworkDocs::select(int row)
{
    chosen = row >= 0 && row < split->items()->rowCount() ? row : -1;
    // When called from outside the list, this emits picked and runs select() once more with the
    // same row. The nested call ends there, because the row is current by then.
    split->markCurrent(chosen);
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
    split->items()->clear();
    for (const FrameworkDoc& doc : docs)
        split->items()->appendRow(new QStandardItem(doc.title));
    // Clearing the item model drops the view's current row without a signal, so the choice has to
    // be reset by hand.
    chosen = -1;
    showChapter();
}

void FrameworkDocs::showChapter()
{
    const QList<FrameworkDoc>& docs = FrameworkStore::shared().docs();
    const bool shown = chosen >= 0 && chosen < docs.size();
    if (shown)
        block->setMd(FrameworkStore::shared().doc(docs[chosen]));
    split->showDetail(shown);
}
