/*
 * Checks the sidebar's logic without building any widgets: item identity, the shared selection,
 * which projects stay visible, which sections appear, and the project badges. Three helpers make
 * the cases short. One builds dated projects, one decodes a text spec into tasks for those
 * projects, and one turns a result back into list positions, so a table row can state its input
 * and expected output as plain numbers. The selection is a process-wide object, so the test that
 * changes it sets the start item again at its end.
 */
#include "TestRegistry.h"
#include "ui/DashboardSelection.h"
#include "dashboard/SideProjects.h"
#include "dashboard/SidebarModel.h"
#include "ui/SidebarItem.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

namespace {
// A fixed UTC instant keeps the day offsets independent of the clock and of daylight saving
// changes on the machine running the tests.
const QDateTime kBase(QDate(2026, 1, 1), QTime(9, 0), QTimeZone::utc());

// Projects created one day apart, the last the newest.
QList<Project> projects(int count)
{
    // No id is set here, yet the tests look projects up by id, so they need each new Project to
    // come with an id of its own.
    QList<Project> list;
    for (int i = 0; i < count; ++i) {
        Project project;
        project.name = QStringLiteral("p%1").arg(i);
        project.created = kBase.addDays(i);
        list.append(project);
    }
    return list;
}

// "3:running@-40" is a task of project 3 running, updated 40 days after the base (before it
// when negative); "+step" after the stage gives it a build step.
QList<PipelineTask> tasks(const QList<Project>& projects, const QString& spec)
{
    QList<PipelineTask> list;
    // Skipping empty parts makes an empty spec yield no tasks. Otherwise the split would return
    // one empty entry and parts[1] below would be out of range.
    for (const QString& entry : spec.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // "0:review+step@39" splits into "0:review+step" and "39", and the first half then into
        // "0" and "review+step". An entry needs both separators and a position inside the project
        // list, since nothing is checked here.
        const QStringList head = entry.split(QLatin1Char('@'));
        const QStringList parts = head[0].split(QLatin1Char(':'));
        PipelineTask task;
        task.projectID = projects[parts[0].toInt()].id;
        QString stage = parts[1];
        if (stage.endsWith(QStringLiteral("+step"))) {
            task.step = BuildStep::pages;
            // Five is the length of "+step". The suffix has to go before the stage is parsed, so
            // that fromRaw gets the bare stage name.
            stage.chop(5);
        }
        // The result is dereferenced unchecked, so a spec must spell a stage that fromRaw knows.
        task.stage = *fromRaw<Stage>(stage);
        task.updated = kBase.addDays(head[1].toInt());
        list.append(task);
    }
    return list;
}

// Keeps the order of the shown list, so comparing the result checks order as well as membership. A
// project missing from the full list would appear as -1.
QList<int> positions(const QList<Project>& all, const QList<Project>& shown)
{
    QList<int> out;
    for (const Project& project : shown)
        out.append(int(all.indexOf(project)));
    return out;
}
}

class SidebarTests : public QObject {
    Q_OBJECT
private slots:
    void itemsCompareAndHashByKindThenPayload()
    {
        const QUuid id = QUuid::createUuid();
        QCOMPARE(SidebarItem::session("a1"), SidebarItem::session("a1"));
        QVERIFY(SidebarItem::session("a1") != SidebarItem::session("a2"));
        QCOMPARE(SidebarItem::project(id), SidebarItem::project(id));
        QVERIFY(SidebarItem::project(id) != SidebarItem::project(QUuid::createUuid()));
        QCOMPARE(SidebarItem(SidebarItem::Kind::start), SidebarItem(SidebarItem::Kind::start));
        QVERIFY(SidebarItem(SidebarItem::Kind::start) != SidebarItem(SidebarItem::Kind::inbox));
        // A session named like a project's id is still not that project.
        QVERIFY(SidebarItem::session(id.toString()) != SidebarItem::project(id));
        // Equal items must hash alike under the same seed. Different hashes for different items
        // are not demanded, because collisions are legal.
        QCOMPARE(qHash(SidebarItem::session("a1"), 7), qHash(SidebarItem::session("a1"), 7));
        QCOMPARE(qHash(SidebarItem::project(id)), qHash(SidebarItem::project(id)));

        // Three distinct items go in, then two of them again as fresh but equal objects. The size
        // stays 3 only if equality and hash agree.
        QSet<SidebarItem> seen{SidebarItem::session("a1"), SidebarItem::project(id), SidebarItem::Kind::usage};
        seen.insert(SidebarItem::session("a1"));
        seen.insert(SidebarItem::project(id));
        QCOMPARE(seen.size(), 3);
        QVERIFY(seen.contains(SidebarItem::Kind::usage));
        QVERIFY(!seen.contains(SidebarItem::session("a2")));
    }

