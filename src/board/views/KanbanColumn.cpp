/*
 * Shows the tasks of one stage and takes dropped ones into it. Changes of the project store arrive
 * in follow(), which refreshes the model first and then the header. Depending on the stage, the
 * column also listens to sessions and background runs or to Karvex, and those signals refresh the
 * cards. The drag handlers share one flag, set through setTargeted(), which paintEvent() turns
 * into the highlight. A drop goes to the board model together with the project store.
 */
#include "KanbanColumn.h"
#include "TaskCardList.h"
#include "runs/BackgroundRuns.h"
#include "agents/Karvex.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"
#include "board/KanbanBoardModel.h"
#include "board/StageLook.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kPadding = 10;
constexpr qreal kRadius = 12;
constexpr int kSymbolSize = 14;
// Also the side length of the square add button.
constexpr int kHeaderHeight = 22;
}

// The card list is built from the model, so the model has to stay declared before it: members are
// initialised in the order of their declaration. The list's second argument is true for a board of
// all projects.
KanbanColumn::KanbanColumn(Stage stage, const std::optional<QUuid>& project, std::function<void()> newTask,
                           int width, Store& store, QWidget* parent)
    : QFrame(parent), model(ProjectStore::shared(), project, stage), sessions(store),
      cards(new TaskCardList(model, !project.has_value(), store))
{
    setObjectName(QStringLiteral("column-") + rawValue(stage));
    setAcceptDrops(true);
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(8);
    // header() creates the symbol and count labels that refreshHeader() writes to, so it has to
    // run first.
    column->addWidget(header(newTask));
    column->addWidget(cards, 1);
    refreshHeader();
    // Tasks that are in the column from the start are asked for here; later ones come through
    // follow().
    for (const PipelineTask& task : model.tasks())
        TaskCardModel::fetchReview(task, Karvex::shared());
    connect(&ProjectStore::shared(), &ProjectStore::changed, this, &KanbanColumn::follow);
    // Only running cards show their session and run; only handed-in and done cards a verdict.
    if (stage == Stage::running) {
        connect(&store, &Store::changed, this, &KanbanColumn::followSessions);
        connect(&BackgroundRuns::shared(), &BackgroundRuns::changed, cards, &TaskCardList::refreshCards);
        // The signals report only later changes, so the sessions that exist already are connected
        // here.
        followSessions();
    }
    if (stage == Stage::review || stage == Stage::done)
        connect(&Karvex::shared(), &Karvex::changed, cards, &TaskCardList::refreshCards);
}

void KanbanColumn::followSessions()
{
    // A changed store may hold sessions that were not there before, so they are connected before
    // the cards are refreshed.
    watchSessions();
    cards->refreshCards();
}

void KanbanColumn::watchSessions()
{
    // This runs again on store changes, so the connection is unique: otherwise one session would
    // be connected several times and one change would refresh the cards as often. Unique
    // connections need a member function as the slot and do not work with a lambda. A task without
    // a session ID, or with one the store does not know, is skipped.
    for (const PipelineTask& task : model.tasks())
        if (const AgentSession* session = task.sessionID ? sessions.sessions().value(*task.sessionID) : nullptr)
            connect(session, &AgentSession::changed, cards, &TaskCardList::refreshCards, Qt::UniqueConnection);
}

