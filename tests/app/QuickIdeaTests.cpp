/*
 * Checks how free text becomes a task: first the split into title and details alone, then filing
 * through the shared store, read back both from memory and from the JSON on disk. A fresh home and
 * a reload before each test keep one test's tasks out of the next.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "status/QuickIdea.h"
#include "projects/ProjectStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
const QString kThumb = QStringLiteral("👍🏽"); // one emoji sequence of two code points
}

class QuickIdeaTests : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        TestEnv::freshHome();
        // The store is one object for the whole program, so it is reloaded after the home has
        // changed, not before.
        ProjectStore::shared().reload();
    }

    void titleAndDetails_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("details");
        const QString eighty(80, QLatin1Char('a'));
        QTest::newRow("80 characters stay") << eighty << eighty << QString();
        // The cut title is 77 characters plus a space and the ellipsis, 79 in all; the uncut text
        // goes to the details.
        QTest::newRow("81 are cut") << eighty + "b" << QString(77, QLatin1Char('a')) + " …" << eighty + "b";
        QTest::newRow("short lines joined") << "eins\nzwei" << "eins zwei" << QString();
        const QString lines = QString(50, QLatin1Char('x')) + "\n" + QString(50, QLatin1Char('y'));
        // Joined with a space the lines make 101 characters, so the title is cut after 50 + 1 + 26
        // = 77.
        QTest::newRow("long lines keep their breaks in details")
            << lines << QString(50, QLatin1Char('x')) + " " + QString(26, QLatin1Char('y')) + " …" << lines;
        // Each thumb takes four UTF-16 units, so a limit counted in QChars would already cut the
        // row of 80.
        QTest::newRow("emoji cut whole") << kThumb.repeated(81) << kThumb.repeated(77) + " …" << kThumb.repeated(81);
        QTest::newRow("80 emoji stay") << kThumb.repeated(80) << kThumb.repeated(80) << QString();
    }

    void titleAndDetails()
    {
        QFETCH(QString, text);
        const PipelineTask task = QuickIdea::task(text, QUuid::createUuid());
        QTEST(task.title, "title");
        QTEST(task.details, "details");
    }

    void addedLastInBacklogWithoutComments()
    {
        const Project project = ProjectStore::shared().addProject("shop", TestEnv::home() + "/shop", "");
        // A task is there before the idea, so the checks on last() also prove that the idea is
        // appended.
        PipelineTask first;
        first.projectID = project.id;
        first.stage = Stage::ready;
        ProjectStore::shared().addTask(first);

        QuickIdea::add(QStringLiteral("Newsletter"), project.id);
        const PipelineTask idea = ProjectStore::shared().tasks().last();
        QCOMPARE(idea.title, QStringLiteral("Newsletter"));
        QCOMPARE(idea.stage, Stage::backlog);
        QCOMPARE(idea.projectID, project.id);
        QVERIFY(!idea.comments);

        const QJsonArray tasks = QJsonDocument::fromJson(TestEnv::readBytes(ProjectStore::fileURL())).object()["tasks"].toArray();
        QCOMPARE(tasks.size(), 2);
        QCOMPARE(tasks.last()["title"].toString(), QStringLiteral("Newsletter"));
        QVERIFY(!tasks.last().toObject().contains("comments"));
    }
};

NUBRIK_TEST(QuickIdeaTests);
#include "QuickIdeaTests.moc"
