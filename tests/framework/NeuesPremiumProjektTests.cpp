/*
 * Tests the model that turns a premium template into a project folder. From a name, a parent
 * folder and a few texts, create() writes BRIEF.md, VORLAGE.md and the agent files, registers the
 * project, and on request makes a first commit and starts a planning run. The run is caught by a
 * hook that only records its options, while git really runs in the test's home. The tests also
 * repeat create() on the same folder, where nothing may be doubled or replaced unasked.
 */
#include "FakeAgents.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/AgentRun.h"
#include "ui/DashboardSelection.h"
#include "framework/NeuesPremiumProjektModel.h"
#include "projects/ProjectStore.h"
#include "sessions/Store.h"

#include <QDir>
#include <QProcess>
#include <QTest>

namespace {
constexpr int kWaitMs = 20000;
// The section create() has to leave in CLAUDE.md, compared to the letter. The retry test also
// writes it into the file in advance, so a change of wording has to be made here as well.
const QString kBauplan = "## Bauplan\nDieses Projekt folgt dem Bauplan in VORLAGE.md („Yoga-Studio“). Angebot, Zielgruppe und "
                         "Marke stehen in BRIEF.md.\nNichts erfinden: Was in BRIEF.md fehlt, kommt als Frage in FRAGEN.md.\n";

// The empty braces leave the template's optional fields unset. The title doubles as the model's
// first name, and the last text is what VORLAGE.md must contain.
PremiumStore::Vorlage yoga()
{
    return {"yoga", "Yoga-Studio", "website", "Yoga", {}, {}, "Kurse", "# Yoga\n## Seitenplan\n| Start |\n"};
}

// Gives the commit subjects, one per line, with the final line feed trimmed. A single commit is
// thus a text without any line feed, which the test below counts on.
QString gitLog(const QString& folder)
{
    QProcess git;
    git.setWorkingDirectory(folder);
    git.start("git", {"log", "--format=%s"});
    git.waitForFinished(kWaitMs);
    return QString::fromUtf8(git.readAllStandardOutput()).trimmed();
}
}

class NeuesPremiumProjektTests : public QObject {
    Q_OBJECT
    FakeLoginShell shell;
    // Filled by the hook set in init(): one entry for each run the model asks for.
    QList<AgentRun::Options> started;

private slots:
    void init()
    {
        started.clear();
        shell.usePath({shell.folderWith({"claude", "codex"}), "/usr/bin", "/bin"});
        AgentRun::upcalls() = {};
        // Takes the place of the real background start: it notes the options and answers true, so
        // the model sees a successful start.
        AgentRun::upcalls().startInBackground = [this](Agent, const QString&, const AgentRun::Options& options) {
            started.append(options);
            return true;
        };
        // A commit needs a name and an address for its author, and the test's home has no git
        // settings of its own.
        TestEnv::writeFile(TestEnv::home() + "/.gitconfig", "[user]\n\tname = Test\n\temail = test@example.org\n");
    }
    // The hook is process-wide and captures this object, so it must not stay behind for other test
    // classes.
    void cleanup() { AgentRun::upcalls() = {}; }

