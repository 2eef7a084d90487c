/*
 * Switches a stack between an invitation and the board, depending on whether the project store is
 * empty. The constructor builds the header and the invitation, then follow() makes the first
 * choice and runs again on each change of the store. The board is created when projects appear and
 * deleted when the last one goes, so it does not live as long as the page. The header's button and
 * the board's add action both lead to newTask().
 */
#include "PipelineOverview.h"
#include "KanbanBoard.h"
#include "TaskEditor.h"
#include "ui/Brand.h"
#include "ui/Symbols.h"
#include "ui/views/BrandText.h"
#include "board/KanbanBoardModel.h"
#include "core/AppEvents.h"
#include "funnel/model/FunnelDraft.h"
#include "projects/ProjectStore.h"
#include "ui/views/Hairline.h"
#include "ui/views/SecondaryButton.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// invitation() runs while the members are still being initialised. It must not set the board or
// add button fields, because their nullptr defaults are applied after it and would overwrite them;
// header() sets one of them and is therefore called in the body.
PipelineOverview::PipelineOverview(Store& store, QWidget* parent)
    : QWidget(parent), store(store), body(new QStackedWidget), empty(invitation())
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Creates the add button that follow() shows or hides, so it has to come before that call.
    column->addWidget(header());
    column->addWidget(new Hairline);
    // As the first page added, the invitation is the current one until follow() switches to the
    // board.
    body->addWidget(empty);
    column->addWidget(body, 1);
    // Covers the state at the start, since the signal reports only later changes.
    follow();
    connect(&ProjectStore::shared(), &ProjectStore::changed, this, &PipelineOverview::follow);
}

QWidget* PipelineOverview::header()
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(18, 18, 18, 18);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = BrandText::label(QStringLiteral("Alle Aufgaben"), Brand::font(22, QFont::Black), Brand::text);
    title->setObjectName(QStringLiteral("pageTitle"));
    texts->addWidget(title);
    QLabel* subtitle = BrandText::label(QStringLiteral("Alle Aufgaben aus allen Projekten. Karten per Drag & Drop "
                                                       "verschieben, Doppelklick zum Bearbeiten."),
                                        Brand::font(13), BrandText::secondary());
    // Wraps beside the buttons where the page is narrow.
    subtitle->setWordWrap(true);
    texts->addWidget(subtitle);
    // The texts take all spare width, which keeps the buttons at the right edge.
    line->addLayout(texts, 1);
    QPushButton* funnel = SecondaryButton::make(QStringLiteral("Neuen Funnel bauen"), u"wand.and.rays"_symbol);
    funnel->setObjectName(QStringLiteral("newFunnel"));
    connect(funnel, &QPushButton::clicked, this, [] { FunnelDraft::shared().begin(); });
    line->addWidget(funnel);
    addTask = SecondaryButton::make(QStringLiteral("Aufgabe"), u"plus"_symbol);
    addTask->setObjectName(QStringLiteral("newTask"));
    connect(addTask, &QPushButton::clicked, this, &PipelineOverview::newTask);
    line->addWidget(addTask);
    return row;
}

QWidget* PipelineOverview::invitation()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setSpacing(10);
    column->addStretch();
    auto* symbol = new QLabel;
    symbol->setPixmap(Symbols::icon(u"square.stack.3d.up"_symbol, 30, BrandText::secondary()).pixmap(30, 30));
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    QLabel* text = BrandText::label(QStringLiteral("Lege zuerst ein Projekt an."), Brand::font(13),
                                    BrandText::secondary());
    text->setObjectName(QStringLiteral("emptyText"));
    column->addWidget(text, 0, Qt::AlignHCenter);
    auto* create = new QPushButton(QStringLiteral("Neues Projekt …"));
    create->setObjectName(QStringLiteral("newProject"));
    // Only announces the wish; the page changes once the project store reports a change and has a
    // project.
    connect(create, &QPushButton::clicked, this, [] { Q_EMIT AppEvents::shared().newProject(); });
    column->addWidget(create, 0, Qt::AlignHCenter);
    column->addStretch();
    return page;
}

void PipelineOverview::follow()
{
    const bool hasProjects = !ProjectStore::shared().projects().isEmpty();
    addTask->setVisible(hasProjects);
    // Acts only on the step between no project and some: going from one project to two keeps the
    // board and its scroll position.
    if (hasProjects && !allTasks) {
        allTasks = new KanbanBoard(std::nullopt, [this] { newTask(); }, store);
        body->addWidget(allTasks);
        body->setCurrentWidget(allTasks);
    } else if (!hasProjects && allTasks) {
        // The board may be handling the same store signal at this moment, so its deletion waits
        // for the event loop. The pointer is cleared at once, so that board() returns nullptr and
        // a project added later gets a new board.
        body->setCurrentWidget(empty);
        allTasks->deleteLater();
        allTasks = nullptr;
    }
}

void PipelineOverview::newTask()
{
    // Without a project there is nothing to attach the task to, and no editor opens.
    if (const auto project = KanbanBoardModel::newTaskProject(ProjectStore::shared()))
        TaskEditor::open(KanbanBoardModel::newBlankTask(*project), true, this);
}
