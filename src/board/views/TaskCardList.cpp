/*
 * Shows a column's cards as painted rows and moves one set of real controls to the hovered card.
 * `geometry` is the centre: sizing, painting and control placement all go through it, and it
 * measures a card again only when its width, task or facts differ from those kept in `laid`. The
 * hovered card is remembered by id and turned into a row when needed. Mouse moves, scrolling and
 * layout changes all end in `placeControls`, which hides every control and then places those of
 * the hovered card.
 */
#include "TaskCardList.h"
#include "TaskCardDelegate.h"
#include "TaskEditor.h"
#include "runs/BackgroundRuns.h"
#include "agents/Karvex.h"
#include "agents/TerminalControl.h"
#include "runs/views/HandoffSplitButton.h"
#include "runs/views/RunWindow.h"
#include "runs/views/TaskAgentChip.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandPrimaryButton.h"
#include "board/KanbanBoardModel.h"
#include "board/KanbanColumnModel.h"
#include "board/StageLook.h"
#include "notch/views/ReviewSheet.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

#include <QApplication>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolButton>

namespace {
constexpr qreal kHintRadius = 9;
constexpr int kHintPadding = 12;
// Set once a card list has measured cards for a batch in this pass of the event loop.
bool batchLaidThisPass = false;
}

TaskCardList::TaskCardList(KanbanColumnModel& model, bool showProject, Store& store, QWidget* parent)
    : QListView(parent), model(model), showProject(showProject), store(store), painter(this),
      pencil(new QToolButton(viewport())), chip(new TaskAgentChip(PipelineTask{}, viewport())),
      start(new HandoffSplitButton(PipelineTask{}, true, viewport())),
      history(TaskCardPainter::miniButton(QStringLiteral("Verlauf"), viewport())),
      terminal(TaskCardPainter::miniButton(QStringLiteral("Terminal"), viewport())),
      open(new BrandPrimaryButton(QStringLiteral("Ansehen"), viewport()))
{
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(20);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    // Long columns lay out in batches, so the first cards show before all are measured.
    setLayoutMode(QListView::Batched);
    setBatchSize(25);
    // Last, so no setting above lays out every card at once.
    setItemDelegate(new TaskCardDelegate(this));
    setModel(&model);
    // Without tracking, move events come only while a button is held, and hovering would not work.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    viewport()->setAutoFillBackground(false);

    pencil->setAutoRaise(true);
    pencil->setToolTip(QStringLiteral("Bearbeiten"));
    pencil->setCursor(Qt::PointingHandCursor);
    pencil->setObjectName(QStringLiteral("pencil"));
    open->setCompact(true);
    open->setObjectName(QStringLiteral("openReview"));
    history->setObjectName(QStringLiteral("history"));
    terminal->setObjectName(QStringLiteral("terminal"));
    // Looks the task up at the click, since the same buttons serve whichever card is hovered. The
    // action gets a copy, so it may change the model.
    const auto onHovered = [this](void (TaskCardList::*action)(const PipelineTask&)) {
        return [this, action] {
            if (const auto task = hoveredTask())
                (this->*action)(*task);
        };
    };
    connect(pencil, &QToolButton::clicked, this, onHovered(&TaskCardList::edit));
    connect(history, &QToolButton::clicked, this, onHovered(&TaskCardList::showHistory));
    connect(terminal, &QToolButton::clicked, this, onHovered(&TaskCardList::focusTerminal));
    connect(open, &QPushButton::clicked, this, onHovered(&TaskCardList::showReview));
    // A changed card may have a new height, so the rows are laid out again.
    connect(&model, &QAbstractItemModel::dataChanged, this, [this] { scheduleDelayedItemsLayout(); });
    // Kept layouts go before the removal, while the rows still lead to their task ids.
    connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex&, int first, int last) {
        for (int row = first; row <= last; ++row)
            laid.remove(this->model.task(row).id);
    });
    hideControls();
}

TaskCardModel::Facts TaskCardList::facts(const PipelineTask& task) const
{
    // Stays null for a task without a session id.
    const AgentSession* session = task.sessionID ? store.sessions().value(*task.sessionID) : nullptr;
    const bool hasRun = BackgroundRuns::shared().latest(task.id) != nullptr;
    return TaskCardModel::facts(task, showProject, ProjectStore::shared(), session, hasRun, Karvex::shared());
}