    void selectionStartsOnHomeAndSignalsRealChanges()
    {
        // This is the process-wide selection, so the check on the next line also relies on earlier
        // tests having put the start item back.
        DashboardSelection& selection = DashboardSelection::shared();
        QCOMPARE(selection.item(), std::optional(SidebarItem(SidebarItem::Kind::start)));
        QSignalSpy changed(&selection, &DashboardSelection::changed);
        // Setting the current value again must stay silent. Of the next three calls, the first
        // "s1" and the clearing to nullopt each count once, while the repeated "s1" adds nothing,
        // which gives 1 and then 2.
        selection.setItem(SidebarItem::Kind::start);
        QCOMPARE(changed.count(), 0);
        selection.setItem(SidebarItem::session("s1"));
        selection.setItem(SidebarItem::session("s1"));
        QCOMPARE(changed.count(), 1);
        selection.setItem(std::nullopt);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(selection.item(), std::nullopt);
        selection.setItem(SidebarItem::Kind::start);
    }

    void visibleProjects_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("taskSpec");
        QTest::addColumn<int>("selected"); // project position; -1 none, 99 one not in the list
        QTest::addColumn<bool>("all");
        QTest::addColumn<QList<int>>("expected");
        // Without "all" there are six places. Busy projects take them first, then those with the
        // latest activity, and a selected project that misses the cut is added on top. Expected
        // positions are in list order, not in order of rank.
        QTest::newRow("six stay") << 6 << "0:running@0" << -1 << false << QList<int>{0, 1, 2, 3, 4, 5};
        QTest::newRow("all shows ten") << 10 << "" << -1 << true << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        QTest::newRow("seven: the oldest drops") << 7 << "" << -1 << false << QList<int>{1, 2, 3, 4, 5, 6};
        QTest::newRow("seven: the oldest selected stays") << 7 << "" << 0 << false << QList<int>{0, 1, 2, 3, 4, 5, 6};
        // Project 0 is the oldest and its task was updated 30 days before the base, yet running
        // gives it a place. Project 1, the oldest of the others, drops out instead.
        QTest::newRow("running outranks newer") << 7 << "0:running@-30" << -1 << false << QList<int>{0, 2, 3, 4, 5, 6};
        QTest::newRow("review without step is not busy") << 7 << "0:review@-30" << -1 << false
                                                         << QList<int>{1, 2, 3, 4, 5, 6};
        QTest::newRow("review with step is busy") << 7 << "0:review+step@-30" << -1 << false
                                                  << QList<int>{0, 2, 3, 4, 5, 6};
        // Project 0 was created on day 0 but updated on day 40, which beats day 6 of the newest
        // project, so project 1 is the one to go.
        QTest::newRow("a fresh update lifts an old project") << 7 << "0:done@40" << -1 << false
                                                             << QList<int>{0, 2, 3, 4, 5, 6};
        // The task's date, day -10, lies before project 6's creation on day 6. The later of the
        // two counts, so project 6 keeps its place and project 0 drops.
        QTest::newRow("creation date is the floor") << 7 << "6:ready@-10" << -1 << false
                                                    << QList<int>{1, 2, 3, 4, 5, 6};
        QTest::newRow("selected outside the list adds nothing") << 7 << "" << 99 << false
                                                                << QList<int>{1, 2, 3, 4, 5, 6};
        // Running project 0 takes one of the six places and the five newest, 5 to 9, take the
        // rest. Selected project 1 then joins as a seventh.
        QTest::newRow("ten: first running, second selected") << 10 << "0:running@-300" << 1 << false
                                                              << QList<int>{0, 1, 5, 6, 7, 8, 9};
    }
    void visibleProjects()
    {
        QFETCH(int, count);
        QFETCH(QString, taskSpec);
        QFETCH(int, selected);
        QFETCH(bool, all);
        QFETCH(QList<int>, expected);
        const QList<Project> list = projects(count);
        std::optional<SidebarItem> selection;
        // 99 stands for a project id that no entry of the list has. With -1 neither branch runs
        // and the selection stays empty.
        if (selected == 99)
            selection = SidebarItem::project(QUuid::createUuid());
        else if (selected >= 0)
            selection = SidebarItem::project(list[selected].id);
        QCOMPARE(positions(list, SideProjects::visible(list, tasks(list, taskSpec), selection, all)), expected);
    }

    // Projects of equal rank at the cut keep their list order; other selections add nothing.
    void equalRanksKeepListOrderAtTheCut()
    {
        // Eight projects compete for six places with the same creation date and no tasks, so
        // nothing but their list order can decide the cut.
        QList<Project> list = projects(8);
        for (Project& project : list)
            project.created = kBase;
        const auto shown = SideProjects::visible(list, {}, SidebarItem::session("x"), false);
        QCOMPARE(positions(list, shown), (QList<int>{0, 1, 2, 3, 4, 5}));
    }

    void archiveAndEndedSectionsOnlyWithEntries_data()
    {
        QTest::addColumn<bool>("archived");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<QStringList>("titles");
        const QString control = "Steuerung", premium = "Premium", projects = "Projekte", sessions = "Aktive Sitzungen",
                      tools = "Werkzeuge";
        QTest::newRow("neither") << false << false << QStringList{control, premium, projects, sessions, tools};
        // Each optional section has a fixed place: the archive directly after the projects, the
        // ended sessions directly after the active ones.
        QTest::newRow("both") << true << true
                              << QStringList{control, premium, projects, "Archiv", sessions, "Beendet", tools};
        QTest::newRow("ended only") << false << true << QStringList{control, premium, projects, sessions, "Beendet", tools};
    }

    void archiveAndEndedSectionsOnlyWithEntries()
    {
        QFETCH(bool, archived);
        QFETCH(bool, ended);
        QFETCH(QStringList, titles);
        QStringList shown;
        for (SidebarModel::Section section : SidebarModel::sections(archived, ended))
            shown.append(SidebarModel::title(section));
        QCOMPARE(shown, titles);
    }

    void projectBadgesCountWhatTheInboxCounts()
    {
        // With now at day 40, the tasks dated 39 are one day old and the one dated 1 is 39 days
        // old.
        const QDateTime now = kBase.addDays(40);
        const QList<Project> list = projects(3);
        // A build step in review, a fresh single result, an old single one and a running task.
        QList<PipelineTask> all = tasks(list, "0:review+step@39,0:review@39,1:review@1,2:running@39");
        const QHash<QUuid, int> badges = SidebarModel::projectBadges(all, now);
        // Project 0 counts both its review tasks, the build step and the fresh single result.
        // value() returns 0 for a missing key too, so the two zeros below accept an absent entry
        // as well as a stored 0.
        QCOMPARE(badges.value(list[0].id), 2);
        QCOMPARE(badges.value(list[1].id), 0);
        QCOMPARE(badges.value(list[2].id), 0);
        // Leaving the project that is selected falls back to the start item. When another project
        // is selected, as in the second check, that selection is kept.
        QCOMPARE(SidebarModel::afterLeaving(SidebarItem::project(list[0].id), list[0].id),
                 std::optional(SidebarItem(SidebarItem::Kind::start)));
        QCOMPARE(SidebarModel::afterLeaving(SidebarItem::project(list[1].id), list[0].id),
                 std::optional(SidebarItem::project(list[1].id)));
    }
};

// The test class is declared in a .cpp file, so its moc output is included below, after the full
// class definition it needs.
NUBRIK_TEST(SidebarTests);
#include "SidebarTests.moc"
