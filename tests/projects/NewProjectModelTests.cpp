/*
 * Drives NewProjectModel without its view: a test fills in the fields of the sheet, asks for
 * derived text such as folderLine() or folderProblem(), or calls create() and looks at what came
 * out of it. The results of create() are spread over shared objects, so the tests read
 * ProjectStore, Store's favourites, DashboardSelection, the files on disk and the starts noted by
 * the rig. Since those objects outlive a single test, init() has to put them back before the next
 * one runs.
 */
#include "LifecycleRig.h"
#include "ProjectTestFiles.h"
#include "TestRegistry.h"
#include "ui/DashboardSelection.h"
#include "sessions/NewProjectModel.h"
#include "projects/ProjectRoot.h"
#include "sessions/Store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace ProjectTestFiles;

namespace {
QString projects()
{
    return TestEnv::home() + "/Projects";
}

// Sets the name before the folder, because setExisting() fills the name from the folder when it
// finds it empty. In the existing-folder mode the folder argument is the project folder itself and
// parent stays at ~/Projects; in the other mode it is the parent under which the project folder
// will be made.
NewProjectModel model(NewProjectModel::Mode mode, const QString& name, const QString& goal, const QString& folder)
{
    NewProjectModel sheet;
    sheet.mode = mode;
    sheet.name = name;
    sheet.goal = goal;
    sheet.parent = projects();
    if (mode == NewProjectModel::Mode::existingFolder)
        sheet.setExisting(folder);
    else
        sheet.parent = folder;
    return sheet;
}

// Reads the saved JSON instead of asking the store, so a test can tell a key that was left out
// from one written with an empty value. An id that is not in the file gives an empty object.
QJsonObject storedProject(const QUuid& id)
{
    const auto file = QJsonDocument::fromJson(read(ProjectStore::fileURL())).object();
    for (const auto& value : file.value("projects").toArray())
        if (QUuid::fromString(value.toObject().value("id").toString()) == id)
            return value.toObject();
    return {};
}
}

class NewProjectModelTests : public QObject {
    Q_OBJECT
    LifecycleRig rig;

private slots:
    // Qt Test runs this before each data row too. ~/Projects has to exist, as the row "existing
    // folder" picks it, and the favourites have to be emptied because several tests compare the
    // whole list.
    void init()
    {
        rig.freshStore();
        QDir().mkpath(projects());
        Store::shared().setFavorites({});
    }
    void cleanupTestCase() { rig.unwire(); }

