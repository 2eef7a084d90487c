/*
 * Checks how tasks in review and waiting sessions are brought to the user's notice: the headline
 * and lines of banner and row, their accept and open buttons, and the choice of what a session
 * shows. The texts are tested with tasks that exist just in memory. Accepting needs tasks in the
 * shared ProjectStore, because the buttons change the stored task. The session test feeds events
 * through a StoreKit, then compares the model's choice with what the widget shows.
 */
#include "../sessions/StoreTestKit.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "notch/AttentionModel.h"
#include "notch/Inbox.h"
#include "notch/views/AttentionBanner.h"
#include "notch/views/ResultRow.h"
#include "notch/views/SessionAttention.h"
#include "projects/ProjectStore.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {
// A task in review, last updated five minutes ago. It is in no project and no store; tests that
// need that add it themselves.
PipelineTask task(const QString& title, std::optional<BuildStep> step = std::nullopt, bool checking = false)
{
    PipelineTask made;
    made.title = title;
    made.stage = Stage::review;
    made.step = step;
    // 300 seconds back is what the rows below read as "vor 5 Minuten".
    made.updated = QDateTime::currentDateTimeUtc().addSecs(-300);
    // The comment is all that sets a task under checking apart: it belongs to the review stage and
    // is newer than the task's last update.
    if (checking)
        made.comments = QList<TaskComment>{{QDateTime::currentDateTimeUtc(), Stage::review, "Testbesucher läuft …"}};
    return made;
}

// Looks the label up by its object name, at any depth. The name has to exist, since the result is
// used without a null check.
QString label(const QWidget& widget, const char* name)
{
    return widget.findChild<QLabel*>(QLatin1String(name))->text();
}
}

