/*
 * Fills a list model with one item per skill, again from scratch on each change of the store, and
 * leaves measuring and drawing to the row delegate.
 */
#include "FrameworkSkills.h"
#include "FrameworkRowDelegate.h"
#include "projects/FrameworkStore.h"

#include <QStandardItemModel>

FrameworkSkills::FrameworkSkills(QWidget* parent)
    : QListView(parent)
    , items(new QStandardItemModel(this))
{
    setModel(items);
    setItemDelegate(new FrameworkRowDelegate(FrameworkRowDelegate::Kind::skill, this));
    setFrameShape(QFrame::NoFrame);
    // Row heights depend on the width, so a resize has to lay the rows out again.
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A bar that came and went would change the text width and with it the wrapped heights.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setViewportMargins(24, 24, 24, 24);
    setStyleSheet(QStringLiteral("QListView{background:transparent;}"));
    // The 48 are the two side margins of 24, which leaves 860 for cards and scroll bar.
    setMaximumWidth(860 + 48);
    connect(&FrameworkStore::shared(), &FrameworkStore::changed, this, &FrameworkSkills::fill);
    fill();
}

void FrameworkSkills::fill()
{
    const FrameworkStore& store = FrameworkStore::shared();
    const QSet<QString> linked = store.linkedSkills();
    items->clear();
    for (const FrameworkSkill& skill : store.skills()) {
        auto* item = new QStandardItem(skill.name);
        item->setData(skill.description, FrameworkRowDelegate::kDetailRole);
        item->setData(linked.contains(skill.name), FrameworkRowDelegate::kLinkedRole);
        items->appendRow(item);
    }
}
