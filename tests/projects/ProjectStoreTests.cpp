/*
 * Runs the project registry against a fresh home folder and checks what it keeps in memory, what
 * lands on disk and what it reports when a file cannot be read or written. The tests share one
 * store, so state would leak between them if init() did not swap the home and reload before each
 * test function and data row. Changes show in memory at once, while files are written by a
 * separate writer thread and git work runs in the background. Tests therefore flush, wait or poll
 * before they check those results. Error texts are compared with their German wording, so changing
 * a message in the store means changing it here too.
 */
#include "FileSizeLimit.h"
#include "ProjectTestFiles.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/AppHome.h"
#include "core/NubrikError.h"
#include "core/SerialWriter.h"
#include "projects/AgentContext.h"
#include "core/WaitPool.h"
#include "platform/Git.h"
#include "projects/ProjectStore.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <semaphore>
#include <unistd.h>

using namespace ProjectTestFiles;

namespace {
ProjectStore& store()
{
    // The store is one object for the whole process, so its projects and tasks outlive a test
    // until reload() replaces them.
    return ProjectStore::shared();
}

QString copyPath(qint64 seconds)
{
    // The number is the second at which a copy was set aside, so copyPath(1000) ends in
    // "projects.unlesbar-1000.json".
    return AppHome::supportDir() + QStringLiteral("/projects.unlesbar-%1.json").arg(seconds);
}

QStringList setAsideCopies()
{
    // Folders are listed as well as files, so anything that takes such a name is counted, whatever
    // its kind.
    return QDir(AppHome::supportDir()).entryList({"projects.unlesbar-*.json"}, QDir::Files | QDir::Dirs);
}

PipelineTask taskOf(const Project& project, const QString& title, Stage stage, qint64 updatedSeconds)
{
    // The time is fixed by the caller, so sort order never depends on how fast a test runs. Tests
    // that need a task's id read it back from the store.
    PipelineTask task;
    task.projectID = project.id;
    task.title = title;
    task.stage = stage;
    task.updated = QDateTime::fromSecsSinceEpoch(updatedSeconds, Qt::UTC);
    return task;
}

QStringList titles(const QList<PipelineTask>& tasks)
{
    QStringList out;
    for (const auto& task : tasks)
        out.append(task.title);
    return out;
}

// Keeps the writer thread busy with another file until released, so saves queue up behind it.
class BusyWriter {
public:
    // Returns only once the writer thread is inside the job. Without that wait the job might still
    // be queued, and a save could be handled before the writer is blocked.
    BusyWriter()
    {
        SerialWriter::shared().write(TestEnv::home() + "/busy", [this] {
            // Runs on the writer thread: it first tells the constructor that it has begun, then
            // blocks until finish() lets it go.
            started.release();
            release.acquire();
            return QByteArray("busy");
        });
        started.acquire();
    }
    ~BusyWriter() { finish(); }
    void finish()
    {
        // The flag makes finish() harmless to repeat, as the destructor calls it again after an
        // explicit call. A second release could push the binary semaphore past its maximum of one.
        if (!released)
            release.release();
        released = true;
        // The job uses this object's semaphores, so it must be over before they are destroyed. The
        // flush also means that saves queued behind it are done when the scope ends.
        SerialWriter::shared().flush();
    }

private:
    // Both start at zero, so each acquire blocks until the other thread has released.
    std::binary_semaphore started{0};
    std::binary_semaphore release{0};
    // Touched only by the thread that owns the object, never by the job, so it needs no lock.
    bool released = false;
};

// A repository in the home with "a.txt" committed on branch "haupt" as "Erster Stand".
QString committedRepository(const QString& name)
{
    // The branch is named here because git's default differs with the machine's settings. The
    // commit needs an author, so git must have an identity by then, which init() arranges.
    const QString repo = TestEnv::home() + "/" + name;
    QDir().mkpath(repo);
    TestGit::output(repo, {"init", "-q", "-b", "haupt"});
    TestEnv::writeFile(repo + "/a.txt", "a");
    TestGit::output(repo, {"add", "-A"});
    TestGit::output(repo, {"commit", "-qm", "Erster Stand"});
    return repo;
}

int count(const QString& text, const QString& part)
{
    // Used to check that a marker occurs exactly once: 0 means that the block is missing, 2 that
    // it was added again instead of being replaced.
    return int(text.count(part));
}
}