class AttentionTests : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        TestEnv::freshHome();
        // The project store is shared by the process; reloading it after the home has changed
        // drops the projects of the test before.
        ProjectStore::shared().reload();
    }

    void headlineNamesTheFirstAndCountsTheRest()
    {
        // A single task gets no count. With three the headline names the first and counts the
        // others: 3 - 1 = 2.
        QCOMPARE(AttentionModel::headline({task("Footer")}), QString("Du bist dran: „Footer“ ist fertig"));
        QCOMPARE(AttentionModel::headline({task("Footer"), task("b"), task("c")}),
                 QString("Du bist dran: „Footer“ ist fertig (und 2 weitere)"));
        AttentionBanner banner({task("Footer"), task("b"), task("c")});
        QCOMPARE(label(banner, "headline"), QString("Du bist dran: „Footer“ ist fertig (und 2 weitere)"));
        // Without tasks the banner takes no room.
        QWidget host;
        // The banner needs a shown parent for this check: inside a host that is not shown,
        // isVisible() would be false whatever the banner did. The host takes ownership of layout
        // and banner.
        auto* column = new QVBoxLayout(&host);
        auto* empty = new AttentionBanner;
        column->addWidget(empty);
        host.show();
        QVERIFY(!empty->isVisible());
    }

    void linesAndLabelsOfRowAndBanner_data()
    {
        QTest::addColumn<std::optional<BuildStep>>("step");
        QTest::addColumn<bool>("checking");
        QTest::addColumn<QString>("bannerLine");
        QTest::addColumn<QString>("rowLine");
        QTest::addColumn<QString>("accept");
        // While the check runs, the row shows that instead of the task's age, and the banner says
        // so too. The accept button is the same as without it.
        QTest::newRow("single, checking") << std::optional<BuildStep>() << true
                                          << "Die automatische Prüfung läuft noch. Du kannst schon reinschauen."
                                          << "Automatische Prüfung läuft noch" << "Abnehmen";
        QTest::newRow("single") << std::optional<BuildStep>() << false
                                << "Lies die Zusammenfassung und nimm das Ergebnis ab oder lass es ändern."
                                << "vor 5 Minuten" << "Abnehmen";
        // Of the four rows this one alone has "und weiter" on its button; the polish step goes
        // back to the plain label.
        QTest::newRow("pages") << std::optional(BuildStep::pages) << false
                               << "Klick dich in der Vorschau durch alle Seiten, auch am Handy." << "vor 5 Minuten"
                               << "Abnehmen und weiter";
        QTest::newRow("polish") << std::optional(BuildStep::polish) << false
                                << "Letzter Blick. Danach kannst du online stellen." << "vor 5 Minuten" << "Abnehmen";
    }
    void linesAndLabelsOfRowAndBanner()
    {
        QFETCH(std::optional<BuildStep>, step);
        QFETCH(bool, checking);
        QFETCH(QString, bannerLine);
        QFETCH(QString, rowLine);
        QFETCH(QString, accept);
        const PipelineTask shown = task("Footer", step, checking);
        AttentionBanner banner({shown});
        QCOMPARE(label(banner, "line"), bannerLine);
        QCOMPARE(banner.findChild<QPushButton*>("accept")->text(), accept);
        // The row needs a callback for its open button. Nothing is opened here, so an empty one
        // will do.
        ResultRow row(shown, [] {});
        QCOMPARE(label(row, "line"), rowLine);
        QCOMPARE(row.findChild<QPushButton*>("accept")->text(), accept);
        // The tooltip is compared with the function that words it, so new wording there needs no
        // change here.
        QCOMPARE(row.findChild<QPushButton*>("accept")->toolTip(), Inbox::after(shown));
    }

    void rowAndBannerAcceptTheTask()
    {
        const Project project = ProjectStore::shared().addProject("shop", TestEnv::home() + "/shop", "");
        PipelineTask first = task("eins");
        // The project is added first, because the tasks refer to it by its id.
        first.projectID = project.id;
        PipelineTask second = task("zwei");
        second.projectID = project.id;
        ProjectStore::shared().addTask(first);
        ProjectStore::shared().addTask(second);
        AttentionBanner banner({first});
        banner.findChild<QPushButton*>("accept")->click();
        // The task is read from the store again by id: `first` is a copy and keeps its old stage.
        QCOMPARE(ProjectStore::shared().task(first.id)->stage, Stage::done);
        int opened = 0;
        ResultRow row(second, [&opened] { ++opened; });
        row.findChild<QPushButton*>("open")->click();
        // Open calls the callback once. The same row must still be able to accept its task
        // afterwards.
        QCOMPARE(opened, 1);
        row.findChild<QPushButton*>("accept")->click();
        QCOMPARE(ProjectStore::shared().task(second.id)->stage, Stage::done);
    }

    void sessionAttentionPrefersTheRequest_data()
    {
        QTest::addColumn<bool>("request");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("taskStage");
        QTest::addColumn<int>("expected");
        using Kind = AttentionModel::SessionChoice::Kind;
        // The first two rows differ just in the request. It outranks the question, and both
        // outrank the banner although the task is in review.
        QTest::newRow("request while waiting") << true << "waiting" << "review" << int(Kind::approval);
        QTest::newRow("question") << false << "waiting" << "review" << int(Kind::question);
        // With the session idle, the task in review gets its turn; one that is still running, or
        // none, shows nothing.
        QTest::newRow("idle, task in review") << false << "idle" << "review" << int(Kind::banner);
        QTest::newRow("working, task running") << false << "working" << "running" << int(Kind::nothing);
        QTest::newRow("no task") << false << "idle" << "" << int(Kind::nothing);
    }
    void sessionAttentionPrefersTheRequest()
    {
        QFETCH(bool, request);
        QFETCH(QString, state);
        QFETCH(QString, taskStage);
        QFETCH(int, expected);
        StoreKit kit;
        // The session has to exist before a request can belong to it, so the start event goes
        // first.
        kit.event("s1", "SessionStart");
        if (request)
            kit.event("s1", "PermissionRequest", {{"tool_name", "Bash"}});
        AgentSession* session = kit.session("s1");
        // Set after the events, so that the row's state applies whatever state they led to. The
        // text must be a valid raw value, as the result is used unchecked.
        session->state = *fromRaw<SessionState>(state);
        // An empty stage stands for a session without a task, so no project or task is stored.
        if (!taskStage.isEmpty()) {
            const Project project = ProjectStore::shared().addProject("shop", TestEnv::home() + "/shop", "");
            PipelineTask linked = task("Footer");
            linked.projectID = project.id;
            linked.stage = *fromRaw<Stage>(taskStage);
            // The session id is what ties the task to this session; the model is given just the
            // session and its store.
            linked.sessionID = "s1";
            ProjectStore::shared().addTask(linked);
        }
        QCOMPARE(int(AttentionModel::choose(*session, *kit.store).kind), expected);
        SessionAttention slot(*session, *kit.store);
        // The widget must show the very kind the model chose for the same session and store.
        QCOMPARE(int(slot.shown()), expected);
        // isHidden() reports the slot's own state, which works although the slot is never put on
        // screen.
        QCOMPARE(slot.isHidden(), expected == int(AttentionModel::SessionChoice::Kind::nothing));
    }
};

NUBRIK_TEST(AttentionTests);
#include "AttentionTests.moc"