// The lists of a board lay out their long columns in batches from zero-time timers, which all
// fire in one pass of the event loop; one batch per pass keeps each pass short. A timer passed
// over fires again in the next pass.
void TaskCardList::timerEvent(QTimerEvent* event)
{
    if (batchLaidThisPass)
        return;
    const quint64 before = measured;
    QListView::timerEvent(event);
    // Only a timer that measured cards uses up the pass; one that found nothing new to measure
    // leaves the turn to another list.
    if (measured == before)
        return;
    batchLaidThisPass = true;
    // Posted events are delivered before the next pass fires its timers.
    QMetaObject::invokeMethod(qApp, [] { batchLaidThisPass = false; }, Qt::QueuedConnection);
}

int TaskCardList::hoveredRow() const
{
    return hovered ? model.row(*hovered) : -1;
}

void TaskCardList::setHoveredRow(int row)
{
    // A row out of range, such as -1 from an empty spot, means no card is hovered.
    const std::optional<QUuid> next =
        row >= 0 && row < model.rowCount() ? std::optional(model.task(row).id) : std::nullopt;
    if (next != hovered) {
        hovered = next;
        viewport()->update();
    }
    // Runs even when the hovered card is the same, because its place or its action may have
    // changed.
    placeControls();
}

QRect TaskCardList::cardRect(int row) const
{
    // Takes the delegate's margins off the row: a row at 100 with height 88 holds a card at 102
    // with height 80.
    return visualRect(model.index(row)).adjusted(0, TaskCardDelegate::kTop, 0, -TaskCardDelegate::kBottom);
}

// The returned reference points into `laid`. Measuring another card may insert there and move the
// entries, so copy the geometry before anything that can lay out other rows.
const TaskCardPainter::Geometry& TaskCardList::geometry(int row)
{
    const PipelineTask& task = model.task(row);
    const TaskCardModel::Facts now = facts(task);
    const int width = cardWidth();
    Laid& known = laid[task.id];
    // Height zero counts as not measured yet, which covers the entry the lookup has just created.
    // A width going from 250 to 240 measures again even if task and facts are equal, as text may
    // wrap differently.
    if (known.geometry.height == 0 || known.width != width || !(known.task == task) || !(known.facts == now)) {
        known = {width, task, now, painter.layout(task, now, width)};
        // Tells `timerEvent` that this batch did real work.
        ++measured;
    }
    return known.geometry;
}

int TaskCardList::cardWidth() const
{
    // At least 1, so a viewport without width still gives a usable layout width.
    return std::max(viewport()->width(), 1);
}

int TaskCardList::cardHeight(int row)
{
    return geometry(row).height;
}

void TaskCardList::paintCard(QPainter& target, const QRect& card, int row)
{
    // Must come before the lookup below: it creates or renews the entry, so that lookup inserts
    // nothing and `g` stays valid. The card is thus painted with the same task and facts it was
    // measured with.
    const TaskCardPainter::Geometry& g = geometry(row);
    const Laid& known = laid[model.task(row).id];
    painter.paint(target, card, known.task, known.facts, g, row == hoveredRow());
}

QWidget* TaskCardList::liveAction() const
{
    for (QWidget* control : std::initializer_list<QWidget*>{start, history, terminal, open})
        if (control->isVisibleTo(viewport()))
            return control;
    return nullptr;
}

void TaskCardList::refreshCards()
{
    // Asks for all heights again, yet only cards whose facts changed are measured anew. The
    // repaint is separate because a card can look different at the same height.
    scheduleDelayedItemsLayout();
    viewport()->update();
}

std::optional<PipelineTask> TaskCardList::hoveredTask() const
{
    const int row = hoveredRow();
    return row >= 0 ? std::optional(model.task(row)) : std::nullopt;
}

void TaskCardList::hideControls()
{
    for (QWidget* control : std::initializer_list<QWidget*>{pencil, chip, start, history, terminal, open})
        control->hide();
}

