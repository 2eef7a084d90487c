/*
 * Checks the editor model for a project's brief: when the goal is long enough to save, which
 * wording a project kind gets, how a missing kind is filled in, and what saving does. The model is
 * built from a Project and holds editable copies of its fields. `save` carries them to the shared
 * ProjectStore and into the project's CLAUDE.md, so tests read both back.
 */
#include "ProjectTestFiles.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "projects/BriefEditorModel.h"
#include "projects/ProjectStore.h"

#include <QTest>

using namespace ProjectTestFiles;

namespace {
// Creates the folder and adds the project to the shared store, so that a later `save` finds it
// there. No kind is given.
Project registered(const QString& folderName)
{
    const QString folder = TestEnv::home() + "/" + folderName;
    QDir().mkpath(folder);
    return ProjectStore::shared().addProject("Kaffee", folder, "Mehr Kunden gewinnen");
}
}

class BriefEditorModelTests : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The home has to change first: the store lives as long as the program, and reloading
        // makes it drop the previous test's projects and read from the new home.
        TestEnv::freshHome();
        ProjectStore::shared().reload();
    }

    void goalRule_data()
    {
        QTest::addColumn<QString>("goal");
        QTest::addColumn<bool>("tooShort");
        // Ten characters as typed, but five once the blanks at the end are gone.
        QTest::newRow("five letters and blanks") << "Hallo     " << true;
        QTest::newRow("eleven letters") << "Elfbuchstab" << false;
        // Twelve characters with the line breaks, nine without. Together with the row above, this
        // places the limit above nine and no higher than eleven.
        QTest::newRow("line breaks do not count") << "\n\nNeunZeich\n" << true;
    }
    void goalRule()
    {
        QFETCH(QString, goal);
        QFETCH(bool, tooShort);
        QCOMPARE(BriefEditorModel::goalTooShort(goal), tooShort);
        BriefEditorModel editor(registered("p"));
        editor.goal = goal;
        // The other fields come from a registered project, so the goal alone decides whether
        // saving is allowed.
        QCOMPARE(editor.canSave(), !tooShort);
    }

    void wordingFollowsTheKind()
    {
        using Field = BriefEditorModel::Field;
        QCOMPARE(BriefEditorModel::wording(Field::offer, ProjectKind::funnel).label, "Angebot und Inhalte");
        QCOMPARE(BriefEditorModel::wording(Field::offer, ProjectKind::software).label, "Wichtige Inhalte / Vorgaben");
        QCOMPARE(BriefEditorModel::wording(Field::goal, ProjectKind::other).placeholder,
                 "Was soll am Ende entstehen und wof\u00FCr?");
        QCOMPARE(BriefEditorModel::wording(Field::doneWhen, ProjectKind::software).placeholder,
                 BriefEditorModel::wording(Field::doneWhen, ProjectKind::website).placeholder);
    }

    void missingKindIsGuessed()
    {
        Project project = registered("f");
        // Written before the editor is built, because the constructor looks into the folder when
        // the project has no kind.
        write(project.path + "/FUNNEL.md", "# Funnel\n");
        const BriefEditorModel editor(project);
        QCOMPARE(editor.kind, ProjectKind::funnel);
        QCOMPARE(editor.title(), "Steckbrief: Kaffee");
    }

    void saveTrimsAndDropsEmptyValues()
    {
        Project project = registered("p");
        project.audience = "Nachbarn";
        project.offer = "Bohnen";
        ProjectStore::shared().updateProject(project);

        BriefEditorModel editor(project);
        QCOMPARE(editor.audience, "Nachbarn");
        editor.kind = ProjectKind::software;
        editor.goal = "Eine Kaffee-App bauen\n\n";
        // Blank text has to end as an unset value, not as an empty string, and so removes the
        // stored "Nachbarn".
        editor.audience = "  ";
        editor.doneWhen = " Im Laden nutzbar ";
        editor.save();

        const Project now = *ProjectStore::shared().project(project.id);
        QCOMPARE(now.goal, "Eine Kaffee-App bauen");
        QCOMPARE(now.kind, ProjectKind::software);
        QVERIFY(!now.audience);
        // The offer was not edited and must survive the save, just as the creation time below.
        QCOMPARE(now.offer, "Bohnen");
        QCOMPARE(now.doneWhen, "Im Laden nutzbar");
        QCOMPARE(now.created, project.created);
        const QString rules = QString::fromUtf8(read(project.path + "/CLAUDE.md"));
        QVERIFY(rules.contains("- Art: Software / App\n- Ziel: Eine Kaffee-App bauen\n"));
        // The brief in CLAUDE.md is rewritten along with the store, so a dropped audience must be
        // gone there too.
        QVERIFY(!rules.contains("Nachbarn"));
    }
};

NUBRIK_TEST(BriefEditorModelTests);
#include "BriefEditorModelTests.moc"
