/*
 * Checks the texts, counts and decisions behind a project page without building a widget. The
 * functions in M either derive a value from a project, a git state or the store, or write a choice
 * back through the store. Data tables cover the pure cases with hand-built GitInfo values, while
 * one test reads a real repository and another starts a planning run with a fake claude. Tests
 * that change a project look it up again afterwards, because the copy they hold does not follow
 * the store.
 */
#include "FakeAgents.h"
#include "BoardTestKit.h"
#include "TestGit.h"
#include "TestRegistry.h"
#include "runs/BackgroundRuns.h"
#include "board/ProjectPageModel.h"
#include "core/Defaults.h"
#include "projects/AgentContext.h"
#include "agents/AgentSession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <algorithm>
#include <QTest>
#include <memory>
#include <vector>

using namespace BoardTestKit;
namespace M = ProjectPageModel;

// Lets these types serve as columns of the data tables, for addColumn as well as QFETCH.
Q_DECLARE_METATYPE(std::optional<GitInfo>)
Q_DECLARE_METATYPE(QList<M::Figure>)
Q_DECLARE_METATYPE(SessionState)
Q_DECLARE_METATYPE(std::optional<ProjectKind>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// A repository that could be read, on branch main. An empty lastCommit stands for a repository
// without a commit.
std::optional<GitInfo> gitState(int changed, int ahead, const QString& lastCommit)
{
    return GitInfo{QStringLiteral("main"), changed, ahead, lastCommit, {}, {}};
}

// The same without changes or unpushed commits, but with the two reasons set: why no commit can be
// made yet, and why the status could not be read.
std::optional<GitInfo> gitNoting(const QString& lastCommit, const QString& whyNoCommit, const QString& whyUnreadable)
{
    return GitInfo{QStringLiteral("main"), 0, 0, lastCommit, whyNoCommit, whyUnreadable};
}

// The counts follow the git figures, and their values 1 and 4 match the numbers
// gitFiguresReadAsTold passes to M::figures.
QList<M::Figure> withCounts(QList<M::Figure> figures)
{
    figures.append(M::Figure{"Aktive Sitzungen", "1"});
    figures.append(M::Figure{"Offene Aufgaben", "4"});
    return figures;
}

// Dereferences without a check, so the id must belong to a stored project.
Project storedProject(const QUuid& id)
{
    return *ProjectStore::shared().project(id);
}

// The project as projects.json holds it.
QJsonObject savedProject(const QUuid& id)
{
    // Reads the file afresh on each call. Tests call this right after a change and without
    // waiting, so the store has to have written by then. Ids are compared as QUuid, which makes
    // their letter case and braces irrelevant.
    const QJsonDocument file = QJsonDocument::fromJson(TestEnv::readBytes(ProjectStore::fileURL()));
    for (const QJsonValue& project : file.object().value("projects").toArray())
        if (QUuid::fromString(project.toObject().value("id").toString()) == id)
            return project.toObject();
    return {};
}
}

class ProjectPageModelTests : public QObject {
    Q_OBJECT
    std::vector<std::unique_ptr<AgentSession>> sessions;

    // Returns plain pointers, while the sessions vector owns the objects. They live on the heap,
    // so a growing vector does not move them, and they last until init clears it for the next
    // test.
    QList<AgentSession*> session(const QString& cwd, SessionState state)
    {
        sessions.push_back(std::make_unique<AgentSession>(QUuid::createUuid().toString(), cwd, Agent::claude));
        sessions.back()->state = state;
        return {sessions.back().get()};
    }

private slots:
    void init()
    {
        freshStore();
        sessions.clear();
    }

