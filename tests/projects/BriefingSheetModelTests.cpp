/*
 * Walks a BriefingSheetModel through the questions for one project and checks the progress
 * display, the saved briefing file and the tasks in the shared ProjectStore. A sheet is built from
 * a project, setAnswer fills the question at the current index, setIndex moves on, and save,
 * saveAndStart or later ends the visit. The store is shared by all tests, so init replaces it
 * before each one. Tests that need a stored project register it before building the sheet.
 */
#include "LifecycleRig.h"
#include "ProjectTestFiles.h"
#include "TestRegistry.h"
#include "projects/BriefingSheetModel.h"

#include <QTest>

using namespace ProjectTestFiles;

namespace {
Project registered(ProjectKind kind)
{
    // The folder has to exist because saving writes BRIEFING.md into it. The kind is set
    // afterwards and stored with updateProject, so that the returned copy and the stored project
    // agree.
    const QString folder = TestEnv::home() + "/p";
    QDir().mkpath(folder);
    auto project = ProjectStore::shared().addProject("Kaffee", folder, "Mehr Kunden");
    project.kind = kind;
    ProjectStore::shared().updateProject(project);
    return project;
}

// A project whose folder is a file: nothing can be written into it.
Project unwritable()
{
    Project project;
    project.name = "Kaffee";
    project.path = TestEnv::home() + "/datei";
    project.kind = ProjectKind::website;
    // A regular file at the project path makes every write below it fail, whatever the user's
    // permissions are.
    write(project.path, "x");
    return project;
}
}

class BriefingSheetModelTests : public QObject {
    Q_OBJECT
    LifecycleRig rig;

private slots:
    void init() { rig.freshStore(); }
    void cleanupTestCase() { rig.unwire(); }

    void progressFollowsAnswersAndPosition()
    {
        auto project = registered(ProjectKind::website);
        project.audience = "Nachbarn";
        ProjectStore::shared().updateProject(project);
        BriefingSheetModel sheet(project);
        QCOMPARE(sheet.position(), "Frage 1 von 9");
        QCOMPARE(sheet.header(), "Briefing: Kaffee");
        QVERIFY(!sheet.showsOptionalTag());
        for (int i = 0; i < sheet.questions().size(); ++i) {
            const bool audience = sheet.questions().at(i).id == "zielgruppe";
            // The sheet opens on question 0, so that piece is shown. The audience comes from the
            // project and already counts as given, and the rest are open.
            const auto expected = i == 0 ? BriefingSheetModel::Piece::shown
                                : audience ? BriefingSheetModel::Piece::given
                                           : BriefingSheetModel::Piece::open;
            QCOMPARE(sheet.piece(i), expected);
        }

        // Blanks are no answer, so the piece stays shown. With real text, given takes precedence
        // over shown, even though the sheet is still on this question.
        sheet.setAnswer("   ");
        QCOMPARE(sheet.piece(0), BriefingSheetModel::Piece::shown);
        sheet.setAnswer("Kaffee");
        QCOMPARE(sheet.piece(0), BriefingSheetModel::Piece::given);

        // The index counts from 0 and the display from 1, so index 4 reads as question 5. The open
        // line stays empty before the last question.
        sheet.setIndex(4);
        QCOMPARE(sheet.position(), "Frage 5 von 9");
        QVERIFY(sheet.showsOptionalTag());
        QCOMPARE(sheet.answer(), QString());
        QVERIFY(sheet.openLine().isEmpty());
    }

    void lastQuestionListsOpenRequiredOnes()
    {
        BriefingSheetModel sheet(registered(ProjectKind::funnel));
        // An index past the end is clamped to the last question.
        sheet.setIndex(99);
        QVERIFY(sheet.isLast());
        QVERIFY(sheet.startsBuild());
        QVERIFY(!sheet.canStartBuild());
        QStringList titles;
        // The expected titles come from Briefing::missing with no answers, which yields the five
        // required questions in their order.
        for (const auto& question : Briefing::missing(ProjectKind::funnel, {}))
            titles.append(question.title);
        QCOMPARE(titles.size(), 5);
        QCOMPARE(sheet.openLine(), "Freiwillig noch offen: " + titles.join(" \u00B7 "));
    }

    void saveAndStartBuildsTheSteps()
    {
        const auto project = registered(ProjectKind::website);
        BriefingSheetModel sheet(project);
        sheet.setAnswer("Kaffee und Kuchen");
        // Index 8 is the last of nine questions. The first answer alone is enough to start the
        // build.
        sheet.setIndex(8);
        QVERIFY(sheet.canStartBuild());
        QVERIFY(sheet.saveAndStart());
        QVERIFY(QFile::exists(project.path + "/BRIEFING.md"));
        const auto tasks = ProjectStore::shared().tasks(project, std::nullopt);
        QCOMPARE(tasks.size(), 4);
        const auto first = ProjectStore::shared().stepTask(project, BuildStep::structure);
        QVERIFY(first);
        QCOMPARE(first->title, "Stufe 1: Struktur und Texte");
        QCOMPARE(first->stage, Stage::running);
        // All four steps become tasks, but only the first is started.
        QCOMPARE(rig.r.starts.size(), 1);
    }

    void softwareEndsWithPlainSave()
    {
        const auto project = registered(ProjectKind::software);
        BriefingSheetModel sheet(project);
        QCOMPARE(sheet.position(), "Frage 1 von 6");
        // Software projects have six questions and no build steps, so save leaves the task list
        // empty.
        QVERIFY(!sheet.startsBuild());
        sheet.setAnswer("Eine App");
        QVERIFY(sheet.save());
        QVERIFY(ProjectStore::shared().tasks().isEmpty());
    }

    void laterOnAnUntouchedSheetWritesNothing()
    {
        const auto project = registered(ProjectKind::website);
        BriefingSheetModel sheet(project);
        // Text typed and then cleared leaves the sheet as good as untouched, so later succeeds
        // without creating a file.
        sheet.setAnswer("tippen");
        sheet.setAnswer("");
        QVERIFY(sheet.later());
        QVERIFY(!QFile::exists(project.path + "/BRIEFING.md"));
    }

    void failedSaveKeepsTheSheetOnce()
    {
        BriefingSheetModel sheet(unwritable());
        sheet.setAnswer("Kaffee");
        // The first later fails and keeps the sheet open with an error. A failed saveAndStart
        // creates no tasks either.
        QVERIFY(!sheet.later());
        QVERIFY(sheet.error()->startsWith("Speichern hat nicht geklappt: "));
        QVERIFY(!sheet.saveAndStart());
        QVERIFY(ProjectStore::shared().tasks().isEmpty());
        // The folder is still unwritable, yet the second later returns true, so a lasting write
        // error cannot trap the user in the sheet.
        QVERIFY(sheet.later());
    }
};

NUBRIK_TEST(BriefingSheetModelTests);
#include "BriefingSheetModelTests.moc"