    void namesAndTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("enabled");
        // The & is dropped and the blanks on both sides of it become hyphens, hence the two in a
        // row. Lower case is applied, and the é stays.
        QTest::newRow("ampersand dropped, blanks to hyphens") << "Mein Café & Shop" << "mein-café--shop" << true;
        // When no character is left, the folder falls back to "projekt", and the project can still
        // be created.
        QTest::newRow("punctuation only") << "!!!" << "projekt" << true;
        // The two blanks become hyphens and the tab is dropped, so the folder name is not empty.
        // Creating is blocked all the same, because the name itself is blank.
        QTest::newRow("blanks only") << "  \t" << "--" << false;
        QTest::newRow("leading blank") << " Shop" << "-shop" << true;
    }
    void namesAndTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QFETCH(bool, enabled);
        NeuesPremiumProjektModel model(yoga());
        QCOMPARE(model.name, "Yoga-Studio");
        model.name = name;
        model.parent = TestEnv::home() + "/Projekte";
        QCOMPARE(model.folderName(), folder);
        QCOMPARE(model.canCreate(), enabled);
        QCOMPARE(model.previewLine(), "Wird angelegt in: ~/Projekte/" + folder);
    }

    void briefWritesTypedTextsOrPlaceholders()
    {
        NeuesPremiumProjektModel model(yoga());
        // A single blank counts as typed and is written as it is. Only the untouched field gets
        // the note about the open question.
        model.angebot = " ";
        model.marke = "Ruhig\nklar";
        QCOMPARE(model.brief(), "# Briefing\n\n## Mein Angebot\n \n\n## Meine Zielgruppe\n"
                                "(noch offen, als Frage in FRAGEN.md sammeln)\n\n"
                                "## Meine Marke und Positionierung\nRuhig\nklar");
    }

    void createMakesTheProjectCommitsAndStartsThePlan()
    {
        NeuesPremiumProjektModel model(yoga());
        model.name = "Mein Café & Shop";
        // No part of this parent exists yet, so create() has to make the whole path.
        model.parent = TestEnv::home() + "/gibt/es/nicht";
        QCOMPARE(model.create(), NeuesPremiumProjektModel::Outcome::created);

        const QString folder = TestEnv::home() + "/gibt/es/nicht/mein-café--shop";
        // The open note differs: the offer and the target group point to FRAGEN.md, while the
        // brand only says "(noch offen)".
        QCOMPARE(TestEnv::readText(folder + "/BRIEF.md"),
                 "# Briefing\n\n## Mein Angebot\n(noch offen, als Frage in FRAGEN.md sammeln)\n\n## Meine Zielgruppe\n"
                 "(noch offen, als Frage in FRAGEN.md sammeln)\n\n## Meine Marke und Positionierung\n(noch offen)");
        QCOMPARE(TestEnv::readText(folder + "/VORLAGE.md"), yoga().md);
        const QString claude = TestEnv::readText(folder + "/CLAUDE.md");
        QVERIFY(claude.startsWith("# Mein Café & Shop\n"));
        // The section has to follow directly on the generated text and be the end of the file.
        QVERIFY(claude.endsWith("`nubrik2 add` an.\n" + kBauplan));
        QVERIFY(claude.contains("<!-- nubrik:steckbrief -->"));
        QVERIFY(TestEnv::readText(folder + "/AGENTS.md").contains(ProjectStore::agentsMarkStart));

        const auto project = ProjectStore::shared().projectForPath(folder);
        QVERIFY(project);
        QCOMPARE(project->name, "Mein Café & Shop");
        QCOMPARE(project->goal, "Yoga-Studio nach Bauplan (VORLAGE.md) für mein Angebot umsetzen");
        // The new folder also has to be the first favourite and the selected item of the
        // dashboard.
        QCOMPARE(Store::shared().favorites().value(0), folder);
        QVERIFY(DashboardSelection::shared().item() == SidebarItem::project(project->id));

        // The plan starts once the first commit is made.
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, kWaitMs);
        QCOMPARE(gitLog(folder), "Projekt angelegt");
        QCOMPARE(started[0].name, std::optional<QString>("Vorlage"));
        QCOMPARE(started[0].extraClaudeTools, QStringList({"Write", "Edit", "Read"}));
        QVERIFY(started[0].allowNubrik);
        QVERIFY(started[0].prompt->endsWith("\n3. Lege die Umsetzung als einzelne, prüfbare Aufgaben in sinnvoller "
                                            "Reihenfolge an, jede mit `nubrik2 add \"Titel\" \"Beschreibung mit "
                                            "Akzeptanzkriterien\"`. Zeige am Ende `nubrik2 tasks`.\nÄndere noch keinen Code."));

        // Again on the same folder: the user is asked first; the project is not registered twice.
        const qsizetype registered = ProjectStore::shared().projects().size();
        QStringList asked;
        // Answering no must leave the files alone: the offer set to "Kurs" below may not reach
        // BRIEF.md, which still holds its open note.
        model.confirmReplace = [&asked](const QString& question) {
            asked << question;
            return false;
        };
        model.angebot = "Kurs";
        QCOMPARE(model.create(), NeuesPremiumProjektModel::Outcome::cancelled);
        QCOMPARE(asked, QStringList{"In „~/gibt/es/nicht/mein-café--shop“ liegen schon BRIEF.md oder VORLAGE.md. Ersetzen?"});
        QVERIFY(TestEnv::readText(folder + "/BRIEF.md").contains("(noch offen, als Frage"));
        model.confirmReplace = [](const QString&) { return true; };
        // Commit and run are switched off for the repeat, so the log and the recorded starts have
        // to stay at one each after it succeeds.
        model.gitInit = false;
        model.start = false;
        QCOMPARE(model.create(), NeuesPremiumProjektModel::Outcome::created);
        QVERIFY(TestEnv::readText(folder + "/BRIEF.md").contains("## Mein Angebot\nKurs\n"));
        // Once the files may be replaced, BRIEF.md is rewritten, but the section in CLAUDE.md, the
        // registration and the favourite must each still exist just once.
        QCOMPARE(TestEnv::readText(folder + "/CLAUDE.md").count("## Bauplan"), 1);
        QCOMPARE(ProjectStore::shared().projects().size(), registered);
        QCOMPARE(Store::shared().favorites().count(folder), 1);
        QCOMPARE(gitLog(folder).count('\n'), 0);
        QCOMPARE(started.size(), 1);
    }

    void aFailedWriteLeavesTheSheetOpenAndARetryAppendsOnce()
    {
        NeuesPremiumProjektModel model(yoga());
        model.name = "Zweiter Versuch";
        model.parent = TestEnv::home() + "/p";
        model.gitInit = false;
        model.start = false;
        const QString folder = model.folder();
        // A folder sits where the file VORLAGE.md belongs, so writing it fails. Because the path
        // exists, create() would ask first, hence the yes below.
        QVERIFY(QDir().mkpath(folder + "/VORLAGE.md"));
        model.confirmReplace = [](const QString&) { return true; };
        QCOMPARE(model.create(), NeuesPremiumProjektModel::Outcome::failed);
        QVERIFY(model.error().has_value());
        // BRIEF.md is written before the failing file, so a failed attempt leaves it behind, and a
        // retry has to cope with that.
        QVERIFY(TestEnv::readText(folder + "/BRIEF.md").startsWith("# Briefing"));

        QVERIFY(QDir(folder + "/VORLAGE.md").removeRecursively());
        // Plays an earlier attempt that got as far as CLAUDE.md: the section is already there
        // under the user's own heading. The retry may neither append it again nor touch that
        // heading.
        TestEnv::writeFile(folder + "/CLAUDE.md", "# Eigenes\n\n" + kBauplan.toUtf8());
        QCOMPARE(model.create(), NeuesPremiumProjektModel::Outcome::created);
        // A success clears the error of the attempt before it.
        QCOMPARE(model.error(), std::nullopt);
        QCOMPARE(TestEnv::readText(folder + "/CLAUDE.md").count("## Bauplan"), 1);
        QVERIFY(TestEnv::readText(folder + "/CLAUDE.md").startsWith("# Eigenes\n"));
        QVERIFY(!QFileInfo::exists(folder + "/.git"));
    }
};

NUBRIK_TEST(NeuesPremiumProjektTests);
#include "NeuesPremiumProjektTests.moc"