    // The change count shows up in the figures and the unpushed count in the branch line. Zero
    // leaves its part out: gitState(0, 0, "") has no "Seitdem geändert" and a bare "Branch main",
    // while gitState(2, 3, …) gives "2 Dateien" and "3 nicht hochgeladen".
    void gitFiguresReadAsTold_data()
    {
        QTest::addColumn<std::optional<GitInfo>>("git");
        QTest::addColumn<QList<M::Figure>>("figures");
        QTest::addColumn<std::optional<QString>>("branch");
        QTest::newRow("no repository read") << std::optional<GitInfo>() << withCounts({}) << std::optional<QString>();
        QTest::newRow("nothing changed, never saved")
            << gitState(0, 0, "") << withCounts({{"Zuletzt gesichert", "noch nie"}}) << std::optional<QString>("Branch main");
        QTest::newRow("one file")
            << gitState(1, 0, "Start · vor 2 Minuten")
            << withCounts({{"Zuletzt gesichert", "Start · vor 2 Minuten"}, {"Seitdem geändert", "1 Datei"}})
            << std::optional<QString>("Branch main");
        QTest::newRow("two files, three unpushed")
            << gitState(2, 3, "Start · vor 2 Minuten")
            << withCounts({{"Zuletzt gesichert", "Start · vor 2 Minuten"}, {"Seitdem geändert", "2 Dateien"}})
            << std::optional<QString>("Branch main, 3 nicht hochgeladen");
        // The GitInfo still carries the branch main, yet a reason for not reading hides the branch
        // line and the git figures alike.
        QTest::newRow("unreadable") << gitNoting("", "", "„.gitignore“ ist keine gewöhnliche Datei.") << withCounts({})
                                    << std::optional<QString>();
    }
    void gitFiguresReadAsTold()
    {
        QFETCH(std::optional<GitInfo>, git);
        QFETCH(QList<M::Figure>, figures);
        QFETCH(std::optional<QString>, branch);
        // One active session and four open tasks, passed as plain numbers, so no store is
        // involved.
        QCOMPARE(M::figures(git, 1, 4), figures);
        QCOMPARE(M::branchLine(git), branch);
    }

    // The line under the figures: why git was not read, else what stands before the first commit.
    void gitNoteAndFirstCommit_data()
    {
        // A reading error comes first and rules out a commit. Otherwise an empty lastCommit offers
        // the first commit, with the reason against it as the note if there is one and the general
        // how-to if not. Once there is a commit, both the note and the offer are gone.
        QTest::addColumn<std::optional<GitInfo>>("git");
        QTest::addColumn<std::optional<QString>>("note");
        QTest::addColumn<bool>("offered");
        const QString pipe = "„.gitignore“ ist keine gewöhnliche Datei, sondern eine benannte Pipe.";
        QTest::newRow("no read") << std::optional<GitInfo>() << std::optional<QString>() << false;
        QTest::newRow("unreadable") << gitNoting("", "", pipe) << std::optional("Git-Status nicht lesbar: " + pipe) << false;
        QTest::newRow("no identity") << gitNoting("", "Git kennt noch keinen Namen", "")
                                     << std::optional<QString>("Git kennt noch keinen Namen") << true;
        QTest::newRow("identity known") << gitNoting("", "", "") << std::optional(M::kFirstCommitHow) << true;
        QTest::newRow("committed") << gitNoting("Start · vor 2 Minuten", "", "") << std::optional<QString>() << false;
    }
    void gitNoteAndFirstCommit()
    {
        QFETCH(std::optional<GitInfo>, git);
        QFETCH(std::optional<QString>, note);
        QFETCH(bool, offered);
        QCOMPARE(M::gitNote(git), note);
        QCOMPARE(M::offersFirstCommit(git), offered);
    }

