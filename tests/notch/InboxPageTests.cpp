/*
 * Builds an InboxView over a StoreKit store and the shared ProjectStore, then reads the visible
 * widgets back by type or object name. Tests first add projects, review tasks or agent events and
 * then call Page::shown(), which creates the view from that state; changes made afterwards have to
 * reach the view already on screen. ProjectStore::shared() outlives a single test, so init() gives
 * it a fresh home and clears its upcalls. Where the rule itself matters more than its drawing, a
 * test asks InboxViewModel directly.
 */
#include "../sessions/StoreTestKit.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "notch/InboxViewModel.h"
#include "notch/views/ApprovalCard.h"
#include "notch/views/InboxView.h"
#include "notch/views/ResultRow.h"
#include "projects/ProjectStore.h"
#include "ui/DashboardSelection.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {
constexpr qint64 kDay = 86400;

// Ages count back from the real clock, because the view is given no time of its own. The returned
// task is a local value: its stage stays at review whatever happens later, so tests look up the
// current stage in the store by id.
PipelineTask addReview(const Project& project, const QString& title, qint64 secondsOld,
                       std::optional<BuildStep> step = std::nullopt)
{
    PipelineTask task;
    task.projectID = project.id;
    task.title = title;
    task.stage = Stage::review;
    task.step = step;
    task.updated = QDateTime::currentDateTimeUtc().addSecs(-secondsOld);
    ProjectStore::shared().addTask(task);
    return task;
}

Project addProject(const QString& name)
{
    return ProjectStore::shared().addProject(name, TestEnv::home() + "/" + name, "");
}

// The visible texts of the labels with that name, in order.
QStringList texts(const QWidget& page, const char* name)
{
    // isVisibleTo asks whether the label would show if the page did, so the result depends on what
    // the page hides and not on whether the window system has drawn it yet.
    QStringList out;
    for (const QLabel* label : page.findChildren<QLabel*>(QLatin1String(name)))
        if (label->isVisibleTo(&page))
            out.append(label->text());
    return out;
}

// Titles come from the task each row holds, so these checks do not depend on how a row words its
// labels. Rows folded away are left out.
QStringList resultTitles(const QWidget& page)
{
    QStringList out;
    for (const ResultRow* row : page.findChildren<ResultRow*>())
        if (row->isVisibleTo(&page))
            out.append(row->task().title);
    return out;
}

// The buttons belong to the page. Callers click the first one straight away, which needs at least
// one visible match.
QList<QPushButton*> visibleButtons(const QWidget& page, const char* name)
{
    QList<QPushButton*> out;
    for (QPushButton* button : page.findChildren<QPushButton*>(QLatin1String(name)))
        if (button->isVisibleTo(&page))
            out.append(button);
    return out;
}

// The view refers to the store inside `kit`. Members are destroyed in reverse order, so `kit` must
// stay declared first for the store to outlive the view.
struct Page {
    StoreKit kit;
    std::unique_ptr<InboxView> view;

    // Nothing is built until this call, so a test can fill `kit` beforehand. A second call would
    // replace the view and end the life of the one returned earlier.
    InboxView& shown()
    {
        view = std::make_unique<InboxView>(*kit.store);
        view->resize(900, 800);
        view->show();
        return *view;
    }
};
}

