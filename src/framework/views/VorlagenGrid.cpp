/*
 * Configures a list view as a grid of cards and lets `fitColumns` work out the cell size, once at
 * construction and again on each resize before the base class handles the event.
 */
#include "VorlagenGrid.h"
#include "VorlageCard.h"
#include "framework/VorlagenModel.h"

VorlagenGrid::VorlagenGrid(VorlagenModel* model, QWidget* parent)
    : QListView(parent)
{
    setModel(model);
    setItemDelegate(new VorlageCard(this));
    // A wrapping list of equal cells: laid out by arithmetic, not by asking every card its size.
    setViewMode(QListView::ListMode);
    setMovement(QListView::Static);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSpacing(0);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A bar that came and went would change the viewport's width, and with it the column count.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    fitColumns();
}

void VorlagenGrid::resizeEvent(QResizeEvent* event)
{
    fitColumns();
    QListView::resizeEvent(event);
}

void VorlagenGrid::fitColumns()
{
    const int width = qMax(1, viewport()->width());
    const int columns = qMax(1, width / (VorlageCard::kMinColumn + VorlageCard::kGap));
    // At 800 px, 800 / 262 gives 3 columns of 266; the 2 px left over stay empty at the right.
    // Below 262 px there is still one column.
    const QSize cell(width / columns, VorlageCard::cellHeight());
    // Setting a grid size makes the view lay out again, so an unchanged one is skipped.
    if (gridSize() != cell)
        setGridSize(cell);
}