    // The line shows the folder name made from the typed name, with the home folder shortened to
    // ~. "Kunde A!" loses its punctuation and becomes kunde-a, "!!!" has nothing left and falls
    // back to projekt, while an empty name gives an ellipsis instead of that fallback.
    void folderLineShowsTheDerivedFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("line");
        QTest::newRow("name") << "Kunde A!" << "Wird angelegt in: ~/Projects/kunde-a";
        QTest::newRow("punctuation") << "!!!" << "Wird angelegt in: ~/Projects/projekt";
        QTest::newRow("empty") << "" << "Wird angelegt in: ~/Projects/\u2026";
    }
    void folderLineShowsTheDerivedFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, line);
        QCOMPARE(model(NewProjectModel::Mode::newFolder, name, {}, projects()).folderLine(), line);
    }

    // canCreate() and folderProblem() are checked together because they can differ: a sheet may be
    // incomplete without having a folder problem to report. Mode 0 is a new folder, mode 1 an
    // existing one, and the folder column goes through model(), so it means the parent in the
    // first case and the project folder in the second.
    void anlegenNeedsNameGoalAndFolder_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("goal");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("problem");
        const QString ok = "Zehn Zchn.";
        QTest::newRow("complete") << 0 << "A" << ok << "~/Projects" << true << "";
        // Blanks and line breaks at the ends do not count towards the ten characters a goal needs.
        // This text is twelve characters long as typed, but eight once trimmed, so it is refused;
        // the next row has ten left and passes.
        QTest::newRow("nine characters and blanks") << 0 << "A" << "  Neun Zch \n" << "~/Projects" << false << "";
        QTest::newRow("ten characters and blanks") << 0 << "A" << " Zehn Zchn. \n" << "~/Projects" << true << "";
        // The goal is counted in characters as a reader sees them, not in QChars. "e" and the
        // combining accent are two QChars but one character, so this text has ten QChars and
        // counts as nine; with one more digit, the next row reaches ten.
        QTest::newRow("decomposed é counts once") << 0 << "A" << "Cafe\u0301 1234" << "~/Projects" << false << "";
        QTest::newRow("decomposed é and ten") << 0 << "A" << "Cafe\u0301 12345" << "~/Projects" << true << "";
        QTest::newRow("name of blanks and tabs") << 0 << " \t " << ok << "~/Projects" << false << "";
        QTest::newRow("empty parent") << 0 << "A" << ok << "" << false << "\u00DCbergeordneten Ordner angeben.";
        QTest::newRow("relative parent") << 0 << "A" << ok << "Projects" << false << "\u00DCbergeordneten Ordner angeben.";
        QTest::newRow("tilde parent") << 0 << "A" << ok << "~/Neu" << true << "";
        QTest::newRow("existing folder") << 1 << "A" << ok << "~/Projects" << true << "";
        // No folder picked yet disables creation without a message, whereas an empty parent in the
        // other mode is reported as a problem.
        QTest::newRow("no existing folder") << 1 << "A" << ok << "" << false << "";
        QTest::newRow("missing folder") << 1 << "A" << ok << "~/Projects/weg" << false << "Diesen Ordner gibt es nicht.";
    }
    void anlegenNeedsNameGoalAndFolder()
    {
        QFETCH(int, mode);
        QFETCH(QString, name);
        QFETCH(QString, goal);
        QFETCH(QString, folder);
        QFETCH(bool, enabled);
        QFETCH(QString, problem);
        const auto sheet = model(NewProjectModel::Mode(mode), name, goal, folder);
        QCOMPARE(sheet.canCreate(), enabled);
        QCOMPARE(sheet.folderProblem().value_or(QString()), problem);
    }

    // The presets are static and are used up by the constructor: the first model takes them over,
    // and the second is back at website, new folder and the root from ProjectRoot. If they stayed
    // set, a later sheet would open with the choices meant for an earlier one.
    void presetsApplyOnce()
    {
        NewProjectModel::preset = ProjectKind::funnel;
        NewProjectModel::presetExisting = true;
        const NewProjectModel first;
        QCOMPARE(first.kind, ProjectKind::funnel);
        QCOMPARE(first.mode, NewProjectModel::Mode::existingFolder);
        const NewProjectModel second;
        QCOMPARE(second.kind, ProjectKind::website);
        QCOMPARE(second.mode, NewProjectModel::Mode::newFolder);
        QCOMPARE(second.parent, ProjectRoot::path());
    }

    // Picking a folder suggests its last path part as the name, but a name the user has typed must
    // survive picking another folder.
    void pickedFolderFillsOnlyAnEmptyName()
    {
        NewProjectModel sheet;
        sheet.setExisting(projects() + "/Kunde A");
        QCOMPARE(sheet.name, "Kunde A");
        sheet.name = "Eigener";
        sheet.setExisting(projects() + "/Kunde B");
        QCOMPARE(sheet.name, "Eigener");
    }

    // Creating over a folder that is already registered updates that project instead of adding a
    // second one. Its id, name and agent stay, here "Alt" and Agent::codex, while goal and kind
    // come from the sheet, and audience and offer are removed because the sheet leaves them empty.
    void takingOverARegisteredFolderKeepsItsIdentity()
    {
        const QString folder = projects() + "/alt";
        QDir().mkpath(folder);
        write(folder + "/CLAUDE.md", "# Eigene Regeln\n");
        Project old = ProjectStore::shared().addProject("Alt", folder, "Altes Ziel");
        old.audience = "Alle";
        old.offer = "Alles";
        old.agent = Agent::codex;
        ProjectStore::shared().updateProject(old);
        Store::shared().setFavorites({"/elsewhere"});

        auto sheet = model(NewProjectModel::Mode::existingFolder, "Neu", "Ein neues Ziel hier", folder);
        sheet.kind = ProjectKind::software;
        sheet.agent = standardAgent();
        sheet.kickoff = false;
        QVERIFY(sheet.create());
        // The second call must change nothing further: the checks below still find one project and
        // the folder once among the favourites.
        QVERIFY(sheet.create());

        const Project now = *ProjectStore::shared().project(old.id);
        QCOMPARE(now.name, "Alt");
        QCOMPARE(now.goal, "Ein neues Ziel hier");
        QCOMPARE(now.kind, ProjectKind::software);
        QCOMPARE(now.agent, Agent::codex);
        QCOMPARE(ProjectStore::shared().projects().size(), 1);
        const QJsonObject stored = storedProject(old.id);
        // This check has to come first, since storedProject() returns an empty object for a
        // missing project and the three checks after it would then pass without proving anything.
        QVERIFY(!stored.isEmpty());
        QVERIFY(!stored.contains("audience"));
        QVERIFY(!stored.contains("offer"));
        QVERIFY(!stored.contains("doneWhen"));
        const QString rules = QString::fromUtf8(read(folder + "/CLAUDE.md"));
        // The user's own rules stay at the top of CLAUDE.md, and the new goal is added to them.
        QVERIFY(rules.startsWith("# Eigene Regeln\n"));
        QVERIFY(rules.contains("Ein neues Ziel hier"));
        // The folder goes in front of the favourites that were there before.
        QCOMPARE(Store::shared().favorites(), QStringList({folder, "/elsewhere"}));
        QCOMPARE(DashboardSelection::shared().item(), SidebarItem::project(old.id));
    }

    // The name is left empty on purpose: model() lets setExisting() fill in "leer", which then
    // appears as the heading of the new CLAUDE.md.
    void takingOverWritesStarterRulesWhenMissing()
    {
        const QString folder = projects() + "/leer";
        QDir().mkpath(folder);
        auto sheet = model(NewProjectModel::Mode::existingFolder, {}, "Ein neues Ziel hier", folder);
        sheet.kickoff = false;
        QVERIFY(sheet.create());
        const QString rules = QString::fromUtf8(read(folder + "/CLAUDE.md"));
        QVERIFY(rules.startsWith("# leer\n"));
        QVERIFY(rules.contains("## Arbeitsweise"));
        QVERIFY(rules.contains("- Ziel: Ein neues Ziel hier"));
    }

    // With kickoff left at its default, a software project goes straight to an agent run and asks
    // for no briefing. The start noted by the rig carries the folder, the run's name and the
    // prompt.
    void softwareStartsTheProjektstartRun()
    {
        auto sheet = model(NewProjectModel::Mode::newFolder, "Demo", "Eine App f\u00FCr X bauen", "~/Projects");
        sheet.kind = ProjectKind::software;
        sheet.gitInit = false;
        QVERIFY(sheet.create());
        QCOMPARE(rig.r.starts.size(), 1);
        const auto& start = rig.r.starts.first();
        QCOMPARE(start.folder, projects() + "/demo");
        QCOMPARE(start.options.name, "Projektstart");
        QVERIFY(start.options.allowNubrik);
        const QString prompt = start.options.prompt.value_or(QString());
        // Comparing the start as one block also proves that empty fields leave no line behind:
        // after Art and Ziel the instructions follow at once.
        QVERIFY2(prompt.startsWith("Projektstart f\u00FCr Demo.\n\n## Steckbrief\n- Art: Software / App\n"
                                   "- Ziel: Eine App f\u00FCr X bauen\n\nLies dich in den Ordner ein"),
                 qPrintable(prompt));
        QVERIFY(prompt.contains("als 4\u201312 Aufgaben mit `nubrik2 add \"Titel\" \"Beschreibung\"`"));
        QVERIFY(prompt.endsWith("Zeig am Ende `nubrik2 tasks`."));
        QVERIFY(!DashboardSelection::shared().briefingFor());
        QCOMPARE(Store::shared().favorites(), QStringList{projects() + "/demo"});
    }

    // The counterpart for a website with nothing but a goal: create() asks for the briefing of the
    // new project and starts no run. An audience made of blanks counts as not given, both for
    // goalOnly() and in the stored project.
    void webKindAsksForTheBriefing()
    {
        auto sheet = model(NewProjectModel::Mode::newFolder, "Shop", "Ein Laden im Netz", projects());
        sheet.gitInit = false;
        sheet.audience = "  \n";
        QVERIFY(sheet.goalOnly());
        QVERIFY(sheet.create());
        const auto project = ProjectStore::shared().projectForPath(projects() + "/shop");
        QVERIFY(project);
        QCOMPARE(DashboardSelection::shared().briefingFor(), project->id);
        QVERIFY(!project->audience);
        QVERIFY(rig.r.starts.isEmpty());
        QVERIFY(rig.r.windows.isEmpty());
    }

    // The first commit comes after every file of the creation, the Steckbrief block included.
    void aNewRepositoryStartsWithoutAChange_data()
    {
        QTest::addColumn<ProjectKind>("kind");
        QTest::addColumn<QString>("audience");
        QTest::newRow("website, briefing next") << ProjectKind::website << "";
        QTest::newRow("software with an audience") << ProjectKind::software << "Entwickler";
    }
    void aNewRepositoryStartsWithoutAChange()
    {
        QFETCH(ProjectKind, kind);
        QFETCH(QString, audience);
        // The identity has to be set before create(), because git makes no commit without one.
        gitIdentity(true);
        auto sheet = model(NewProjectModel::Mode::newFolder, "Neu", "Ein neues Ziel", projects());
        sheet.kind = kind;
        sheet.audience = audience;
        // Kickoff stays off for software, so that no agent run is started in the new repository.
        sheet.kickoff = kind == ProjectKind::website;
        QVERIFY(sheet.create());
        const auto project = ProjectStore::shared().projectForPath(projects() + "/neu");
        QVERIFY(project);

        // The store reads the git state in the background, so the test waits until there is an
        // entry before it looks at the number of changes.
        QTRY_VERIFY_WITH_TIMEOUT(ProjectStore::shared().git().contains(project->id), 30000);
        QCOMPARE(ProjectStore::shared().git().value(project->id).changed, 0);
        QCOMPARE(TestGit::output(project->path, {"status", "--porcelain"}), "");
        // Reads CLAUDE.md out of the commit, not from the folder, which shows that the goal was
        // already in the file when it was committed.
        QVERIFY(TestGit::output(project->path, {"show", "HEAD:CLAUDE.md"}).contains("- Ziel: Ein neues Ziel"));
    }

    void failedCreationKeepsTheSheet()
    {
        // A plain file as the parent makes it impossible to create a folder below it. The failure
        // has to leave a message in the sheet and neither a project nor a favourite behind.
        write(projects() + "/datei", "x");
        auto sheet = model(NewProjectModel::Mode::newFolder, "Demo", "Eine App f\u00FCr X bauen", projects() + "/datei");
        QVERIFY(!sheet.create());
        QVERIFY(sheet.error && !sheet.error->isEmpty());
        QVERIFY(Store::shared().favorites().isEmpty());
        QVERIFY(ProjectStore::shared().projects().isEmpty());
    }

    // The default website kind promises a briefing and the build in four steps, without naming an
    // agent. For another kind the label names the chosen agent, so it has to follow both fields.
    void kickoffLabelNamesTheAgent()
    {
        NewProjectModel sheet;
        QCOMPARE(sheet.kickoffLabel(), "Danach kurzes Briefing und in 4 Stufen bauen (empfohlen)");
        sheet.kind = ProjectKind::other;
        sheet.agent = Agent::codex;
        QCOMPARE(sheet.kickoffLabel(), "Danach Codex starten und einen Plan erstellen lassen (Projektstart)");
        QVERIFY(!sheet.goalOnly());
    }
};

NUBRIK_TEST(NewProjectModelTests);
#include "NewProjectModelTests.moc"
