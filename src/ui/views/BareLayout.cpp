/*
 * Builds the layouts and scroll areas of a page with zero margins, so that nesting adds no gaps.
 * Two functions install a layout on the given owner, which must not have one yet; the others
 * return objects without a parent, which the caller has to place.
 */
#include "BareLayout.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

QVBoxLayout* BareLayout::bareColumn(int spacing)
{
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

QWidget* BareLayout::holding(QLayout* layout)
{
    auto* box = new QWidget;
    box->setLayout(layout);
    return box;
}

void BareLayout::fillWithCentredScroll(QWidget* owner, QWidget* content)
{
    auto* centred = new QWidget;
    auto* row = new QHBoxLayout(centred);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    // The side stretches have factor 0, so the content takes the width up to its maximum and only
    // the rest is halved: at most 700 wide in a row of 1000, it gets 150 on each side.
    row->addWidget(content, 1000);
    row->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setWidget(centred);
    auto* outer = new QVBoxLayout(owner);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
}

QScrollArea* BareLayout::scrollingWhenLow(QWidget* content)
{
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    // Must follow setWidget(), which turns this fill on; otherwise the content would cover the
    // page behind it.
    content->setAutoFillBackground(false);
    return scroll;
}

QWidget* BareLayout::column(int spacing, const QList<QWidget*>& widgets)
{
    auto* box = new QWidget;
    QVBoxLayout* layout = bareColumn(spacing);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    // Installing the layout makes box the parent of the listed widgets.
    box->setLayout(layout);
    return box;
}

QGridLayout* BareLayout::evenGrid(QWidget* owner, int spacing)
{
    auto* grid = new QGridLayout(owner);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(spacing);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return grid;
}