// Fills the fields for the symbol, the count and the add button while it builds the row. The row
// has no parent here; the layout that takes it gives it one.
QWidget* KanbanColumn::header(const std::function<void()>& newTask)
{
    auto* row = new QWidget;
    // One height with or without the add button, so the titles of all columns line up.
    row->setFixedHeight(kHeaderHeight);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    symbol = new QLabel;
    line->addWidget(symbol);
    QLabel* title = BrandText::label(stageLabel(stage()), Brand::font(14, QFont::Bold), Brand::text);
    title->setObjectName(QStringLiteral("columnTitle"));
    line->addWidget(title);
    count = BrandText::label(QString(), Brand::mono(10.5, QFont::DemiBold), Brand::muted);
    count->setObjectName(QStringLiteral("columnCount"));
    count->setStyleSheet(QStringLiteral("background: %1; border-radius: 7px; padding: 1px 6px;").arg(Brand::card.name()));
    line->addWidget(count);
    line->addStretch();
    // An empty function leaves the add button's field at nullptr.
    if (newTask) {
        add = new QToolButton;
        add->setObjectName(QStringLiteral("addTask"));
        add->setAutoRaise(true);
        add->setFixedSize(kHeaderHeight, kHeaderHeight);
        add->setCursor(Qt::PointingHandCursor);
        add->setIcon(Symbols::icon(u"plus"_symbol, 14, Brand::muted));
        add->setToolTip(QStringLiteral("Neue Aufgabe"));
        connect(add, &QToolButton::clicked, this, newTask);
        line->addWidget(add);
    }
    return row;
}

void KanbanColumn::setColumnWidth(int width)
{
    setFixedWidth(width);
}

QColor KanbanColumn::symbolColor() const
{
    return stage() == Stage::review && model.rowCount() > 0 ? Brand::lime : Brand::subtle;
}

void KanbanColumn::follow()
{
    // refresh() has to come before refreshHeader(), which reads the model's new row count for the
    // number and the symbol's colour.
    for (const PipelineTask& task : model.refresh())
        TaskCardModel::fetchReview(task, Karvex::shared());
    refreshHeader();
    // Changed rows lay themselves out again; new tasks may bring sessions to follow.
    if (stage() == Stage::running)
        watchSessions();
}

// The remembered colour starts out invalid and so differs from a valid one, which makes the first
// call draw the symbol.
void KanbanColumn::refreshHeader()
{
    // Drawing the symbol reads its SVG: only when its colour changes.
    if (symbolColor() != shownColor) {
        shownColor = symbolColor();
        symbol->setPixmap(Symbols::icon(StageLook::symbol(stage()), kSymbolSize, shownColor).pixmap(kSymbolSize, kSymbolSize));
    }
    count->setText(QString::number(model.rowCount()));
}

void KanbanColumn::setTargeted(bool on)
{
    // Repaints only when the state really changes.
    if (dragOver == on)
        return;
    dragOver = on;
    update();
}

void KanbanColumn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of half a pixel keeps the 1 pixel border inside the widget: at a width of 200 its
    // centre runs from 0.5 to 199.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, kRadius, kRadius);
    QColor fill = Brand::surface;
    if (dragOver) {
        // The tint takes the place of the surface colour, so at 10 percent opacity what lies
        // behind the column shows through.
        fill = Brand::lime;
        fill.setAlphaF(0.1f);
    }
    painter.fillPath(shape, fill);
    if (dragOver) {
        QColor line = Brand::lime;
        line.setAlphaF(0.6f);
        QPen dashed(line, 1);
        // Dash lengths count in pen widths; at width 1 this gives 5 pixels of line and 4 of gap.
        dashed.setDashPattern({5, 4});
        painter.setPen(dashed);
        painter.drawPath(shape);
    }
}

void KanbanColumn::dragEnterEvent(QDragEnterEvent* event)
{
    // Unless the enter event is accepted, Qt sends the column no move or drop events for this
    // drag.
    if (!event->mimeData()->hasText())
        return;
    event->acceptProposedAction();
    setTargeted(true);
}

void KanbanColumn::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void KanbanColumn::dragLeaveEvent(QDragLeaveEvent*)
{
    setTargeted(false);
}

void KanbanColumn::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the highlight has to end here, ahead of the early
    // return.
    setTargeted(false);
    if (!event->mimeData()->hasText())
        return;
    event->acceptProposedAction();
    KanbanBoardModel::drop(ProjectStore::shared(), event->mimeData()->text(), stage());
}
