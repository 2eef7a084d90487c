#pragma once
#include "board/TaskCardModel.h"
#include "board/views/TaskCardPainter.h"

#include <QHash>
#include <QListView>
#include <QPoint>
#include <QUuid>
#include <optional>

class BrandPrimaryButton;
class HandoffSplitButton;
class KanbanColumnModel;
class QMenu;
class QToolButton;
class Store;
class TaskAgentChip;

// The cards of one column: a list view over the column's model whose delegate paints every card.
// Only the card under the pointer gets real controls, laid over the places where the painter
// draws them; it alone has the start control's shortcuts. A card drags its task id; a double
// click or the pencil opens the task editor; the context menu holds the card's further actions.
class TaskCardList : public QListView {
    Q_OBJECT
public:
    TaskCardList(KanbanColumnModel& model, bool showProject, Store& store, QWidget* parent = nullptr);

    KanbanColumnModel& columnModel() const { return model; }
    TaskCardModel::Facts facts(const PipelineTask& task) const;
    // The row under the pointer; -1 for none. The card stays hovered while its row moves.
    int hoveredRow() const;
    void setHoveredRow(int row);
    // The card of a row in viewport coordinates (without the hover lift).
    QRect cardRect(int row) const;
    const TaskCardPainter::Geometry& geometry(int row);

    int cardWidth() const;
    int cardHeight(int row);
    void paintCard(QPainter& painter, const QRect& card, int row);

    // The context menu of a row's card; the caller owns it.
    QMenu* contextMenu(int row);
    // The card's own actions.
    using QListView::edit;
    void edit(const PipelineTask& task);
    void showReview(const PipelineTask& task);
    void showHistory(const PipelineTask& task);
    void focusTerminal(const PipelineTask& task);

    // The live controls of the hovered card (tests).
    QToolButton* pencilButton() const { return pencil; }
    QWidget* liveAction() const;

    // Follows session, run and review changes: heights and paint.
    void refreshCards();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void timerEvent(QTimerEvent* event) override;

private:
    // A card's layout, kept until its task, facts or width change.
    struct Laid {
        int width = 0;
        PipelineTask task;
        TaskCardModel::Facts facts;
        TaskCardPainter::Geometry geometry;
    };

    void startCardDrag(int row);
    void placeControls();
    void hideControls();
    void runMenuEntry(const TaskCardModel::MenuEntry& entry, const PipelineTask& task);
    std::optional<PipelineTask> hoveredTask() const;
    void hoverAt(const QPoint& position);
    void paintEmptyHint(QPainter& painter);

    KanbanColumnModel& model;
    const bool showProject;
    Store& store;
    TaskCardPainter painter;
    QHash<QUuid, Laid> laid;
    // Cards measured anew so far; measuring, not the looking up of kept layouts, is what costs.
    quint64 measured = 0;
    std::optional<QUuid> hovered;
    std::optional<QPoint> pressedAt;
    int pressedRow = -1;

    QToolButton* pencil;
    TaskAgentChip* chip;
    HandoffSplitButton* start;
    QToolButton* history;
    QToolButton* terminal;
    BrandPrimaryButton* open;
};
