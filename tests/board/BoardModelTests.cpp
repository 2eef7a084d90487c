/*
 * Tests the logic of the board without its view: column widths, which tasks a column shows and in
 * what order, new tasks, drag and drop, and the model behind a column. All of it works on the
 * shared ProjectStore, which init() makes fresh before each test and the kit's helpers fill. The
 * static functions take their answer from the store at each call, while KanbanColumnModel holds
 * rows of its own and is brought up to date with refresh().
 */
#include "BoardTestKit.h"
#include "TestRegistry.h"
#include "board/KanbanBoardModel.h"
#include "board/KanbanColumnModel.h"
#include "core/UuidText.h"

#include <QSignalSpy>
#include <QTest>

using namespace BoardTestKit;

class BoardModelTests : public QObject {
    Q_OBJECT
private slots:
    void init() { freshStore(); }

    void columnWidthFollowsTheOfferedWidth_data()
    {
        QTest::addColumn<int>("offered");
        QTest::addColumn<int>("width");
        // Five columns of 190 take 950 and leave 76 for the space around them; in the last row
        // five of 240 take 1200 and leave the same 76.
        QTest::newRow("exactly five minimal columns") << 1026 << 190;
        // Four columns of 190 would leave only 40 of the 800 for spacing, so three share the
        // width: 3 times 249 is 747.
        QTest::newRow("narrower fills the view with whole columns") << 800 << 249;
        // The column is then wider than the room offered.
        QTest::newRow("narrower than one column keeps the minimum") << 150 << 190;
        QTest::newRow("wider shares the room") << 1276 << 240;
    }
    void columnWidthFollowsTheOfferedWidth()
    {
        QFETCH(int, offered);
        QFETCH(int, width);
        QCOMPARE(KanbanBoardModel::columnWidth(offered), width);
    }

    void allProjectsColumnsHideArchivedProjectsAndKeepTheOrder()
    {
        const Project shop = addProject("shop");
        const Project old = addProject("alt", std::nullopt, true);
        addTask(shop, "älter", Stage::ready, 10);
        addTask(old, "archiviert", Stage::ready, 5);
        addTask(shop, "neu", Stage::ready, 1);
        // Both tasks carry the same time, older than the others, so their order can only come from
        // the order in which they were added.
        const QDateTime tie = QDateTime::currentDateTimeUtc().addSecs(-1200);
        addTaskAt(shop, "gleich 1", Stage::ready, tie);
        addTaskAt(shop, "gleich 2", Stage::ready, tie);
        QCOMPARE(titles(KanbanBoardModel::columnTasks(ProjectStore::shared(), std::nullopt, Stage::ready)),
                 (QStringList{"neu", "älter", "gleich 1", "gleich 2"}));
        // Archived projects are hidden only when no project is chosen; asked for by id, their
        // tasks show.
        QCOMPARE(titles(KanbanBoardModel::columnTasks(ProjectStore::shared(), old.id, Stage::ready)),
                 QStringList{"archiviert"});
        QCOMPARE(titles(KanbanBoardModel::columnTasks(ProjectStore::shared(), shop.id, Stage::done)), QStringList{});
    }

    void theBoardOpensAtReviewOnlyWithAShownReviewTask()
    {
        const Project shop = addProject("shop");
        const Project old = addProject("alt", std::nullopt, true);
        addTask(old, "archiviert", Stage::review);
        // The only review task belongs to an archived project, so neither the view of all projects
        // nor that of the shop would show it.
        QVERIFY(!KanbanBoardModel::scrollsToReview(ProjectStore::shared(), std::nullopt));
        QVERIFY(!KanbanBoardModel::scrollsToReview(ProjectStore::shared(), shop.id));
        addTask(shop, "abnehmen", Stage::review);
        QVERIFY(KanbanBoardModel::scrollsToReview(ProjectStore::shared(), std::nullopt));
        QVERIFY(KanbanBoardModel::scrollsToReview(ProjectStore::shared(), shop.id));
    }

    void aNewTaskStartsInTheFirstProjectArchivedOrNot()
    {
        // Without a project there is nowhere to put a task, so the answer is empty.
        QCOMPARE(KanbanBoardModel::newTaskProject(ProjectStore::shared()), std::nullopt);
        const Project first = addProject("erstes", std::nullopt, true);
        addProject("zweites");
        QCOMPARE(KanbanBoardModel::newTaskProject(ProjectStore::shared()), first.id);
        const PipelineTask blank = KanbanBoardModel::newBlankTask(first.id);
        QCOMPARE(blank.projectID, first.id);
        QCOMPARE(blank.stage, Stage::backlog);
        QVERIFY(blank.title.isEmpty() && !blank.sessionID && !blank.comments && !blank.useWorktree);
        // Holds only if both times come from one reading of the clock, as two readings could
        // differ by a millisecond.
        QCOMPARE(blank.created, blank.updated);
    }

    void aDragCarriesTheUpperCaseId()
    {
        PipelineTask task;
        const QString text = KanbanBoardModel::dragText(task);
        // 32 hex digits and 4 hyphens; the braces that QUuid adds by default would make it 38.
        QCOMPARE(text.size(), 36);
        QCOMPARE(text, text.toUpper());
        QCOMPARE(UuidText::parse(text), task.id);
    }