class InboxPageTests : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The home must change before reload(), otherwise the store would read the previous test's
        // projects again. Upcalls are cleared here too, because a failing check leaves its test
        // before any cleanup at the end.
        TestEnv::freshHome();
        ProjectStore::shared().reload();
        ProjectStore::shared().upcalls = {};
    }

    void freshHomeShowsOnlyTheHeaderAndTheEmptyState()
    {
        Page page;
        InboxView& view = page.shown();
        QCOMPARE(texts(view, "pageTitle"), QStringList{"Wartet auf dich"});
        QCOMPARE(texts(view, "pageSubtitle"), QStringList{"Alles, wobei es ohne dich nicht weitergeht."});
        QCOMPARE(texts(view, "emptyText"),
                 QStringList{"Nichts offen. Sobald ein Agent dich braucht oder etwas fertig ist, steht es hier."});
        QCOMPARE(texts(view, "sectionTitle"), QStringList{});
        // The toggle is expected to exist and merely be hidden, so the check is on its visibility.
        QVERIFY(!view.findChild<QToolButton*>("olderToggle")->isVisibleTo(&view));
    }

    // The tasks are 4, 5, 6 and 7 days old, all beyond the three-day border, so the page has no
    // results and shows the empty text together with the toggle.
    void oldTasksAloneStayCollapsedUnderTheEmptyState()
    {
        const Project shop = addProject("shop");
        for (int i = 0; i < 4; ++i)
            addReview(shop, QString("alt %1").arg(i), (4 + i) * kDay);
        Page page;
        InboxView& view = page.shown();
        QCOMPARE(texts(view, "emptyText").size(), 1);
        auto* toggle = view.findChild<QToolButton*>("olderToggle");
        QVERIFY(toggle->isVisibleTo(&view));
        QCOMPARE(toggle->text(), QString("Älter als 3 Tage: 4 nicht abgenommene Aufgaben"));
        QCOMPARE(resultTitles(view), QStringList{});
        // The rows are read right after the click with no event loop between, so unfolding has to
        // happen within the click itself. They come newest first: "alt 0" is the 4-day-old one.
        toggle->click();
        QCOMPARE(resultTitles(view), (QStringList{"alt 0", "alt 1", "alt 2", "alt 3"}));
        QCOMPARE(texts(view, "blockTitle"), QStringList{"shop · 4"});
    }

    void aWaitingSessionIsAskedOnce()
    {
        Page page;
        page.kit.event("s1", "PermissionRequest", {{"tool_name", "Bash"}, {"cwd", "/home/u/kunde-a"}});
        page.kit.event("s2", "UserPromptSubmit", {{"cwd", "/home/u/kunde-b"}});
        // Set by hand to get a session that waits without holding a request. It gets a plain line,
        // while s1 is represented by its card and must not appear as a line as well.
        page.kit.session("s2")->state = SessionState::waiting;
        InboxView& view = page.shown();
        QCOMPARE(view.findChildren<ApprovalCard*>().size(), 1);
        QCOMPARE(texts(view, "lineTitle"), QStringList{"kunde-b"});
        QCOMPARE(texts(view, "lineSubtitle"), QStringList{"Frage offen"});
        QCOMPARE(texts(view, "sectionTitle"), (QStringList{"Freigabe nötig", "Antwort nötig"}));
        QCOMPARE(texts(view, "emptyText"), QStringList{});
    }

    // An unknown project's result counts as waiting, so it is shown, last.
    void resultsComeByProjectInOrderOfFirstOccurrence()
    {
        const Project a = addProject("a-shop");
        const Project b = addProject("b-blog");
        // The task enters the store under a known project and is then given a random project id.
        // At 10 seconds it is the newest task, so its last place below cannot come from its age.
        PipelineTask orphan = addReview(a, "verwaist", 10);
        orphan.projectID = QUuid::createUuid();
        ProjectStore::shared().update(orphan);
        addReview(b, "b neu", 60);
        addReview(a, "a mitte", 120);
        addReview(b, "b alt", 180);
        Page page;
        InboxView& view = page.shown();
        // Newest first, the tasks with a known project are "b neu" (60 s), "a mitte" (120 s) and
        // "b alt" (180 s). b-blog occurs first and therefore leads, pulling "b alt" ahead of the
        // newer "a mitte".
        QCOMPARE(texts(view, "blockTitle"), (QStringList{"b-blog", "a-shop", "Projekt nicht gefunden"}));
        QCOMPARE(resultTitles(view), (QStringList{"b neu", "b alt", "a mitte", "verwaist"}));
        // b-blog is the one block with two single tasks.
        QCOMPARE(visibleButtons(view, "bulk").size(), 1);

        // Rows are kept while their task stays in review.
        ResultRow* kept = view.findChildren<ResultRow*>().first();
        const QString keptTitle = kept->task().title;
        // The last row is the orphan's, so the first row's task is untouched by the move. The
        // check after it compares pointers: a rebuilt row with the same title would fail.
        ProjectStore::shared().move(view.findChildren<ResultRow*>().last()->task().id, Stage::done);
        QVERIFY(view.findChildren<ResultRow*>().contains(kept));
        QCOMPARE(kept->task().title, keptTitle);
    }

    // Step tasks do not count towards the two: one single and three steps make four tasks and
    // still no button.
    void bulkButtonNeedsTwoSingleTasks_data()
    {
        QTest::addColumn<int>("singles");
        QTest::addColumn<int>("steps");
        QTest::addColumn<bool>("shown");
        QTest::newRow("one single, three steps") << 1 << 3 << false;
        QTest::newRow("two singles") << 2 << 0 << true;
    }
    void bulkButtonNeedsTwoSingleTasks()
    {
        QFETCH(int, singles);
        QFETCH(int, steps);
        QFETCH(bool, shown);
        const Project shop = addProject("shop");
        InboxViewModel::Block block{shop, {}};
        for (int i = 0; i < singles; ++i)
            block.tasks.append(addReview(shop, "einzeln", 60));
        for (int i = 0; i < steps; ++i)
            block.tasks.append(addReview(shop, "Stufe", 60, BuildStep(i)));
        QCOMPARE(InboxViewModel::showsBulk(block), shown);
        // Without a project the block offers no bulk button, even in the row with two singles.
        block.project.reset();
        QVERIFY(!InboxViewModel::showsBulk(block));
    }

    // The dialog moves exactly the tasks it named: never one handed in while it was open.
    void bulkAcceptanceMovesWhatTheDialogNamed()
    {
        // Two fresh and three old singles make the five in the button text, so the old ones are
        // included although they are still folded away. The step task in the same project is left
        // out.
        const Project shop = addProject("shop");
        QList<PipelineTask> named;
        for (int i = 0; i < 2; ++i)
            named.append(addReview(shop, QString("neu %1").arg(i), 60 * (i + 1)));
        for (int i = 0; i < 3; ++i)
            named.append(addReview(shop, QString("alt %1").arg(i), (4 + i) * kDay));
        const PipelineTask step = addReview(shop, "Stufe 1", 60, BuildStep::structure);
        Page page;
        InboxView& view = page.shown();
        visibleButtons(view, "bulk").first()->click();
        // click() has returned while the dialog is still open, which is what lets the test add a
        // task before accepting.
        QMessageBox* dialog = view.bulkDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->text(), QString("Alle fertigen Aufgaben abnehmen?"));
        QCOMPARE(dialog->informativeText(),
                 QString("Sie wandern ungesehen nach „Fertig“. Stufen eines Webprojekts bleiben davon unberührt."));
        auto* accept = dialog->findChild<QPushButton*>("bulkAccept");
        QCOMPARE(accept->text(), QString("5 Aufgaben in „shop“ abnehmen"));

        const PipelineTask late = addReview(shop, "spät", 0);
        accept->click();
        for (const PipelineTask& task : named)
            QCOMPARE(ProjectStore::shared().task(task.id)->stage, Stage::done);
        QCOMPARE(ProjectStore::shared().task(step.id)->stage, Stage::review);
        QCOMPARE(ProjectStore::shared().task(late.id)->stage, Stage::review);
        // Closing may need the event loop, hence the waiting check. Of the two tasks left, the
        // step comes first although "spät" is newer.
        QTRY_VERIFY(!view.bulkDialog());
        QCOMPARE(resultTitles(view), (QStringList{"Stufe 1", "spät"}));
    }

    void designChoicesFollowTheDraftsWish()
    {
        ProjectStore& store = ProjectStore::shared();
        const Project site = addProject("seite");
        const QList<PipelineTask> steps = store.createSteps(site);
        // With the first step done, the design step is next. That alone gives no choice: the
        // project is listed once draftsWanted answers true for it.
        store.move(steps[0].id, Stage::done);
        QCOMPARE(InboxViewModel::designChoices(store).size(), 0);
        store.upcalls.draftsWanted = [](const Project&) { return true; };
        QCOMPARE(InboxViewModel::designChoices(store).size(), 1);
        Page page;
        InboxView& view = page.shown();
        QCOMPARE(texts(view, "lineTitle"), QStringList{"seite"});
        QCOMPARE(texts(view, "lineSubtitle"), QStringList{"Danach startet Stufe 2"});
        visibleButtons(view, "choose").first()->click();
        // The button's effect is read from the shared selection, which now names the project whose
        // drafts are to be shown.
        QCOMPARE(DashboardSelection::shared().draftsFor(), std::optional(site.id));
        store.upcalls = {};
    }
};

NUBRIK_TEST(InboxPageTests);
#include "InboxPageTests.moc"
