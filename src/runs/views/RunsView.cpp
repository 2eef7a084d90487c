/*
 * Keeps a list of runs and a detail pane in step with two shared sources, the runs and the
 * selection. A change in either ends in refresh, which reloads the rows, picks the list or its
 * empty text, runs or stops the animation timer and then calls showSelection. A click takes the
 * other direction: selectFromList writes the chosen id to RunListModel, and the detail follows
 * through that model's signal. The highlight is set with signals blocked, so the two directions do
 * not feed each other.
 */
#include "RunsView.h"
#include "RunDetail.h"
#include "RunRow.h"
#include "runs/RunListModel.h"
#include "runs/RunRowsModel.h"
#include "runs/RunWindowModel.h"
#include "ui/Brand.h"
#include "ui/views/BrandText.h"
#include "sessions/views/StatusDot.h"

#include <QLabel>
#include <QListView>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kListMinimum = 240;
constexpr int kListIdeal = 270;
constexpr int kListMaximum = 360;
constexpr int kDetailMinimum = 420;
const QString kEmpty = QStringLiteral(
    "Noch keine Hintergrund-Läufe. Gib eine Aufgabe an Claude oder Codex – sie läuft dann hier, ohne Terminal.");
}

RunsView::RunsView(QWidget* parent) : QWidget(parent), rows(new RunRowsModel(this)), pulse(new QTimer(this))
{
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Brand::bg);
    setPalette(background);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    split->setHandleWidth(1);
    split->setStyleSheet(QStringLiteral("QSplitter::handle { background: %1; }").arg(Brand::border.name()));
    split->addWidget(makeList());
    split->addWidget(makeDetailPane());
    // The list keeps stretch factor 0, so width gained by enlarging the window goes to the detail.
    split->setStretchFactor(1, 1);
    split->setSizes({kListIdeal, 10 * kListIdeal});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);

    // Runs at half the frame rate of StatusDot. A repaint is enough to move the dots, because
    // RunRow reads the clock while painting; the rows themselves are not touched.
    pulse->setInterval(StatusDot::kFrameMs * 2);
    connect(pulse, &QTimer::timeout, runList->viewport(), qOverload<>(&QWidget::update));
    connect(&BackgroundRuns::shared(), &BackgroundRuns::changed, this, &RunsView::refresh);
    connect(&RunListModel::shared(), &RunListModel::changed, this, &RunsView::refresh);
    // Must come after makeList and makeDetailPane, whose widgets it uses; it also shows runs and a
    // selection that existed before this view.
    refresh();
}

QWidget* RunsView::makeList()
{
    listPane = new QStackedWidget;
    listPane->setMinimumWidth(kListMinimum);
    listPane->setMaximumWidth(kListMaximum);
    emptyLabel = BrandText::label(kEmpty, Brand::font(12), BrandText::secondary());
    emptyLabel->setWordWrap(true);
    emptyLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    emptyLabel->setContentsMargins(14, 12, 14, 12);
    runList = new QListView;
    // Set before the connection below, because setModel gives the view a new selection model and
    // the connection has to reach that one.
    runList->setModel(rows);
    runList->setItemDelegate(new RunRow(*rows, runList));
    runList->setFrameShape(QFrame::NoFrame);
    runList->setSelectionMode(QAbstractItemView::SingleSelection);
    runList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    runList->setStyleSheet(QStringLiteral("QListView { background: %1; padding-top: 6px; }").arg(Brand::panel.name()));
    // The user's choice changes the selection; focus alone only moves the current row.
    connect(runList->selectionModel(), &QItemSelectionModel::selectionChanged, this, &RunsView::selectFromList);
    listPane->addWidget(emptyLabel);
    listPane->addWidget(runList);
    return listPane;
}

QWidget* RunsView::makeDetailPane()
{
    detailPane = new QStackedWidget;
    detailPane->setMinimumWidth(kDetailMinimum);
    placeholderLabel = BrandText::label(QStringLiteral("Lauf auswählen"), Brand::font(13), BrandText::secondary());
    placeholderLabel->setAlignment(Qt::AlignCenter);
    detailPane->addWidget(placeholderLabel);
    return detailPane;
}

void RunsView::refresh()
{
    rows->refresh();
    const bool any = rows->rowCount() > 0;
    listPane->setCurrentWidget(any ? static_cast<QWidget*>(runList) : emptyLabel);
    const auto& runs = BackgroundRuns::shared().runs();
    // One running run is enough to keep the timer going; without any, the list is not repainted
    // for nothing.
    const bool working = std::any_of(runs.cbegin(), runs.cend(), [](const BackgroundRuns::RunPtr& run) {
        return run->state == BackgroundRuns::State::running;
    });
    if (working)
        pulse->start();
    else
        pulse->stop();
    showSelection();
}

void RunsView::showSelection()
{
    const auto& selected = RunListModel::shared().selected();
    // Stays -1 without a selection, which clears the highlight below.
    const int row = selected ? rows->row(*selected) : -1;
    {
        // Without the blocker, setting the highlight would call selectFromList and write the
        // selection back. It also silences the view's own listening, hence the explicit viewport
        // update afterwards.
        const QSignalBlocker quiet(runList->selectionModel());
        if (row < 0)
            runList->selectionModel()->clear();
        else
            runList->selectionModel()->setCurrentIndex(rows->index(row), QItemSelectionModel::ClearAndSelect);
        runList->viewport()->update();
    }
    const BackgroundRuns::RunPtr run = RunWindowModel::selectedRun();
    // The detail is replaced when the run is another one or gone. For the same run it stays, and
    // with it a half-typed reply.
    if (currentDetail && (!run || currentDetail->run() != run)) {
        detailPane->removeWidget(currentDetail);
        // removeWidget does not delete the page. Deleting it later lets a refresh that was set off
        // from within the detail return to it first.
        currentDetail->deleteLater();
        currentDetail = nullptr;
    }
    if (run && !currentDetail) {
        currentDetail = new RunDetail(run);
        detailPane->addWidget(currentDetail);
    }
    detailPane->setCurrentWidget(currentDetail ? static_cast<QWidget*>(currentDetail) : placeholderLabel);
}

void RunsView::selectFromList()
{
    const QModelIndexList chosen = runList->selectionModel()->selectedIndexes();
    const auto run = chosen.isEmpty() ? nullptr : rows->run(chosen.first().row());
    // An emptied selection leaves the shared one as it is, so a cleared list does not close the
    // detail.
    if (run)
        RunListModel::shared().setSelected(run->id);
}