void TaskCardList::placeControls()
{
    // Hiding all of them first keeps the previous card's action from staying behind when the new
    // card has another one or none.
    hideControls();
    const int row = hoveredRow();
    if (row < 0)
        return;
    const PipelineTask& task = model.task(row);
    // Geometry and facts are copied because `cardRect` below may lay out pending rows and so
    // change `laid`.
    const TaskCardPainter::Geometry g = geometry(row);
    const TaskCardModel::Facts cardFacts = laid[task.id].facts;
    // `cardRect` leaves out the hover lift, so the controls go up one pixel: with the card at 102,
    // a pencil placed at 8 within it lands at 101 + 8 = 109.
    const QPoint origin = cardRect(row).topLeft() - QPoint(0, 1);
    pencil->setIcon(Symbols::icon(u"pencil"_symbol, 11, Brand::subtle));
    pencil->setGeometry(g.pencil.translated(origin));
    chip->setTask(task);
    chip->setGeometry(g.chip.translated(origin));
    pencil->show();
    chip->show();
    QWidget* action = nullptr;
    switch (cardFacts.action) {
    case TaskCardModel::Action::start:
        // The start control and the agent chip carry their own task and need it before they show;
        // the other buttons look up the hovered task when clicked.
        start->setTask(task);
        action = start;
        break;
    case TaskCardModel::Action::history: action = history; break;
    case TaskCardModel::Action::terminal: action = terminal; break;
    case TaskCardModel::Action::review: action = open; break;
    case TaskCardModel::Action::none: break;
    }
    if (action) {
        action->setGeometry(g.action.translated(origin));
        action->show();
        action->raise();
    }
}

void TaskCardList::hoverAt(const QPoint& position)
{
    // The margins belong to the row, so the hover lasts across the gap below a card. Past the last
    // row the index is invalid and its row is -1, which clears the hover.
    setHoveredRow(indexAt(position).row());
}

QMenu* TaskCardList::contextMenu(int row)
{
    // A copy, since the menu can stay open while rows move or vanish; its entries act on the task
    // as it was when the menu was built.
    const PipelineTask task = model.task(row);
    const std::optional<Project> project = ProjectStore::shared().project(task.projectID);
    const AgentSession* session = task.sessionID ? store.sessions().value(*task.sessionID) : nullptr;
    const bool hasRun = BackgroundRuns::shared().latest(task.id) != nullptr;
    auto* menu = new QMenu(this);
    for (const TaskCardModel::MenuEntry& entry : TaskCardModel::menu(task, project, session, hasRun)) {
        using Kind = TaskCardModel::MenuEntry::Kind;
        if (entry.kind == Kind::separator) {
            menu->addSeparator();
        } else if (entry.kind == Kind::move) {
            QMenu* stages = menu->addMenu(entry.text);
            // Each stage entry keeps only the task's id and moves whatever the store then holds
            // under it.
            for (const Stage stage : allCases<Stage>())
                stages->addAction(stageLabel(stage), this, [id = task.id, stage] { ProjectStore::shared().move(id, stage); });
        } else {
            QAction* action = menu->addAction(entry.text, this, [this, entry, task] { runMenuEntry(entry, task); });
            action->setEnabled(entry.enabled);
        }
    }
    return menu;
}

void TaskCardList::runMenuEntry(const TaskCardModel::MenuEntry& entry, const PipelineTask& task)
{
    using Kind = TaskCardModel::MenuEntry::Kind;
    switch (entry.kind) {
    case Kind::edit: edit(task); break;
    case Kind::history: showHistory(task); break;
    case Kind::resume:
        // The project is looked up again at the click; if it is gone, nothing is resumed.
        if (const auto project = ProjectStore::shared().project(task.projectID)) {
            const AgentSession* session = task.sessionID ? store.sessions().value(*task.sessionID) : nullptr;
            TaskCardModel::resumeSession(task, *project, TaskCardModel::sessionAgent(task, session, project));
        }
        break;
    case Kind::dashboard: TaskCardModel::showSession(task); break;
    case Kind::handoff: TaskCardModel::handOff(task); break;
    case Kind::replay: TaskCardModel::replay(task, Karvex::shared()); break;
    case Kind::remove: TaskCardModel::remove(ProjectStore::shared(), task); break;
    // `contextMenu` turns these two into a submenu and a line, so they never arrive here as a
    // clicked entry.
    case Kind::move:
    case Kind::separator: break;
    }
}

void TaskCardList::edit(const PipelineTask& task)
{
    TaskEditor::open(task, false, this);
}

void TaskCardList::showReview(const PipelineTask& task)
{
    ReviewSheet::open(task, this);
}

void TaskCardList::showHistory(const PipelineTask& task)
{
    // Without a run there is no window to show, and the click does nothing.
    if (const BackgroundRuns::RunPtr run = BackgroundRuns::shared().latest(task.id))
        RunWindow::show(run);
}

void TaskCardList::focusTerminal(const PipelineTask& task)
{
    if (!task.sessionID)
        return;
    // Needs both a session the store still knows and a terminal recorded for it.
    if (const AgentSession* session = store.sessions().value(*task.sessionID); session && session->tty)
        TerminalControl::focus(*session->tty);
}