class ProjectStoreTests : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again for each data row. The order matters:
    // reload() must come after freshHome(), or the store would still hold what it read from the
    // previous home.
    void init()
    {
        TestEnv::freshHome();
        // This flag is static and the identity below is switched off by one test, which does not
        // restore it. Both are set anew here so that no test depends on which one ran before.
        ProjectStore::persist = true;
        gitIdentity(true);
        store().reload();
    }

    void firstStartMakesFolderAndFile()
    {
        // A missing file is a normal start, not a failure: the store is empty but may save.
        // Loading alone must not create the folder, which comes with the first save.
        QVERIFY(store().projects().isEmpty());
        QVERIFY(store().canSave());
        QVERIFY(!QFileInfo::exists(AppHome::supportDir()));
        store().addProject("A", "/a", "");
        // The save runs on the writer thread, so the file may not exist yet without this.
        SerialWriter::shared().flush();
        QVERIFY(QFileInfo::exists(ProjectStore::fileURL()));
        // Folder and file are open to their owner only.
        QCOMPARE(TestEnv::mode(AppHome::supportDir()), 0700);
        QCOMPARE(TestEnv::mode(ProjectStore::fileURL()), 0600);
        // A file an older version left readable by others is closed with the next save.
        QVERIFY(QFile::setPermissions(ProjectStore::fileURL(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        store().addProject("B", "/b", "");
        QCOMPARE(TestEnv::mode(ProjectStore::fileURL()), 0600);
    }

    void undecodableFileOnStart_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Tells whether the content is worth a copy. A file of zero bytes holds nothing to rescue,
        // so it is the one row without a copy.
        QTest::addColumn<bool>("setAside");
        // Broken in two ways: the array is never closed, and the byte 0xff cannot occur in UTF-8.
        QTest::newRow("invalid JSON") << QByteArray("{\"projects\": [\xff") << true;
        // This one parses as JSON but lacks a required key, so being well-formed is not enough to
        // count as a registry.
        QTest::newRow("valid JSON without tasks") << QByteArray(R"({"projects": []})") << true;
        QTest::newRow("zero bytes") << QByteArray() << false;
    }
    void undecodableFileOnStart()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, setAside);
        QVERIFY(write(ProjectStore::fileURL(), content));
        // The copy's name carries the second at which it was made. The clock may tick over during
        // reload(), so the test accepts the range from before to after instead of one exact value.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        store().reload();
        const qint64 after = QDateTime::currentSecsSinceEpoch();

        QVERIFY(store().projects().isEmpty());
        QVERIFY(store().canSave());
        const QStringList copies = setAsideCopies();
        QCOMPARE(copies.size(), setAside ? 1 : 0);
        if (setAside) {
            // Takes the number out of the name: "projects.unlesbar-1000.json" gives "1000.json"
            // after the hyphen, then "1000" before the first dot.
            const qint64 seconds = copies.first().section('-', 1).section('.', 0, 0).toLongLong();
            QVERIFY(seconds >= before && seconds <= after);
            QCOMPARE(read(copyPath(seconds)), content);
            QVERIFY(!store().lastError().isEmpty());
        }
        // Loading leaves the bad file as it is; only the save below replaces it.
        QCOMPARE(read(ProjectStore::fileURL()), content);

        store().addProject("Neu", "/neu", "");
        QVERIFY(ProjectStore::readable(read(ProjectStore::fileURL())));
        QCOMPARE(store().projects().size(), 1);
    }

    // The registry must never be replaced by an empty one when it could not be read.
    void unreadableFileIsNeverSavedOver_data()
    {
        // Each kind leaves something at the registry's path that cannot be read. That must not be
        // taken for a first start, where no file exists and saving is allowed.
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder in its place") << "folder";
        QTest::newRow("no read permission") << "permission";
        QTest::newRow("dangling link") << "link";
    }
    void unreadableFileIsNeverSavedOver()
    {
        QFETCH(QString, kind);
        const QString path = ProjectStore::fileURL();
        QDir().mkpath(AppHome::supportDir());
        if (kind == "folder") {
            QDir().mkpath(path);
        } else if (kind == "permission") {
            // Permission bits do not stop root from reading, so the case cannot be produced there.
            if (::geteuid() == 0)
                QSKIP("root reads every file");
            QVERIFY(write(path, R"({"projects": [], "tasks": []})"));
            // Leaves the mode at 0200: the file cannot be read but could still be written, so only
            // the store's own refusal keeps it from being overwritten.
            QFile::setPermissions(path, QFileDevice::WriteOwner);
        } else {
            // The link exists but its target does not. A save that followed it would create
            // "gone.json", which is checked below.
            QVERIFY(QFile::link(AppHome::supportDir() + "/gone.json", path));
        }
        store().reload();

        QVERIFY(store().projects().isEmpty());
        QVERIFY(!store().canSave());
        QVERIFY(store().lastError().contains("konnte nicht gelesen werden"));
        // The project is still added in memory; only the way to the disk is closed.
        store().addProject("A", "/a", "");
        SerialWriter::shared().flush();
        QCOMPARE(store().projects().size(), 1);
        // Each kind has its own trace of an overwrite: the folder would be gone, the link replaced
        // or its target created, and the mode changed from 0200 to the 0600 a save leaves.
        if (kind == "folder")
            QVERIFY(QFileInfo(path).isDir());
        else if (kind == "link")
            QVERIFY(QFileInfo(path).isSymLink() && !QFileInfo::exists(AppHome::supportDir() + "/gone.json"));
        else
            QCOMPARE(TestEnv::mode(path), 0200);
        // What cannot be read cannot be copied, so no copy may appear either.
        QVERIFY(setAsideCopies().isEmpty());
    }

    void undecodableFileWhoseCopyFailsIsKept()
    {
        const QByteArray content = "not json";
        QVERIFY(write(ProjectStore::fileURL(), content));
        // Folders in the way of every copy name of the next seconds.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // The name depends on the second of the reload, so 30 of them are blocked: from now up to
        // now + 29. This gives a slow machine time to reach reload() before the names run out.
        for (qint64 s = now; s < now + 30; ++s)
            QDir().mkpath(copyPath(s));
        store().reload();

        // Without a copy, the file holds the only version of its content, so the store must not
        // save over it.
        QVERIFY(!store().canSave());
        QVERIFY(store().lastError().contains("Sicherungskopie"));
        store().addProject("A", "/a", "");
        QCOMPARE(read(ProjectStore::fileURL()), content);
    }

    void persistOffWritesNothing()
    {
        ProjectStore::persist = false;
        const auto project = store().addProject("A", "/a", "");
        store().createSteps(project);
        // Switching the flag back on must not bring the earlier changes to disk afterwards. The
        // flush would let such a late write finish before the check.
        ProjectStore::persist = true;
        SerialWriter::shared().flush();
        QVERIFY(!QFileInfo::exists(ProjectStore::fileURL()));
        // The project's four steps exist in memory even though nothing was written.
        QCOMPARE(store().tasks().size(), 4);
    }

    void savedStoreReadsBackInOrder()
    {
        // B is added before A, and the older task before the newer one, so sorting by name or by
        // time would change the order and fail the checks below.
        const auto b = store().addProject("B", "/b", "Ziel");
        const auto a = store().addProject("A", "/a", "");
        store().addTask(taskOf(a, "zwei", Stage::ready, 1000));
        store().addTask(taskOf(b, "eins", Stage::done, 2000));
        store().comment(store().tasks().first().id, "Notiz");
        const QByteArray saved = read(ProjectStore::fileURL());

        store().reload();
        QCOMPARE(store().projects().size(), 2);
        QCOMPARE(store().projects().first().name, "B");
        QCOMPARE(titles(store().tasks()), QStringList({"zwei", "eins"}));
        QCOMPARE(store().tasks().first().comments->first().stage, Stage::ready);
        QVERIFY(!store().projects().last().archived);
        // Saving what was just loaded must give the same bytes, so nothing is lost, reordered or
        // reformatted on the way through.
        store().save();
        QCOMPARE(read(ProjectStore::fileURL()), saved);
    }

    void unknownKeysAreGoneAfterSave()
    {
        // The task names a project that is not in the list and has no comments key; it must load
        // all the same. Only "extra" and "more" are unknown.
        const QByteArray file = R"({"projects": [], "tasks": [{"id": "3F2A9C1E-0000-4000-8000-000000000001",
            "projectID": "3F2A9C1E-0000-4000-8000-000000000002", "title": "t", "details": "", "stage": "ready",
            "useWorktree": false, "feedback": [], "created": "2026-03-01T09:15:00Z",
            "updated": "2026-03-01T09:15:00Z", "extra": 1}], "more": true})";
        QVERIFY(write(ProjectStore::fileURL(), file));
        store().reload();
        QCOMPARE(store().tasks().size(), 1);
        store().save();
        const QByteArray saved = read(ProjectStore::fileURL());
        QVERIFY(!saved.contains("extra") && !saved.contains("more"));
        // Dates keep their form through load and save: UTC, whole seconds, with a closing Z.
        QVERIFY(saved.contains("\"2026-03-01T09:15:00Z\""));
    }

    void loadRemovesLeftoversOfKilledSaves()
    {
        store().addProject("A", "/a", "");
        const QString folder = AppHome::supportDir() + "/";
        // A leftover is the registry's name, a dot and exactly six letters or digits.
        const QStringList leftovers{"projects.json.Ab3xY9", "projects.json.000000"};
        // Each name misses the pattern by one thing: a suffix of three characters, one of five, a
        // hyphen among the six, and a different file name in front.
        const QStringList kept{"projects.json.bak", "projects.json.Ab3xY", "projects.json.Ab-xY9", "other.json.Ab3xY9"};
        for (const QString& name : leftovers + kept)
            QVERIFY(write(folder + name, "{\n    \"projects\": [\n"));
        // "backup" has six letters and so fits the pattern of a leftover. It is kept because,
        // unlike the cut-off files above, it holds a complete registry.
        QVERIFY(write(folder + "projects.json.backup", R"({"projects": [], "tasks": []})"));

        store().reload();
        QCOMPARE(store().projects().size(), 1);
        for (const QString& name : leftovers)
            QVERIFY2(!QFile::exists(folder + name), qPrintable(name));
        for (const QString& name : kept + QStringList{"projects.json.backup"})
            QVERIFY2(QFile::exists(folder + name), qPrintable(name));
    }

    void readableNeedsEveryRecord()
    {
        // Empty lists are fine, but both keys must be there, and input without any content is
        // refused.
        QVERIFY(ProjectStore::readable(R"({"projects": [], "tasks": []})"));
        QVERIFY(!ProjectStore::readable(R"({"projects": []})"));
        QVERIFY(!ProjectStore::readable(""));
    }

    void addProjectOncePerFolder()
    {
        // The folder identifies a project. Adding it again returns the existing record with its id
        // and ignores the new name, with or without a trailing slash.
        const auto first = store().addProject("A", "/x/site", "Ziel");
        QCOMPARE(store().addProject("Anders", "/x/site", "").id, first.id);
        QCOMPARE(store().addProject("Anders", "/x/site/", "").id, first.id);
        QCOMPARE(store().projects().size(), 1);
        QCOMPARE(store().projects().first().name, "A");

        const auto slashed = store().addProject("B", "/x/other/", "");
        QCOMPARE(slashed.path, "/x/other");
        // A precomposed and a decomposed umlaut name the same folder.
        const auto umlaut = store().addProject("C", QString::fromUtf8("/x/m\u00fcll"), "");
        QCOMPARE(store().addProject("C", QString::fromUtf8("/x/mu\u0308ll"), "").id, umlaut.id);
        // Six calls leave three projects: "site", "other" and the one with the umlaut.
        QCOMPARE(store().projects().size(), 3);
    }

    void projectForPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("deepest wins") << "/p/app/src" << "/p/app";
        QTest::newRow("the folder itself") << "/p/app" << "/p/app";
        QTest::newRow("with trailing slash") << "/p/app/" << "/p/app";
        QTest::newRow("sibling of the deeper") << "/p/other" << "/p";
        // "/pp" begins with the text "/p" but is not inside it, so a plain prefix comparison would
        // find the wrong project.
        QTest::newRow("longer name is no child") << "/pp" << "";
        QTest::newRow("registered with a slash") << "/q/sub" << "/q";
        // Asked for with one composed character, registered as u plus a combining mark: the match
        // ignores the difference, and the path comes back in the decomposed form.
        QTest::newRow("decomposed umlaut") << QString::fromUtf8("/m\u00fcll/a") << QString::fromUtf8("/mu\u0308ll");
        QTest::newRow("outside") << "/z" << "";
    }
    void projectForPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        store().addProject("P", "/p", "");
        store().addProject("App", "/p/app", "");
        store().addProject("Q", "/q/", "");
        store().addProject("M", QString::fromUtf8("/mu\u0308ll"), "");
        const auto found = store().projectForPath(path);
        QCOMPARE(found ? found->path : QString(), expected);
    }

    void tasksNewestFirstAndMoveRestamps()
    {
        const auto a = store().addProject("A", "/a", "");
        const auto b = store().addProject("B", "/b", "");
        // "alt" and "gleich alt" share the time 1000 on purpose: for equal times the one added
        // first stays in front.
        store().addTask(taskOf(a, "alt", Stage::review, 1000));
        store().addTask(taskOf(b, "neu", Stage::review, 3000));
        store().addTask(taskOf(a, "gleich alt", Stage::review, 1000));
        store().addTask(taskOf(a, "bereit", Stage::ready, 2000));
        PipelineTask orphan = taskOf(a, "verwaist", Stage::review, 500);
        // No project has this id, so the task belongs to nobody.
        orphan.projectID = QUuid::createUuid();
        store().addTask(orphan);
        store().setArchived(b, true);

        // Filtering by stage alone still includes tasks of archived projects ("neu") and of
        // unknown ones ("verwaist").
        QCOMPARE(titles(store().tasks(std::nullopt, Stage::review)), QStringList({"neu", "alt", "gleich alt", "verwaist"}));
        QCOMPARE(titles(store().tasks(a, std::nullopt)), QStringList({"bereit", "alt", "gleich alt"}));

        // Without filters tasks() keeps the order of adding, so index 2 is "gleich alt". The move
        // goes to the stage it already has, yet it sets the time to now, which is later than 3000
        // and puts the task first.
        store().move(store().tasks().at(2).id, Stage::review);
        QCOMPARE(titles(store().tasks(std::nullopt, Stage::review)).first(), "gleich alt");
    }

    void commentRecordsStageAndUnknownIdsWriteNothing()
    {
        const auto a = store().addProject("A", "/a", "");
        store().addTask(taskOf(a, "t", Stage::running, 1000));
        const QUuid id = store().tasks().first().id;
        store().comment(id, "läuft");
        QCOMPARE(store().task(id)->comments->size(), 1);
        QCOMPARE(store().task(id)->comments->first().stage, Stage::running);

        // Pending saves must finish before the file is removed, or they would create it again.
        // After that, a file can only come from one of the three calls below, each of which names
        // an unknown id.
        SerialWriter::shared().flush();
        QFile::remove(ProjectStore::fileURL());
        store().comment(QUuid::createUuid(), "x");
        store().move(QUuid::createUuid(), Stage::done);
        store().updateProject(Project{});
        SerialWriter::shared().flush();
        QVERIFY(!QFileInfo::exists(ProjectStore::fileURL()));
    }

    void archiveRestoreAndRemove()
    {
        const QString folder = TestEnv::home() + "/site";
        QDir().mkpath(folder);
        const auto a = store().addProject("A", folder, "");
        const auto b = store().addProject("B", "/b", "");
        store().addTask(taskOf(a, "von a", Stage::ready, 1000));
        store().addTask(taskOf(b, "von b", Stage::ready, 1000));
        PipelineTask orphan = taskOf(a, "verwaist", Stage::ready, 1000);
        orphan.projectID = QUuid::createUuid();
        store().addTask(orphan);

        store().setArchived(a, true);
        QCOMPARE(store().activeProjects().size(), 1);
        // Only tasks of a project known to be archived are hidden, so the task without a project
        // stays visible.
        QCOMPARE(titles(store().activeTasks()), QStringList({"von b", "verwaist"}));
        QVERIFY(read(ProjectStore::fileURL()).contains("\"archived\""));
        // The project is fetched again because "a" is a copy made before archiving. The key is
        // written only while the value is true, so restoring removes it from the file.
        store().setArchived(*store().project(a.id), false);
        QVERIFY(!read(ProjectStore::fileURL()).contains("\"archived\""));
        QVERIFY(!store().project(a.id)->archived);

        // Takes the project's own tasks along but neither the orphan nor the folder on disk.
        store().removeProject(a);
        QCOMPARE(titles(store().tasks()), QStringList({"von b", "verwaist"}));
        QVERIFY(QFileInfo(folder).isDir());
    }

    void createProjectMakesFolderFilesAndFirstCommit()
    {
        const QString parent = TestEnv::home() + "/Projekte";
        const auto project = store().createProject("Mein Shop!", parent, "Ein Laden für Kaffee", true);
        // The folder name comes from the title: "Mein Shop!" becomes lower case, the space turns
        // into a hyphen and the exclamation mark is dropped.
        const QString folder = parent + "/mein-shop";
        QCOMPARE(project.path, folder);
        QCOMPARE(store().projects().size(), 1);

        const QString claudePath = folder + "/CLAUDE.md";
        // The brief may arrive after createProject() has returned, so the test polls for it.
        QTRY_VERIFY_WITH_TIMEOUT(read(claudePath).contains(AgentContext::briefStart.data()), 30000);
        const QString claude = QString::fromUtf8(read(claudePath));
        QCOMPARE(claude.section('\n', 0, 0), "# Mein Shop!");
        QCOMPARE(count(claude, AgentContext::briefStart), 1);
        QCOMPARE(count(claude, AgentContext::briefEnd), 1);
        QVERIFY(claude.contains("- Ziel: Ein Laden für Kaffee\n"));
        QCOMPARE(count(QString::fromUtf8(read(folder + "/AGENTS.md")), ProjectStore::agentsMarkStart), 1);

        // The git entry appears later still, so the repository is examined only after waiting for
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(store().git().contains(project.id), 30000);
        QCOMPARE(TestGit::output(folder, {"log", "--format=%s"}), "Projekt angelegt");
        // The empty format drops the commit header, which leaves just the file names.
        QCOMPARE(TestGit::output(folder, {"show", "--format=", "--name-only", "HEAD"}), "AGENTS.md\nCLAUDE.md");
        // The first commit holds the Steckbrief: a new project starts without a change.
        QVERIFY(TestGit::output(folder, {"show", "HEAD:CLAUDE.md"}).contains(AgentContext::briefStart));
        QCOMPARE(TestGit::output(folder, {"status", "--porcelain"}), "");
        QCOMPARE(store().git().value(project.id).changed, 0);

        const QByteArray before = read(claudePath);
        // Writing the same brief again must not change a byte: the marked block is replaced, not
        // added a second time.
        AgentContext::writeBrief(project);
        QCOMPARE(read(claudePath), before);
    }

    void createProjectWithoutGitIdentityStillCreates()
    {
        // Git refuses to commit without an author. The project, its files and the repository must
        // still be made, and the reason is kept with the git status.
        gitIdentity(false);
        const auto project = store().createProject("Ohne Name", TestEnv::home(), "", true);
        QTRY_VERIFY_WITH_TIMEOUT(read(project.path + "/CLAUDE.md").contains(AgentContext::briefStart.data()), 30000);
        // The repository is made beside the first files, on the wait pool.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(project.path + "/.git").isDir(), 30000);
        QCOMPARE(TestGit::output(project.path, {"rev-list", "--all"}), "");
        QCOMPARE(store().projects().size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(store().git().value(project.id).whyNoCommit, Git::noIdentity, 30000);
    }

    void createProjectKeepsExistingFilesAndRepository()
    {
        const QString folder = TestEnv::home() + "/projekt";
        QVERIFY(write(folder + "/CLAUDE.md", "# Eigenes\nText\n"));
        QDir().mkpath(folder + "/.git");
        // The title has no character that can go into a folder name, so "projekt" is used instead,
        // which is the folder prepared above.
        const auto project = store().createProject("?!", TestEnv::home(), "", true, Agent::codex);
        // Waits for all background work, as a repository made late would otherwise slip past the
        // check below.
        QVERIFY(WaitPool::shared().waitForDone(30000));

        QCOMPARE(project.path, folder);
        QCOMPARE(project.agent, std::optional(Agent::codex));
        // The folder's own .git is left as it is: no repository is made in it.
        QVERIFY(QDir(folder + "/.git").isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        const QString claude = QString::fromUtf8(read(folder + "/CLAUDE.md"));
        // The brief goes in after the first heading: "# Eigenes" stays on top, then an empty line
        // and the block, and "Text" follows behind it.
        QVERIFY(claude.startsWith("# Eigenes\n\n" + AgentContext::briefStart));
        QVERIFY(claude.endsWith(AgentContext::briefEnd + "\nText\n"));
        QCOMPARE(count(QString::fromUtf8(read(folder + "/AGENTS.md")), ProjectStore::agentsMarkStart), 1);
    }

    void createProjectAppliesBrief()
    {
        // The callback changes the project before its brief is written, so these values are in the
        // first version of the file. Without a repository the file is there on return, and no
        // polling is needed.
        const auto project = store().createProject("Brief", TestEnv::home(), "", false, std::nullopt, [](Project& p) {
            p.kind = ProjectKind::software;
            p.audience = "Entwickler";
        });
        QCOMPARE(store().project(project.id)->audience, std::optional<QString>("Entwickler"));
        const QString claude = QString::fromUtf8(read(project.path + "/CLAUDE.md"));
        QVERIFY(claude.contains("- Art: Software / App\n"));
        QVERIFY(claude.contains("- Zielgruppe: Entwickler\n"));
        QVERIFY(!QFileInfo::exists(project.path + "/.git"));
    }

    void createProjectFailsWhenFolderCannotBeMade()
    {
        // A plain file stands where the parent folder should be, so no folder can be made below
        // it. The call throws and must not leave a half-made project in the list.
        QVERIFY(write(TestEnv::home() + "/datei", "x"));
        QVERIFY_THROWS_EXCEPTION(NubrikError, store().createProject("A", TestEnv::home() + "/datei", "", true));
        QVERIFY(store().projects().isEmpty());
    }

    void refreshGitReadsStatus()
    {
        const QString repo = committedRepository("repo");
        QVERIFY(write(repo + "/b.txt", "b"));
        QVERIFY(write(repo + "/a.txt", "geändert"));
        const QString plain = TestEnv::home() + "/plain";
        QDir().mkpath(plain);

        const auto withoutGit = store().addProject("Ohne", plain, "");
        const auto project = store().addProject("Repo", repo, "");
        QTRY_VERIFY_WITH_TIMEOUT(store().git().contains(project.id), 30000);
        const GitInfo info = store().git().value(project.id);
        QCOMPARE(info.branch, "haupt");
        // One changed file (a.txt) and one that git does not track yet (b.txt) make 2.
        QCOMPARE(info.changed, 2);
        QCOMPARE(info.ahead, 0);
        // The age is our German one, not git's in the machine's language.
        QCOMPARE(info.lastCommit, "Erster Stand · jetzt");
        QVERIFY(!store().git().contains(withoutGit.id));
    }

    // A cloned project may name a file-system monitor of its own: reading its status runs none.
    void refreshGitRunsNoMonitorOfTheRepository()
    {
        const QString repo = committedRepository("geklont");
        const QString marker = TestEnv::home() + "/monitor-lief";
        // Git would run this script while reading the status, and the script would leave the
        // marker behind.
        const QString monitor = TestEnv::writeScript("monitor", "#!/bin/sh\ntouch '" + marker.toUtf8() + "'\nexit 1\n");
        TestGit::output(repo, {"config", "core.fsmonitor", monitor});
        QVERIFY(write(repo + "/a.txt", "anders"));

        const auto project = store().addProject("Geklont", repo, "");
        QTRY_VERIFY_WITH_TIMEOUT(store().git().contains(project.id), 30000);
        // Proves that the status was really read; otherwise a missing marker would say nothing.
        QCOMPARE(store().git().value(project.id).changed, 1);
        QVERIFY(!QFile::exists(marker));
    }

    // Saves asked for while the writer is busy end with the newest state on disk.
    void newestSaveWins()
    {
        store().addProject("A", "/a", "");
        {
            // "A" may already be written, while the saves for "B" and "C" wait behind the blocked
            // job. The end of the scope releases the writer and flushes, so the file can be read
            // right after it.
            BusyWriter busy;
            store().addProject("B", "/b", "");
            store().addProject("C", "/c", "");
            QCOMPARE(store().projects().size(), 3);
        }
        const auto saved = ProjectStore::Snapshot::decode(read(ProjectStore::fileURL()));
        QCOMPARE(saved.projects.size(), 3);
        QCOMPARE(saved.projects.last().name, QString("C"));
    }

    // Tasks changed while an older save waits are written as they stand at the last save,
    // byte for byte as one snapshot of the whole store encodes them.
    void changesDuringSavesWriteTheLastState()
    {
        const auto a = store().addProject("A", "/a", "");
        for (int i = 0; i < 600; ++i)
            store().addTask(taskOf(a, QString::number(i), Stage::ready, 1000 + i));
        {
            BusyWriter busy;
            // The four changes cover editing, moving, removing and adding. One task goes and one
            // comes, so the count stays at 600.
            store().comment(store().tasks().at(10).id, "Notiz");
            store().move(store().tasks().at(300).id, Stage::done);
            store().remove(store().tasks().at(5).id);
            store().addTask(taskOf(a, "neu", Stage::backlog, 5000));
        }
        const QByteArray saved = read(ProjectStore::fileURL());
        // The extra parentheses keep the macro from splitting the argument at the comma inside the
        // braces.
        QCOMPARE(saved, (ProjectStore::Snapshot{store().projects(), store().tasks()}.encode()));
        QCOMPARE(ProjectStore::Snapshot::decode(saved).tasks.size(), 600);
    }

    // A save that fails reports on the main thread and takes its change back, and the next
    // save that succeeds clears the report.
    void failedSaveTakesItsChangeBackAndTells()
    {
        const QString folder = TestEnv::home() + "/ablage";
        QVERIFY(write(folder + "/projects.json", R"({"projects": [], "tasks": []})"));
        QDir().mkpath(AppHome::supportDir());
        // The registry is a link into a folder the test can delete, which makes a save fail
        // without touching the support folder. The reload must happen while the target still
        // exists, or saving would be blocked from the start.
        QVERIFY(QFile::link(folder + "/projects.json", ProjectStore::fileURL()));
        store().reload();
        QVERIFY(store().canSave());
        QVERIFY(QDir(folder).removeRecursively());
        QSignalSpy changed(&store(), &ProjectStore::changed);

        store().addProject("A", "/a", "");
        // Polling also runs the event loop, which the writer thread's report needs to reach the
        // main thread.
        QTRY_VERIFY_WITH_TIMEOUT(store().lastError().contains("konnte nicht gespeichert werden"), 10000);
        QVERIFY2(store().lastError().contains("zurückgenommen"), qPrintable(store().lastError()));
        // At least two signals: one for adding the project and one for taking it back.
        QVERIFY(changed.size() >= 2);
        QCOMPARE(store().projects().size(), 0);
        // A failed write, unlike an unreadable file, does not block later saves.
        QVERIFY(store().canSave());

        QVERIFY(QDir().mkpath(folder));
        store().addProject("B", "/b", "");
        QTRY_VERIFY_WITH_TIMEOUT(store().lastError().isEmpty(), 10000);
        const auto saved = ProjectStore::Snapshot::decode(read(folder + "/projects.json"));
        // Only "B" is there: the refused "A" must not return with the next successful save.
        QCOMPARE(saved.projects.size(), 1);
        QCOMPARE(saved.projects.first().name, QString("B"));
    }

    // Every change not yet on disk when a save fails is taken back and told so, also one
    // whose save was asked before the failure was known and would fit by then; what was on
    // disk before stays, and none of the refused changes lands with a later save.
    void failedSaveRefusesEveryChangeItHeld()
    {
        const auto a = store().addProject("A", "/a", "");
        store().addTask(taskOf(a, "Bestätigt", Stage::ready, 1000));
        const QByteArray before = read(ProjectStore::fileURL());
        QStringList answers;
        // The callbacks hold a reference to the list, so the test waits for both answers before it
        // ends.
        const auto answerOf = [&answers](const QString& title) {
            return [&answers, title](const QString& failure) { answers.append(title + ": " + failure); };
        };
        {
            // Files may not grow beyond the registry's present size, so a registry with one more
            // task no longer fits.
            FileSizeLimit full{rlim_t(before.size())};
            store().addTask(taskOf(a, "Voll", Stage::backlog, 2000));
            store().whenSaved(answerOf("Voll"));
            // The write has to fail while the limit is still in place, so it is forced through
            // before the scope ends.
            SerialWriter::shared().flush();
        }
        // The limit is gone and this save would fit, but the event loop has not run since the
        // failure, so the store has not yet handled it. The change is built on the refused one and
        // must fall with it.
        store().addTask(taskOf(a, "Danach", Stage::backlog, 3000));
        store().whenSaved(answerOf("Danach"));
        QCOMPARE(read(ProjectStore::fileURL()), before);

        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, 10000);
        for (const QString& answer : answers)
            QVERIFY2(answer.contains(": Die Projektliste konnte nicht gespeichert werden") && answer.contains("zurückgenommen"),
                     qPrintable(answer));
        QCOMPARE(titles(store().tasks()), QStringList{"Bestätigt"});
        QCOMPARE(store().projects().size(), 1);

        // After the refusal the store works on from the confirmed state: the new task joins
        // "Bestätigt", and neither "Voll" nor "Danach" comes back.
        store().addTask(taskOf(a, "Neu", Stage::backlog, 4000));
        QCOMPARE(titles(ProjectStore::Snapshot::decode(read(ProjectStore::fileURL())).tasks),
                 (QStringList{"Bestätigt", "Neu"}));
        QCOMPARE(titles(store().tasks()), (QStringList{"Bestätigt", "Neu"}));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its generated moc code has to be included
// below, after the declaration.
NUBRIK_TEST(ProjectStoreTests);
#include "ProjectStoreTests.moc"