    void aRealRepositoryShowsItsLastCommit()
    {
        const QString repo = TestEnv::home() + "/repo";
        // Written before git runs, so the folder exists and the commit has something to hold.
        TestEnv::writeFile(repo + "/index.html", "<h1>Hallo</h1>\n");
        TestGit::run(repo, {"init", "-q", "-b", "main"});
        TestGit::run(repo, {"add", "-A"});
        TestGit::run(repo, {"commit", "-qm", "Erster Stand"});
        const Project project = ProjectStore::shared().addProject("repo", repo, "");
        ProjectStore::shared().refreshGit(project);
        // refreshGit returns before git has answered; until then M::git yields no value. The long
        // limit leaves room for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(M::git(ProjectStore::shared(), project).has_value(), 30000);

        const QList<M::Figure> figures = M::figures(ProjectStore::shared(), project, {});
        QCOMPARE(figures.first().title, "Zuletzt gesichert");
        // "Erster Stand · " is 15 characters long, so a size above 15 proves that the age follows
        // the separator.
        QVERIFY2(figures.first().value.startsWith("Erster Stand · ") && figures.first().value.size() > 15,
                 qPrintable(figures.first().value));
        // Nothing changed since the commit, so the session count comes directly after the last
        // commit, with no "Seitdem geändert" between them.
        QCOMPARE(figures.at(1).title, "Aktive Sitzungen");
        QCOMPARE(M::branchLine(M::git(ProjectStore::shared(), project)), std::optional<QString>("Branch main"));
    }

    // Working, idle and waiting sessions count, ended ones do not. A folder belongs to the
    // innermost registered project around it, so shop/blog/posts counts for blog and not for shop.
    // Paths are compared by whole folder names: shop-alt starts with the same letters but is no
    // part of shop.
    void activeSessionsBelongToTheDeepestProject_data()
    {
        QTest::addColumn<QString>("cwd");
        QTest::addColumn<SessionState>("state");
        QTest::addColumn<int>("counted");
        QTest::newRow("the folder") << "shop" << SessionState::working << 1;
        QTest::newRow("a sub-folder") << "shop/src/pages" << SessionState::idle << 1;
        QTest::newRow("waiting") << "shop" << SessionState::waiting << 1;
        QTest::newRow("a registered project inside") << "shop/blog/posts" << SessionState::working << 0;
        QTest::newRow("ended") << "shop" << SessionState::ended << 0;
        QTest::newRow("a folder that only starts alike") << "shop-alt" << SessionState::working << 0;
    }
    void activeSessionsBelongToTheDeepestProject()
    {
        QFETCH(QString, cwd);
        QFETCH(SessionState, state);
        QFETCH(int, counted);
        const Project shop = addProject("shop");
        // Added directly through the store because the kit's helper puts projects side by side in
        // the home folder, and this one has to lie inside shop.
        ProjectStore::shared().addProject("blog", TestEnv::home() + "/shop/blog", "");
        QCOMPARE(M::activeSessions(ProjectStore::shared(), shop, session(TestEnv::home() + "/" + cwd, state)), counted);
    }

    void openTasksLeaveOutDoneAndOtherProjects()
    {
        const Project shop = addProject("shop");
        const Project blog = addProject("blog");
        // One task for each of the five stages; without the done one, four remain. The task in
        // blog must not raise that number.
        for (const Stage stage : allCases<Stage>())
            addTask(shop, "Aufgabe", stage);
        addTask(blog, "Fremd", Stage::ready);
        QCOMPARE(M::openTasks(ProjectStore::shared(), shop), 4);
    }