    // Only moves: dropping on "Fertig" accepts nothing, so no next step is made and no agent starts.
    void aDropMovesEveryNamedTaskToTheTopOfItsColumn()
    {
        const Project shop = addProject("shop");
        const PipelineTask a = addTask(shop, "A", Stage::ready, 30);
        const PipelineTask b = addTask(shop, "B", Stage::running, 20);
        addTask(shop, "schon fertig", Stage::done, 1);
        const QDateTime before = QDateTime::currentDateTimeUtc();
        // One line is no id, one has blanks and a carriage return around it, one is in lower case
        // and the last is a valid id that no task has. Only A and B may move, and the unknown id
        // must not create a task.
        const QString text = "kein-uuid\n " + UuidText::upper(a.id) + " \r\n" + UuidText::lower(b.id) + "\n"
                             + UuidText::upper(QUuid::createUuid());
        KanbanBoardModel::drop(ProjectStore::shared(), text, Stage::done);
        // Both moved within the same instant may tie; either way they lead the column.
        const QStringList done = titles(KanbanBoardModel::columnTasks(ProjectStore::shared(), shop.id, Stage::done));
        QCOMPARE(QSet<QString>(done.begin(), done.begin() + 2), (QSet<QString>{"A", "B"}));
        QCOMPARE(ProjectStore::shared().tasks().size(), 3);
        const PipelineTask moved = *ProjectStore::shared().task(a.id);
        QCOMPARE(moved.stage, Stage::done);
        // The second of tolerance lets the check pass even if the time is kept in whole seconds.
        QVERIFY(moved.updated >= before.addSecs(-1));
        QVERIFY(!moved.comments);
    }

    void aDropOnTheOwnColumnBringsTheCardToTheTop()
    {
        const Project shop = addProject("shop");
        addTask(shop, "oben", Stage::backlog, 1);
        const PipelineTask low = addTask(shop, "unten", Stage::backlog, 50);
        // A drop on the same stage still counts as a move and renews the time, which lifts the
        // older card above the newer one.
        KanbanBoardModel::drop(ProjectStore::shared(), UuidText::upper(low.id), Stage::backlog);
        QCOMPARE(titles(KanbanBoardModel::columnTasks(ProjectStore::shared(), shop.id, Stage::backlog)),
                 (QStringList{"unten", "oben"}));
    }

    // The view keeps its scroll position and hovered card only when rows change in place.
    void theColumnModelFollowsTheStoreInPlace()
    {
        const Project shop = addProject("shop");
        const PipelineTask a = addTask(shop, "A", Stage::ready, 3);
        const PipelineTask b = addTask(shop, "B", Stage::ready, 2);
        const PipelineTask c = addTask(shop, "C", Stage::ready, 1);
        // The newest task comes first, so the ages 3, 2 and 1 give C, B, A.
        KanbanColumnModel model(ProjectStore::shared(), std::nullopt, Stage::ready);
        QCOMPARE(titles(model.tasks()), (QStringList{"C", "B", "A"}));
        // Attached after the model has its first rows, so the spies count only what refresh()
        // does.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

        PipelineTask renamed = b;
        renamed.title = "B2";
        renamed.updated = b.updated;
        // Replaces the whole content of the store. B keeps its time and so its place, which leaves
        // a changed title as the only difference and one dataChanged as the only signal expected.
        ProjectStore::shared().restore({ProjectStore::shared().projects(), {a, renamed, c}});
        QVERIFY(model.refresh().isEmpty());
        QCOMPARE(titles(model.tasks()), (QStringList{"C", "B2", "A"}));
        QCOMPARE(changes.size(), 1);

        // The move renews A's time, so its row goes from last to first. A was in the column
        // before, so refresh() does not report it as entered.
        ProjectStore::shared().move(a.id, Stage::ready);
        QVERIFY(model.refresh().isEmpty());
        QCOMPARE(titles(model.tasks()), (QStringList{"A", "C", "B2"}));
        QCOMPARE(moves.size(), 1);

        ProjectStore::shared().move(c.id, Stage::done);
        // One refresh has to handle C leaving and D entering together. D is dated a minute ahead
        // so that it sorts above A, which was moved just now.
        const PipelineTask d = addTaskAt(shop, "D", Stage::ready, QDateTime::currentDateTimeUtc().addSecs(60));
        const QList<PipelineTask> entered = model.refresh();
        QCOMPARE(titles(entered), QStringList{"D"});
        QCOMPARE(titles(model.tasks()), (QStringList{"D", "A", "B2"}));
        QCOMPARE(model.row(d.id), 0);
        // A task that is no longer in the column has no row and gives -1.
        QCOMPARE(model.row(c.id), -1);
        // Covers all three refreshes: a reset in any of them would cost the view its scroll
        // position.
        QCOMPARE(resets.size(), 0);
    }
};

NUBRIK_TEST(BoardModelTests);
#include "BoardModelTests.moc"
