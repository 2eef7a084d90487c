/*
 * Shows real board widgets over the shared project store and checks what they lay out, count,
 * offer and write back. A test fills the freshly emptied store with projects and tasks, then
 * usually shows a Board, which pairs a session store with a view and finds a column by its stage.
 * Input arrives as a user would give it, through drag events, menu entries and button clicks, and
 * the outcome is read from the widgets and from ProjectStore::shared(). Checks without a QTRY
 * macro demand that the widgets follow a store change at once. Sheets open as windows of their
 * own, so they are looked up among the top-level widgets and closed again between tests.
 */
#include "../sessions/StoreTestKit.h"
#include "BoardTestKit.h"
#include "TestRegistry.h"
#include "agents/Karvex.h"
#include "ui/Brand.h"
#include "runs/views/HandoffSplitButton.h"
#include "board/views/KanbanBoard.h"
#include "board/views/KanbanColumn.h"
#include "board/views/PipelineOverview.h"
#include "board/views/TaskCardList.h"
#include "board/views/TaskEditor.h"
#include "notch/views/ReviewSheet.h"
#include "core/AppEvents.h"
#include "core/UuidText.h"

#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace BoardTestKit;

namespace {
// The view is declared after the kit because members are destroyed in reverse order: the view goes
// first, while the session store it was built on still exists.
struct Board {
    StoreKit kit;
    std::unique_ptr<KanbanBoard> view;

    // A nullopt project gives the board of all projects. A second call replaces the view, which
    // ends the life of the one returned before.
    KanbanBoard& shown(const std::optional<QUuid>& project, int width = 1276, int height = 700)
    {
        view = std::make_unique<KanbanBoard>(project, [] {}, *kit.store);
        view->resize(width, height);
        view->show();
        // One pass through the event loop lets the pending layout run, so a test can read column
        // sizes right after this returns.
        QCoreApplication::processEvents();
        return *view;
    }

    // The number of the stage serves as the index, so columns() has to list the columns in the
    // order of the enum.
    KanbanColumn& column(Stage stage) const { return *view->columns().at(int(stage)); }
};

// Delivers the enter and the drop straight to the column, without a real drag. A failed QVERIFY in
// here returns from the helper while the calling test may run on, so the test's own checks have to
// stand by themselves.
void dropText(KanbanColumn& column, const QString& text)
{
    QMimeData data;
    data.setText(text);
    const QPointF at(column.width() / 2.0, 20);
    QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&column, &enter);
    // The highlight has to be on between enter and drop, and off again once the drop is taken.
    QVERIFY(column.targeted());
    QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&column, &drop);
    QVERIFY(drop.isAccepted());
    QVERIFY(!column.targeted());
}

// The content of an open sheet of that type; nullptr when none is open.
template <typename Content>
Content* sheetWith()
{
    // findChild looks below a window and not at the window itself, so the content must be embedded
    // in the sheet. A closed sheet can stay in this list until it is deleted, which is why
    // visibility is checked too.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* content = window->findChild<Content*>(); content && window->isVisible())
            return content;
    return nullptr;
}

// Compares the whole label, so a changed wording gives nullptr. Submenus are not searched; a
// caller passes the submenu itself.
QAction* menuAction(QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}
}

