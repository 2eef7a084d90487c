/*
 * Starts the real app on a project store written beforehand and checks the count and rows in its
 * widget file. A task is then moved to review over the local API, and the file has to follow
 * without a restart. The helpers read the file afresh on each call, so the timed checks can poll
 * until the app has written it.
 */
#include "RunningApp.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "widget/WidgetFeed.h"
#include "core/AppHome.h"
#include "projects/ProjectStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {
QJsonObject widget()
{
    // An unreadable or unfinished file gives an empty object, so its count reads as 0 and polling
    // continues.
    return QJsonDocument::fromJson(TestEnv::readBytes(WidgetFeed::file())).object();
}

QStringList rowTitles(const QJsonObject& snapshot)
{
    QStringList titles;
    for (const QJsonValue row : snapshot.value("rows").toArray())
        titles.append(row.toObject().value("title").toString());
    return titles;
}

PipelineTask task(const Project& project, const QString& title, Stage stage, qint64 daysOld,
                  std::optional<BuildStep> step = std::nullopt)
{
    PipelineTask task;
    task.projectID = project.id;
    task.title = title;
    task.stage = stage;
    task.step = step;
    // The age is counted back from now in UTC, so the tasks keep their relative ages whenever the
    // test runs.
    task.updated = QDateTime::currentDateTimeUtc().addDays(-daysOld);
    return task;
}
}

// The tray count and the widget file follow the inbox over the project store.
class WaitingCountTests : public QObject {
    Q_OBJECT
private slots:
    void widgetCountsTheResultsOfTheStoreOnDisk()
    {
        Project project;
        project.name = QStringLiteral("shop");
        project.path = TestEnv::home() + "/shop";
        const PipelineTask ready = task(project, "Kontaktformular", Stage::ready, 1);
        const ProjectStore::Snapshot saved{
            {project},
            {task(project, "Startseite", Stage::review, 2), task(project, "Impressum", Stage::review, 4), ready,
             task(project, "Stufe 1: Struktur und Texte", Stage::review, 9, BuildStep::structure)}};
        // The store must be on disk before the app starts, since this is the state it is meant to
        // begin with.
        TestEnv::writeFile(ProjectStore::fileURL(), saved.encode());

        RunningApp app;
        QVERIFY(app.start());
        // Three tasks are in review but two count: "Startseite" (2 days) and the structure step (9
        // days). "Impressum" (4 days) is left out, as is the task still at ready.
        QTRY_COMPARE_WITH_TIMEOUT(widget().value("waiting").toInt(), 2, 10000);
        QCOMPARE(rowTitles(widget()), (QStringList{"Stufe 1: Struktur und Texte", "Startseite"}));
        QCOMPARE(widget().value("rows").toArray().first().toObject().value("project").toString(), QStringLiteral("shop"));

        // Names the task by its short id, taken from the same object that was saved.
        const QJsonObject move{{"action", "move"}, {"id", ready.shortId()}, {"stage", "review"}};
        Call call(app.port, "/api", QJsonDocument(move).toJson(QJsonDocument::Compact), AppHome::token());
        QTRY_VERIFY_WITH_TIMEOUT(call.finished(), 10000);
        // The next status tick (1 s) carries the change.
        QTRY_COMPARE_WITH_TIMEOUT(widget().value("waiting").toInt(), 3, 10000);
        // The moved task lines up behind the structure step and ahead of the older "Startseite".
        QCOMPARE(rowTitles(widget()), (QStringList{"Stufe 1: Struktur und Texte", "Kontaktformular", "Startseite"}));
    }
};

NUBRIK_TEST(WaitingCountTests);
#include "WaitingCountTests.moc"