    void trustWithoutALevelIsNormalAndAChoiceIsStored()
    {
        const Project shop = addProject("shop");
        // The new project has no trust level stored, and the label treats that as Normal.
        QCOMPARE(M::trustLabel(shop), "Vertrauen: Normal");
        QCOMPARE(M::trustHelp(shop), "Dateien im Projekt und übliche Befehle (bauen, npm, git, Vorschau) ohne "
                                     "Rückfrage, alles andere mit Freigabe.");
        const QList<M::TrustItem> items = M::trustItems(shop);
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0].text, "Vorsichtig – Jede Änderung und jeder Befehl wird in der Notch bestätigt.");
        // section takes the part before the first dash, which is the name of the level without its
        // explanation.
        QCOMPARE(items[2].text.section(" – ", 0, 0), "Freie Fahrt");
        // With no level stored, the middle entry is the checked one, so the menu agrees with the
        // label.
        QCOMPARE((QList<bool>{items[0].checked, items[1].checked, items[2].checked}), (QList<bool>{false, true, false}));

        M::chooseTrust(ProjectStore::shared(), shop, TrustLevel::careful);
        // shop still holds the old value, so the project is fetched again. The file keeps the
        // level by name, as the next check shows.
        QCOMPARE(storedProject(shop.id).trust, std::optional(TrustLevel::careful));
        QCOMPARE(savedProject(shop.id).value("trust").toString(), "careful");
        QCOMPARE(M::trustLabel(storedProject(shop.id)), "Vertrauen: Vorsichtig");
    }

    void autopilotSwitchesBetweenAbsentAndTrue()
    {
        Project shop = addProject("shop");
        shop.autopilot = true;
        ProjectStore::shared().updateProject(shop);
        QCOMPARE(M::autopilotLabel(shop), "Autopilot an");

        // Each toggle gets the project as it is stored at that moment, since the local copy still
        // says true.
        M::toggleAutopilot(ProjectStore::shared(), storedProject(shop.id));
        // Switching off clears the value instead of storing false, and the key disappears from the
        // file as well.
        QCOMPARE(storedProject(shop.id).autopilot, std::optional<bool>());
        QVERIFY(!savedProject(shop.id).contains("autopilot"));
        QCOMPARE(M::autopilotLabel(storedProject(shop.id)), "Autopilot aus");

        M::toggleAutopilot(ProjectStore::shared(), storedProject(shop.id));
        QCOMPARE(storedProject(shop.id).autopilot, std::optional(true));
    }

    // A kind that is set decides alone: software stays non-web even with a FUNNEL.md in the
    // folder. Without a kind the files are consulted, where FUNNEL.md speaks for a web project and
    // Cargo.toml does not.
    void webProjectsByKindOrGuess_data()
    {
        QTest::addColumn<std::optional<ProjectKind>>("kind");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<bool>("web");
        QTest::newRow("software") << std::optional(ProjectKind::software) << "FUNNEL.md" << false;
        QTest::newRow("other") << std::optional(ProjectKind::other) << "" << false;
        QTest::newRow("website") << std::optional(ProjectKind::website) << "" << true;
        QTest::newRow("no kind, FUNNEL.md") << std::optional<ProjectKind>() << "FUNNEL.md" << true;
        QTest::newRow("no kind, Cargo.toml") << std::optional<ProjectKind>() << "Cargo.toml" << false;
    }
    void webProjectsByKindOrGuess()
    {
        QFETCH(std::optional<ProjectKind>, kind);
        QFETCH(QString, marker);
        QFETCH(bool, web);
        Project project = addProject("shop");
        // The kind is set on the local copy and not stored; isWeb judges the project it is given.
        project.kind = kind;
        if (!marker.isEmpty())
            TestEnv::writeFile(project.path + "/" + marker, "x\n");
        QCOMPARE(M::isWeb(project), web);
    }

    // Blanks and tabs count as nothing, but a line break counts as text, so two line breaks alone
    // enable planning. The page's plan sheet keeps to the same rule.
    void planningNeedsMoreThanBlanksAndTabs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks and tabs") << "  \t " << false;
        QTest::newRow("line breaks only") << "\n\n" << true;
        QTest::newRow("words") << "  Kontaktseite  " << true;
    }
    void planningNeedsMoreThanBlanksAndTabs()
    {
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        QCOMPARE(M::canPlan(text), enabled);
    }

    void labelsFollowTheEffectiveAgent()
    {
        Project shop = addProject("shop");
        // The project names no agent yet, so the default applies. Once the project has its own
        // agent, that one wins although the default still says codex.
        Defaults::shared().set(kDefaultAgent, QStringLiteral("codex"));
        QCOMPARE(M::planTitle(M::effectiveAgent(shop)), "Von Codex planen lassen");
        shop.agent = Agent::claude;
        QCOMPARE(M::planTitle(M::effectiveAgent(shop)), "Von Claude planen lassen");
        QCOMPARE(M::terminalTitle(M::effectiveAgent(shop)), "Claude im Terminal öffnen");
        QVERIFY(M::planIntro(Agent::claude).startsWith("Claude Code liest das Projekt"));
        // Defaults are shared, so the setting is taken out again before other tests read it.
        Defaults::shared().remove(kDefaultAgent);
    }

    void waitingTasksAreThisProjectsResults()
    {
        const Project shop = addProject("shop");
        const Project blog = addProject("blog");
        addTask(shop, "Neu abgegeben", Stage::review, 5);
        // 60 × 24 × 4 = 5760 minutes, which is four days. A result that old no longer counts as
        // waiting, one from five minutes ago does.
        addTask(shop, "Zu alt", Stage::review, 60 * 24 * 4);
        addTask(shop, "Läuft", Stage::running);
        addTask(blog, "Fremd", Stage::review);
        QCOMPARE(titles(M::waiting(ProjectStore::shared(), shop.id)), QStringList{"Neu abgegeben"});
    }

    // The second argument is the requested project, the third the one the page shows. Both must be
    // the same, and the store must still know the project.
    void requestsAreTakenOnlyForThisExistingProject()
    {
        const Project shop = addProject("shop");
        const Project blog = addProject("blog");
        const ProjectStore& store = ProjectStore::shared();
        QCOMPARE(M::requestFor(store, shop.id, shop.id)->id, shop.id);
        QVERIFY(!M::requestFor(store, blog.id, shop.id));
        QVERIFY(!M::requestFor(store, std::nullopt, shop.id));
        const QUuid gone = QUuid::createUuid();
        // Here request and page agree, but no project has this id, so there is nothing to open.
        QVERIFY(!M::requestFor(store, gone, gone));
    }

    void planningStartsABackgroundRunNamedPlanung()
    {
        FakeLoginShell shell;
        // The folder with the fake claude comes first in the path, so it is found before an
        // installed one.
        shell.usePath({shell.folderWith({"claude"}), "/usr/bin", "/bin"});
        const QString args = TestEnv::home() + "/args.txt";
        // Tells the fake where to write the arguments it was started with; the test reads them
        // back from there.
        qputenv("NUBRIK_FAKE_ARGS_FILE", args.toUtf8());
        // Replaced by an empty function, so the run shows no notification.
        BackgroundRuns::notifier() = [](const QString&, const QString&, bool) {};
        AgentRun::upcalls() = {};
        // Connects the planning call to the background runner; the upcalls are emptied first so
        // that nothing set elsewhere takes part.
        AgentRun::upcalls().startInBackground = BackgroundRuns::startIfEnabled;
        Project shop = addProject("shop");
        shop.agent = Agent::claude;
        // Makes sure the folder exists before a run is started in it.
        QDir().mkpath(shop.path);

        QVERIFY(M::plan(shop, "Eine Kontaktseite mit Formular"));
        const QList<BackgroundRuns::RunPtr>& runs = BackgroundRuns::shared().runs();
        // The list of runs is shared, so the run is picked by its folder rather than by its
        // position.
        const auto run = std::find_if(runs.begin(), runs.end(), [&](const auto& r) { return r->folder == shop.path; });
        QVERIFY(run != runs.end());
        QCOMPARE((*run)->title, "Planung");
        // The agent is a process of its own and records its arguments some time after plan has
        // returned.
        QTRY_VERIFY_WITH_TIMEOUT(recordedArguments(args).size() > 2, 20000);
        const QStringList arguments = recordedArguments(args);
        // The planning run has to be allowed to call nubrik2 from its shell, whatever else it may
        // do.
        QVERIFY(arguments.contains("Bash(nubrik2:*)"));
        // The recorder writes one line per line of the prompt.
        QVERIFY(arguments.join('\n').endsWith(AgentContext::planPrompt(shop, "Eine Kontaktseite mit Formular")));
        // The upcalls and the variable hold for the whole process, so they are reset for the tests
        // that follow.
        AgentRun::upcalls() = {};
        qunsetenv("NUBRIK_FAKE_ARGS_FILE");
    }
};

NUBRIK_TEST(ProjectPageModelTests);
#include "ProjectPageModelTests.moc"
