/*
 * Lays out a project header above a column of result rows. The constructor leaves the block blank;
 * setBlock fills it and must follow before it shows anything useful. On later calls, the keyed
 * rows still wanted take the new task instead of being rebuilt, so the click handlers look up
 * their project or row when pressed.
 */
#include "InboxBlock.h"
#include "ui/Brand.h"
#include "ui/views/BrandText.h"
#include "notch/views/ResultRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

InboxBlock::InboxBlock(bool older, Open open, Bulk bulk, QWidget* parent)
    : QWidget(parent), older(older), open(std::move(open)),
      name(BrandText::label({}, Brand::font(older ? 12.5 : 13, QFont::DemiBold), Brand::text)),
      bulkButton(new QPushButton(older ? InboxViewModel::kOlderBulkButton : InboxViewModel::kBulkButton)),
      rowColumn(new QVBoxLayout), rows(rowColumn)
{
    setObjectName(QStringLiteral("inboxBlock"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* header = new QHBoxLayout;
    name->setObjectName(QStringLiteral("blockTitle"));
    header->addWidget(name);
    header->addStretch();
    bulkButton->setObjectName(QStringLiteral("bulk"));
    bulkButton->setFont(Brand::font(10.5));
    // Reads the stored project at the click, so the button acts on what setBlock put there last,
    // and does nothing for a block without a project.
    connect(bulkButton, &QPushButton::clicked, this, [this, bulk = std::move(bulk)] {
        if (project)
            bulk(*project);
    });
    header->addWidget(bulkButton);
    column->addLayout(header);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(6);
    column->addLayout(rowColumn);
}

void InboxBlock::setBlock(const InboxViewModel::Block& block)
{
    project = block.project;
    name->setText(older ? InboxViewModel::olderBlockTitle(block) : InboxViewModel::blockTitle(block));
    bulkButton->setVisible(older ? block.project.has_value() : InboxViewModel::showsBulk(block));
    QStringList keys;
    for (const PipelineTask& task : block.tasks)
        keys.append(task.id.toString());
    rows.sync(
        keys,
        [&](int i) {
            // The id is copied because the handler outlives this call, while block is a reference.
            // Asking the row for its task opens the state last given to setTask, not the one it
            // was made with.
            const QUuid id = block.tasks[i].id;
            return new ResultRow(block.tasks[i], [this, id] {
                if (auto* row = qobject_cast<ResultRow*>(rows.widget(id.toString())))
                    open(row->task());
            });
        },
        [&](QWidget* widget, int i) { static_cast<ResultRow*>(widget)->setTask(block.tasks[i]); });
}