void TaskCardList::startCardDrag(int row)
{
    auto* data = new QMimeData;
    data->setText(KanbanBoardModel::dragText(model.task(row)));
    // The drag object takes over the mime data.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // Grabbing the viewport includes its child widgets, so live controls lying over the card are
    // in the picture too.
    drag->setPixmap(viewport()->grab(cardRect(row)));
    // Offers move and copy, with move as the default, and returns only when the drag has ended.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

void TaskCardList::mousePressEvent(QMouseEvent* event)
{
    pressedRow = indexAt(event->position().toPoint()).row();
    // Only a left press on a card arms a drag; any other press clears an earlier one.
    pressedAt = event->button() == Qt::LeftButton && pressedRow >= 0 ? std::optional(event->position().toPoint())
                                                                      : std::nullopt;
    QListView::mousePressEvent(event);
}

void TaskCardList::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    // With a start distance of 10, a move of 6 across and 5 down counts 11 and starts the drag;
    // smaller moves remain part of a click.
    if (pressedAt && (event->buttons() & Qt::LeftButton)
        && (position - *pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
        // Disarmed before the drag, because the release may go to the drag instead of this widget,
        // and a later move must not start a second one.
        pressedAt.reset();
        startCardDrag(pressedRow);
        return;
    }
    hoverAt(position);
}

void TaskCardList::mouseReleaseEvent(QMouseEvent* event)
{
    // Ends a press that never became a drag.
    pressedAt.reset();
    QListView::mouseReleaseEvent(event);
}

void TaskCardList::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int row = indexAt(event->position().toPoint()).row();
    // A double click on empty space opens nothing.
    if (row >= 0)
        edit(model.task(row));
}

void TaskCardList::contextMenuEvent(QContextMenuEvent* event)
{
    const int row = indexAt(event->pos()).row();
    if (row < 0)
        return;
    QMenu* menu = contextMenu(row);
    // `popup` returns at once, so the menu has to delete itself on closing; otherwise each right
    // click would leave one behind as a child of the list.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

bool TaskCardList::viewportEvent(QEvent* event)
{
    // Moving onto a live control does not count as leaving, as the controls are children of the
    // viewport.
    if (event->type() == QEvent::Leave)
        setHoveredRow(-1);
    return QListView::viewportEvent(event);
}

void TaskCardList::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    // Scrolling moves cards under a resting pointer without a mouse move, so the hover is worked
    // out again from the cursor's position. With the pointer elsewhere, the hovered card stays and
    // its controls follow it.
    if (viewport()->underMouse())
        hoverAt(viewport()->mapFromGlobal(QCursor::pos()));
    else
        placeControls();
}

void TaskCardList::updateGeometries()
{
    QListView::updateGeometries();
    // The base class calls this after layouts and resizes, when the hovered card may have a new
    // place or width.
    placeControls();
}

void TaskCardList::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    // The hint belongs to an empty column only and is painted over the finished base drawing.
    if (model.rowCount() > 0)
        return;
    QPainter target(viewport());
    paintEmptyHint(target);
}

void TaskCardList::paintEmptyHint(QPainter& target)
{
    const QString text = StageLook::emptyHint(model.stage());
    const QFont font = Brand::font(11.5);
    const int width = cardWidth() - 2 * kHintPadding;
    // Measures the wrapped text in a box tall enough not to limit it; the width is kept at 1 or
    // more for very narrow columns.
    const int height =
        QFontMetrics(font).boundingRect(QRect(0, 0, std::max(width, 1), 100000), Qt::TextWordWrap, text).height();
    // For a column 250 wide, the text gets 226; if it wraps to a height of 28, the frame is 249 by
    // 51. The half-pixel offset puts the one-pixel line squarely on whole pixels.
    const QRectF box(0.5, 0.5, cardWidth() - 1, height + 2 * kHintPadding - 1);
    target.setRenderHint(QPainter::Antialiasing);
    QPen dashed(Brand::border, 1);
    // Dash lengths count in pen widths, here 4 pixels drawn and 4 left out.
    dashed.setDashPattern({4, 4});
    target.setPen(dashed);
    target.drawRoundedRect(box, kHintRadius, kHintRadius);
    target.setFont(font);
    target.setPen(Brand::subtle);
    target.drawText(QRect(kHintPadding, kHintPadding, width, height), Qt::TextWordWrap | Qt::AlignLeft, text);
}