// A slot ending in _data fills the table for the slot of the same name, which then runs once per
// row. init and cleanup surround each of those runs.
class BoardViewTests : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        freshStore();
        // The path lies in the fresh home folder, where these tests put no such file. A request
        // can then be recognised by the session it leaves in errors().
        Karvex::shared().setPath(TestEnv::home() + "/kein-karvex");
    }

    void cleanup()
    {
        // topLevelWidgets returns a list of its own, so closing windows does not disturb the loop.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(window))
                window->close();
    }

    // The five columns share what is left after gaps and margins: 1276 gives 5 × 240 = 1200 and
    // 1026 gives 5 × 190 = 950, with 76 pixels over in both cases. At 800, five columns of 249
    // need 1245 pixels, so the board has to scroll.
    void columnsShareTheOfferedWidth_data()
    {
        QTest::addColumn<int>("offered");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("1026") << 1026 << 190 << false;
        QTest::newRow("800") << 800 << 249 << true;
        QTest::newRow("1276") << 1276 << 240 << false;
    }
    void columnsShareTheOfferedWidth()
    {
        QFETCH(int, offered);
        QFETCH(int, width);
        QFETCH(bool, scrolls);
        Board board;
        KanbanBoard& view = board.shown(std::nullopt, offered);
        for (const KanbanColumn* column : view.columns())
            QCOMPARE(column->width(), width);
        // A maximum above zero means there is something to scroll. The range may settle after the
        // first layout, hence the retry.
        QTRY_COMPARE(view.horizontalScrollBar()->maximum() > 0, scrolls);
    }

    // Long columns lay out their cards in batches; every column gets to its last card.
    void everyLongColumnLaysOutAllItsCards()
    {
        const Project shop = addProject("shop");
        for (int i = 0; i < 70; ++i) {
            addTask(shop, QStringLiteral("Idee %1").arg(i), Stage::backlog);
            addTask(shop, QStringLiteral("Bereit %1").arg(i), Stage::ready);
        }
        Board board;
        board.shown(shop.id);
        for (const Stage stage : {Stage::backlog, Stage::ready}) {
            TaskCardList* list = board.column(stage).list();
            // Rows count from zero, so row 69 is the last of the 70 cards in each column.
            const QModelIndex last = board.column(stage).columnModel().index(69, 0);
            QTRY_VERIFY(list->visualRect(last).isValid());
            // A valid rectangle is not enough: the last card must also lie below the one before
            // it, which shows that it got a place of its own.
            QVERIFY(list->visualRect(last).top() > list->visualRect(last.siblingAtRow(68)).top());
        }
    }

    void aBoardWithATaskInReviewOpensAtThatColumn()
    {
        const Project shop = addProject("shop");
        addTask(shop, "prüfen", Stage::review);
        Board board;
        // 800 pixels is a width at which the board scrolls, so the review column can start out of
        // sight.
        KanbanBoard& view = board.shown(shop.id, 800);
        const KanbanColumn& review = board.column(Stage::review);
        QTRY_VERIFY(view.horizontalScrollBar()->value() > 0);
        // The column's rectangle is moved into viewport coordinates, where the scroll position is
        // already taken into account.
        const QRect shownAt(review.mapTo(view.viewport(), QPoint(0, 0)), review.size());
        QVERIFY2(view.viewport()->rect().contains(shownAt), "Zum Abnehmen is fully visible");

        // The counter-case: the task in review belongs to shop, so the board of blog has no reason
        // to scroll and stays at its left edge.
        Board other;
        const Project blog = addProject("blog");
        KanbanBoard& quiet = other.shown(blog.id, 800);
        QCoreApplication::processEvents();
        QCOMPARE(quiet.horizontalScrollBar()->value(), 0);
    }

    void onlyIdeasOfferToAddAndAnEmptyColumnCountsZero()
    {
        addProject("shop");
        Board board;
        board.shown(std::nullopt);
        for (const Stage stage : allCases<Stage>()) {
            const KanbanColumn& column = board.column(stage);
            // The comparison works both ways: the backlog column must have the button and the
            // other stages must not.
            QCOMPARE(column.addButton() != nullptr, stage == Stage::backlog);
            QCOMPARE(column.countLabel()->text(), "0");
        }
        // An empty review column keeps the quiet colour; with a task in it the symbol turns lime,
        // as the next test checks.
        QCOMPARE(board.column(Stage::review).symbolColor(), Brand::subtle);
    }

    void theAllTasksBoardNamesProjectsAndHidesArchivedOnes()
    {
        const Project shop = addProject("shop");
        const Project old = addProject("alt", std::nullopt, true);
        addTask(shop, "sichtbar", Stage::review);
        addTask(old, "versteckt", Stage::review);
        Board board;
        board.shown(std::nullopt);
        KanbanColumn& review = board.column(Stage::review);
        QCOMPARE(titles(review.columnModel().tasks()), QStringList{"sichtbar"});
        QCOMPARE(review.list()->facts(review.columnModel().task(0)).projectName, "shop");
        QCOMPARE(review.symbolColor(), Brand::lime);
        Board single;
        single.shown(shop.id);
        // The task comes from the other board's model on purpose. Whether a project name is given
        // depends on the board that shows the card, not on the task.
        QVERIFY(!single.column(Stage::review).list()->facts(review.columnModel().task(0)).projectName);
    }

    void aDropOnDoneOnlyMovesTheNamedTask()
    {
        const Project shop = addProject("shop");
        addTask(shop, "schon fertig", Stage::done, 1);
        const PipelineTask t = addTask(shop, "T", Stage::review, 60);
        Board board;
        board.shown(shop.id);
        KanbanColumn& done = board.column(Stage::done);
        // The first line is no UUID and has to be skipped without spoiling the second, which names
        // the task in upper case.
        dropText(done, "kein-uuid\n" + UuidText::upper(t.id));
        // T was last updated 60 minutes ago and the other task one minute ago. T can stand first
        // only because the move renewed its date.
        QCOMPARE(titles(done.columnModel().tasks()), (QStringList{"T", "schon fertig"}));
        QCOMPARE(board.column(Stage::review).columnModel().rowCount(), 0);
        QCOMPARE(done.countLabel()->text(), "2");
        QVERIFY(ProjectStore::shared().task(t.id)->updated > t.updated);
        // Still two tasks: the line that was no id has not become a new one.
        QCOMPARE(ProjectStore::shared().tasks().size(), 2);
    }

    void deletingFromTheMenuRemovesTheCardAtOnce()
    {
        const Project shop = addProject("shop");
        addTask(shop, "weg", Stage::ready);
        Board board;
        board.shown(shop.id);
        TaskCardList* list = board.column(Stage::ready).list();
        // The menu is handed to the caller, so the unique_ptr deletes it at the end of the test.
        std::unique_ptr<QMenu> menu(list->contextMenu(0));
        QAction* remove = menuAction(*menu, "Löschen");
        QVERIFY(remove);
        remove->trigger();
        QCOMPARE(list->columnModel().rowCount(), 0);
        QVERIFY(ProjectStore::shared().tasks().isEmpty());
    }

    void theMoveMenuMovesToAnyStage()
    {
        const Project shop = addProject("shop");
        const PipelineTask task = addTask(shop, "A", Stage::ready);
        Board board;
        board.shown(shop.id);
        std::unique_ptr<QMenu> menu(board.column(Stage::ready).list()->contextMenu(0));
        QMenu* stages = menuAction(*menu, "Verschieben nach")->menu();
        QStringList names;
        for (const QAction* action : stages->actions())
            names.append(action->text());
        // The stage the task is already in, Bereit, is listed as well.
        QCOMPARE(names, (QStringList{"Ideen", "Bereit", "In Arbeit", "Zum Abnehmen", "Fertig"}));
        menuAction(*stages, "In Arbeit")->trigger();
        QCOMPARE(ProjectStore::shared().task(task.id)->stage, Stage::running);
        // Moving a card to In Arbeit by hand changes the stage but links no session to the task.
        QVERIFY(!ProjectStore::shared().task(task.id)->sessionID);
    }

    // Only the hovered card has live controls; it stays hovered while the store changes.
    void theHoveredCardKeepsItsControlsAcrossStoreChanges()
    {
        const Project shop = addProject("shop");
        addTask(shop, "A", Stage::ready, 5);
        Board board;
        board.shown(shop.id);
        TaskCardList* list = board.column(Stage::ready).list();
        QVERIFY(!list->pencilButton()->isVisible());
        list->setHoveredRow(0);
        QVERIFY(list->pencilButton()->isVisible());
        QVERIFY(qobject_cast<HandoffSplitButton*>(list->liveAction()));
        // This task is dated now and A five minutes ago, so the new card goes on top and A slides
        // from row 0 to row 1. The hover has to follow the task rather than the row number.
        addTask(shop, "neu oben", Stage::ready);
        QCOMPARE(list->hoveredRow(), 1);
        QTRY_COMPARE(list->pencilButton()->geometry().top(),
                     list->cardRect(1).top() - 1 + list->geometry(1).pencil.top());
    }

    void theHoveredCardsControlsOpenTheEditorAndTheReview()
    {
        const Project shop = addProject("shop");
        addTask(shop, "abnehmen", Stage::review);
        Board board;
        board.shown(shop.id);
        TaskCardList* list = board.column(Stage::review).list();
        list->setHoveredRow(0);
        QCOMPARE(list->liveAction()->objectName(), "openReview");
        list->pencilButton()->click();
        QTRY_VERIFY(sheetWith<TaskEditor>());
        QCOMPARE(sheetWith<TaskEditor>()->model().task().title, "abnehmen");
        // The editor is still open here; sheetWith tells the two sheets apart by the type of their
        // content.
        qobject_cast<QPushButton*>(list->liveAction())->click();
        QTRY_VERIFY(sheetWith<ReviewSheet>());
    }

    void aTaskEnteringReviewIsAskedForItsSessionReview()
    {
        const Project shop = addProject("shop");
        // addTask returns a copy, so the session set on it reaches the store only through update.
        // This task names no agent, the other one names codex.
        PipelineTask claude = addTask(shop, "claude", Stage::running);
        claude.sessionID = "rev-claude";
        ProjectStore::shared().update(claude);
        PipelineTask codex = addTask(shop, "codex", Stage::running);
        codex.sessionID = "rev-codex";
        codex.agent = Agent::codex;
        ProjectStore::shared().update(codex);
        Board board;
        board.shown(shop.id);
        ProjectStore::shared().move(claude.id, Stage::review);
        ProjectStore::shared().move(codex.id, Stage::review);
        // Both moves are made while the board is shown. The session without a named agent has been
        // asked for, the codex session has not.
        QVERIFY(Karvex::shared().errors().contains("rev-claude"));
        QVERIFY(!Karvex::shared().errors().contains("rev-codex"));
    }

    void withoutProjectsThePageInvitesToCreateOne()
    {
        StoreKit kit;
        PipelineOverview page(*kit.store);
        page.resize(1100, 700);
        page.show();
        QVERIFY(!page.board());
        QCOMPARE(page.findChild<QLabel*>("emptyText")->text(), "Lege zuerst ein Projekt an.");
        QVERIFY(!page.findChild<QPushButton*>("newTask")->isVisible());
        QSignalSpy asked(&AppEvents::shared(), &AppEvents::newProject);
        page.findChild<QPushButton*>("newProject")->click();
        // The click announces the wish and creates nothing; the project that follows is added by
        // the test itself.
        QCOMPARE(asked.size(), 1);

        const Project shop = addProject("shop");
        QVERIFY(page.board());
        QVERIFY(page.findChild<QPushButton*>("newTask")->isVisible());
        ProjectStore::shared().removeProject(shop);
        QVERIFY(!page.board());
        QVERIFY(page.findChild<QLabel*>("emptyText")->isVisible());
    }
};

NUBRIK_TEST(BoardViewTests);
#include "BoardViewTests.moc"
