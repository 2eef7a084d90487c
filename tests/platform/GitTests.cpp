/*
 * Checks what Git reads from a project folder and commits to it, using the real git program to
 * build repositories and to confirm results. init() makes a new home with one committed
 * repository, "geklont", and each test changes it or adds others beside it. Git::facts() has three
 * outcomes that the tests keep apart: no value when the folder has no repository of its own, facts
 * with a reason when one is refused, and full facts otherwise. Git::changes() is empty in the
 * first two cases, so the reason can be learned from facts() alone.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "platform/Git.h"
#include "platform/GitFileRule.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
// Runs `read` on a thread of its own and tells whether it ended by itself. One held by a named
// pipe is let go by opening the pipes for writing, so the test fails instead of hanging.
bool endsByItself(const std::function<void()>& read, const QStringList& pipes)
{
    // Atomic because the reader thread sets it while this thread polls it.
    std::atomic<bool> done = false;
    std::thread reader([&] {
        read();
        done = true;
    });
    const bool alone = QTest::qWaitFor([&] { return done.load(); }, 10000);
    // Opening a pipe for writing without blocking fails while nobody reads it, so this loops until
    // the reader is there. Closing the end again gives the reader an end of file. The loop also
    // covers a read that opens the pipe more than once.
    while (!done)
        for (const QString& pipe : pipes)
            if (const int end = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK); end >= 0)
                ::close(end);
    // The thread uses this function's locals by reference and must end before they do. Destroying
    // a thread that was not joined would also end the whole program.
    reader.join();
    return alone;
}

// The other fields keep their defaults. Comparing against this therefore also proves that nothing
// else was filled in for a refused repository.
GitFacts unreadable(const QString& why)
{
    GitFacts facts;
    facts.whyUnreadable = why;
    return facts;
}
}

// Reading and committing through libgit2, as `git` itself would show the repository.
class GitTests : public QObject {
    Q_OBJECT

    QString repo() const { return TestEnv::home() + "/geklont"; }

    // The identity is passed on the command line, so setup commits work although the tests remove
    // it everywhere else. The output is trimmed at both ends, which also removes the leading space
    // of a first status line: " M modul" comes back as "M modul".
    QString git(const QString& folder, const QStringList& arguments)
    {
        QProcess process;
        process.setWorkingDirectory(folder);
        process.start("git", QStringList{"-c", "user.name=Test", "-c", "user.email=test@example.invalid"} + arguments);
        process.waitForFinished();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    // Removes identity variables that the machine running the tests may have set. With them, the
    // rows that expect no identity would commit after all.
    void withoutIdentity()
    {
        for (const char* name : {"GIT_AUTHOR_NAME", "GIT_COMMITTER_NAME", "GIT_AUTHOR_EMAIL", "GIT_COMMITTER_EMAIL", "EMAIL"})
            qunsetenv(name);
    }

private slots:
    void init()
    {
        TestEnv::freshHome();
        withoutIdentity();
        QDir().mkpath(repo());
        git(repo(), {"init", "-q", "-b", "haupt"});
        TestEnv::writeFile(repo() + "/a.txt", "eins\n");
        TestEnv::writeFile(repo() + "/weg.txt", "weg\n");
        TestEnv::writeFile(repo() + "/unter/b.txt", "b\n");
        git(repo(), {"add", "-A"});
        // The message has a subject and a body, so that reading only the subject can be checked.
        git(repo(), {"commit", "-qm", "Erster Stand\n\nMit Text darunter"});
    }

    void changesReadLikeGitStatusAndDiffStat()
    {
        TestEnv::writeFile(repo() + "/a.txt", "eins\nzwei\n");
        QVERIFY(QFile::remove(repo() + "/weg.txt"));
        TestEnv::writeFile(repo() + "/neu.txt", "neu\n");
        TestEnv::writeFile(repo() + "/ignoriert.log", "x\n");
        TestEnv::writeFile(repo() + "/.gitignore", "*.log\n");
        // The first line has lost the leading space of " M a.txt", while " D weg.txt" keeps its
        // own. New files are listed but do not appear in the statistics, and the ignored log
        // appears in neither part.
        QCOMPARE(Git::changes(repo()), QString("M a.txt\n D weg.txt\n?? .gitignore\n?? neu.txt\n\n"
                                               " a.txt   | 1 +\n weg.txt | 1 -\n"
                                               " 2 files changed, 1 insertion(+), 1 deletion(-)"));
        // Takes everything after the first blank line, the statistics, and compares it with git's
        // own. The space is put back because git() trimmed it.
        QCOMPARE(Git::changes(repo()).section("\n\n", 1), " " + git(repo(), {"diff", "--stat"}));
    }

    void cleanOrMissingRepositoryHasNoChanges()
    {
        QCOMPARE(Git::changes(repo()), QString());
        // The home contains a repository in a subfolder but is not one itself, and the search must
        // not go downwards.
        QCOMPARE(Git::changes(TestEnv::home()), QString());
        QCOMPARE(Git::facts(TestEnv::home()), std::nullopt);
        QVERIFY(!Git::insideWorkTree(TestEnv::home()));
        // This question looks upwards, so a subfolder of the repository counts as inside.
        QVERIFY(Git::insideWorkTree(repo() + "/unter"));
    }

    void factsNameBranchChangesAndLastCommit()
    {
        TestEnv::writeFile(repo() + "/neu.txt", "neu\n");
        const auto facts = Git::facts(repo());
        QVERIFY(facts);
        QCOMPARE(facts->branch, "haupt");
        // The new file is not tracked, yet it counts as a change.
        QCOMPARE(facts->changed, 1);
        // The branch has no upstream here, and that gives 0 rather than an error.
        QCOMPARE(facts->ahead, 0);
        QCOMPARE(facts->lastCommitSubject, "Erster Stand");
        QCOMPARE(facts->lastCommitTime->toSecsSinceEpoch(), git(repo(), {"log", "-1", "--format=%ct"}).toLongLong());
        QCOMPARE(facts->whyNoCommit, QString());
    }

    void trackedFilesAreTheIndexBelowTheFolder()
    {
        TestEnv::writeFile(repo() + "/unversioniert.txt", "x\n");
        QCOMPARE(Git::trackedFiles(repo()), QStringList({"a.txt", "unter/b.txt", "weg.txt"}));
        // Paths are relative to the folder asked for, so "unter/b.txt" becomes "b.txt" and files
        // above it are left out.
        QCOMPARE(Git::trackedFiles(repo() + "/unter"), QStringList{"b.txt"});
        // No value means no repository, which differs from a repository whose list is empty.
        QCOMPARE(Git::trackedFiles(TestEnv::home()), std::nullopt);
    }

    // A repository that wants a filter program for every file is read without it, and fully.
    void unknownFilterDriverNeitherRunsNorFails()
    {
        TestEnv::writeFile(repo() + "/.gitattributes", "* filter=fremd\n");
        // No command is configured for this filter. With "required" set, git itself would stop
        // with an error on such a file.
        git(repo(), {"config", "filter.fremd.required", "true"});
        TestEnv::writeFile(repo() + "/a.txt", "zwei\n");
        // "eins" became "zwei", one line added and one removed, hence "2 +-". The two other
        // tracked files must not show up as changed merely because the attribute applies to them.
        QVERIFY(Git::changes(repo()).startsWith("M a.txt\n?? .gitattributes\n\n a.txt | 2 +-"));
        QCOMPARE(Git::facts(repo())->changed, 2);
    }

    void firstCommitNeedsAnIdentity_data()
    {
        QTest::addColumn<QByteArray>("config");      // the user's ~/.gitconfig
        QTest::addColumn<QByteArray>("environment"); // NAME=value
        QTest::addColumn<bool>("committed");
        QTest::newRow("none") << QByteArray() << QByteArray() << false;
        QTest::newRow("name only") << QByteArray("[user]\n\tname = Test\n") << QByteArray() << false;
        // An address that is present but empty counts as missing.
        QTest::newRow("empty address") << QByteArray("[user]\n\tname = Test\n\temail = \n") << QByteArray() << false;
        QTest::newRow("global configuration") << QByteArray("[user]\n\tname = Test\n\temail = t@example.invalid\n")
                                              << QByteArray() << true;
        // Name and address may come from different places: the configuration has no address, so
        // EMAIL fills it in.
        QTest::newRow("name set, address from EMAIL") << QByteArray("[user]\n\tname = Test\n")
                                                      << QByteArray("EMAIL=t@example.invalid") << true;
    }
    void firstCommitNeedsAnIdentity()
    {
        QFETCH(QByteArray, config);
        QFETCH(QByteArray, environment);
        QFETCH(bool, committed);
        if (!config.isEmpty())
            TestEnv::writeFile(TestEnv::home() + "/.gitconfig", config);
        if (!environment.isEmpty())
            qputenv(environment.left(environment.indexOf('=')).constData(), environment.mid(environment.indexOf('=') + 1));
        const QString folder = TestEnv::home() + "/neu";
        TestEnv::writeFile(folder + "/CLAUDE.md", "# Neu\n");
        TestEnv::writeFile(folder + "/.gitignore", "*.log\n");
        TestEnv::writeFile(folder + "/spur.log", "x\n");

        // The folder is not a repository yet, so this call has to create one before it can commit.
        // Its result is the reason for a failure, or no value on success.
        const std::optional<QString> failure = Git::commitEverything(folder);
        const auto facts = Git::facts(folder);
        // Facts must exist in both cases: a refused commit still leaves a repository behind, only
        // without commits.
        QVERIFY(facts);
        QCOMPARE(Git::missingIdentity(folder), committed ? std::nullopt : std::optional(Git::noIdentity));
        if (committed) {
            QCOMPARE(failure, std::nullopt);
            QCOMPARE(facts->lastCommitSubject, "Projekt angelegt");
            // Confirms through git who the author is and which files went in. spur.log is missing
            // from the list because .gitignore was already respected in this first commit.
            QCOMPARE(git(folder, {"show", "--format=%an <%ae>", "--name-only", "HEAD"}),
                     "Test <t@example.invalid>\n\n.gitignore\nCLAUDE.md");
            QCOMPARE(facts->changed, 0);
            return;
        }
        QCOMPARE(failure, Git::noIdentity);
        QVERIFY(Git::noIdentity.contains("git config --global user.name \"Dein Name\"\n"
                                         "git config --global user.email \"du@example.com\""));
        QCOMPARE(facts->lastCommitTime, std::nullopt);
        QCOMPARE(facts->whyNoCommit, Git::noIdentity);
        // No commit may be reachable from any ref, so a half-finished one would be noticed here.
        QCOMPARE(git(folder, {"rev-list", "--all"}), QString());
        withoutIdentity();
    }

    // Only regular files are opened: a pipe where libgit2 opens a file holds no read, a device
    // is not read from, and each makes the repository unreadable with the file named.
    void specialFilesMakeTheRepositoryUnreadable_data()
    {
        QTest::addColumn<QString>("place");  // relative to the repository
        QTest::addColumn<QString>("kind");   // "pipe" or "device"
        QTest::addColumn<QString>("config"); // a setting "name=value" of .git/config first
        // The last place is the ".git" folder itself, which the test removes with its contents
        // before putting the pipe there.
        for (const char* place : {".gitignore", "unter/.gitignore", ".gitattributes", ".git/config", ".git/index",
                                  ".git/info/exclude", ".git"})
            QTest::newRow(place) << QString(place) << QString("pipe") << QString();
        // git resolves a relative include path from the folder of the including file, so
        // "weitere.conf" means ".git/weitere.conf".
        QTest::newRow("include.path target")
            << QString(".git/weitere.conf") << QString("pipe") << QString("include.path=weitere.conf");
        // The link leads to /dev/zero, which never ends: reading it whole would not finish.
        QTest::newRow("link to a device") << QString(".gitignore") << QString("device") << QString();
    }
    void specialFilesMakeTheRepositoryUnreadable()
    {
        QFETCH(QString, place);
        QFETCH(QString, kind);
        QFETCH(QString, config);
        if (!config.isEmpty())
            git(repo(), {"config", config.section('=', 0, 0), config.section('=', 1)});
        // Same size, so the status must hash it, under its attributes.
        TestEnv::writeFile(repo() + "/a.txt", "zwei\n");
        const QString path = repo() + "/" + place;
        if (QFileInfo(path).isDir())
            QVERIFY(QDir(path).removeRecursively());
        // The name must be free first, since neither mkfifo nor link replaces an existing file.
        QFile::remove(path);
        QDir().mkpath(QFileInfo(path).path());
        const bool pipe = kind == "pipe";
        QVERIFY(pipe ? ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 : QFile::link("/dev/zero", path));

        std::optional<GitFacts> facts;
        // Starts with a text that no read returns, so the empty result checked below can only come
        // from the call itself.
        QString changes = "nicht gelesen";
        // Each call gets its own thread and time limit, so a failure shows which of the two was
        // held up.
        QVERIFY(endsByItself([&] { facts = Git::facts(repo()); }, {path}));
        QVERIFY(endsByItself([&] { changes = Git::changes(repo()); }, {path}));
        const QString why = QStringLiteral("„%1“ ist keine gewöhnliche Datei, sondern %2.")
                                .arg(place, pipe ? "eine benannte Pipe" : "ein Gerät");
        QCOMPARE(facts, std::optional(unreadable(why)));
        QCOMPARE(changes, QString());
    }

    // libgit2 reads these files whole: one beyond what a real repository holds is not read.
    void oversizedFilesAreRefused_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<qint64>("limit");
        // The limits come from GitFileRule itself, so the rows follow when a limit is changed
        // there.
        QTest::newRow("config") << QString(".git/config") << GitFileRule::kTextBytes;
        QTest::newRow("index") << QString(".git/index") << GitFileRule::kIndexBytes;
        QTest::newRow("packed refs") << QString(".git/packed-refs") << GitFileRule::kRefListBytes;
        QTest::newRow("ignore file") << QString(".gitignore") << GitFileRule::kTextBytes;
    }
    void oversizedFilesAreRefused()
    {
        QFETCH(QString, place);
        QFETCH(qint64, limit);
        // Sparse: as big as that, without the disk space.
        QFile file(repo() + "/" + place);
        // ReadWrite keeps the content of an existing file and creates one that is missing, such as
        // packed-refs.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(limit + 1));
        file.close();

        const auto facts = Git::facts(repo());
        QVERIFY(facts);
        // Shifting by 20 divides by 1,048,576, so the message names whole megabytes; a limit of
        // 1,048,576 bytes would read as 1.
        QCOMPARE(*facts, unreadable(QStringLiteral("„%1“ ist größer als %2 MB – mehr, als eine solche Datei in einem "
                                                   "echten Repository hat.")
                                        .arg(place)
                                        .arg(limit >> 20)));
        QCOMPARE(Git::changes(repo()), QString());
        // One byte less is not refused for its size.
        QVERIFY(file.resize(limit));
        // The file now ends in zero bytes and may be unreadable for another reason. Therefore only
        // the wording about size is excluded, not every reason.
        QVERIFY(!Git::facts(repo())->whyUnreadable.contains("größer"));
    }

    // Facts and changes come from the folder's own repository only: nothing, or why not.
    void aRepositoryElsewhereGivesNothing_data()
    {
        QTest::addColumn<QString>("folder");  // relative to the home, like all paths here
        QTest::addColumn<QString>("file");    // planted before reading, if any
        QTest::addColumn<QString>("content"); // its text, or where it links to; %1 is the home
        QTest::addColumn<bool>("link");
        QTest::addColumn<QString>("why"); // %1 is the home; "" for no repository at all
        // Filling in "%1/fremd/.git" leaves a new %1 in the text. It stands for the home, which
        // differs per test run and is inserted later by inHome.
        const QString gitDirElsewhere("„.git“ verweist auf ein Repository außerhalb des Projektordners: „%1“.");
        // Converts the literals to QString, because the type of each value put into a row must
        // match its column.
        const auto row = [](const char* name, const char* folder, const char* file, const char* content, bool link,
                            const QString& why) {
            QTest::newRow(name) << QString(folder) << QString(file) << QString(content) << link << why;
        };
        row(".git file to another repository", "verwiesen", "verwiesen/.git", "gitdir: %1/fremd/.git\n", false,
            gitDirElsewhere.arg("%1/fremd/.git"));
        // Here the project folder is the home itself, so the target does lie inside it. It is
        // refused all the same, with a different reason.
        row("a repository in the folder, not its .git", "", ".git", "gitdir: %1/fremd/.git\n", false,
            "„.git“ verweist auf „fremd/.git“; gelesen wird nur ein Repository, das in „.git“ selbst liegt.");
        // No file is planted: "git worktree add" in the test has already written a .git file that
        // points into the other repository.
        row("worktree of another repository", "zweig", "", "", false, gitDirElsewhere.arg("%1/fremd/.git/worktrees/zweig"));
        row("commondir elsewhere", "geklont", "geklont/.git/commondir", "%1/fremd/.git\n", false,
            gitDirElsewhere.arg("%1/fremd/.git"));
        row("core.worktree outside", "geklont", "geklont/.git/config", "[core]\n\tbare = false\n\tworktree = /\n", false,
            "core.worktree zeigt aus dem Projektordner hinaus: „/“.");
        row("objects borrowed from elsewhere", "geklont", "geklont/.git/objects/info/alternates", "%1/fremd/.git/objects\n",
            false, "„.git/objects/info/alternates“ holt Objekte von außerhalb des Projektordners: „%1/fremd/.git/objects“.");
        row("index linked from elsewhere", "geklont", "geklont/.git/index", "%1/fremd/.git/index", true,
            "„.git/index“ führt aus dem Projektordner hinaus: „%1/fremd/.git/index“.");
        // The folder lies in a repository but has none of its own. That counts as no repository at
        // all, so there is no reason to report.
        row("inside a repository above", "geklont/unter", "", "", false, QString());
    }
    void aRepositoryElsewhereGivesNothing()
    {
        QFETCH(QString, folder);
        QFETCH(QString, file);
        QFETCH(QString, content);
        QFETCH(bool, link);
        QFETCH(QString, why);
        const QString home = TestEnv::home();
        // Takes its text by value because replace() changes it in place, and the fetched row is
        // needed unchanged afterwards.
        const auto inHome = [&](QString text) { return text.replace("%1", home); };
        const QString other = home + "/fremd";
        QDir().mkpath(other);
        git(other, {"init", "-q"});
        // The other repository gets a file and a commit of its own, so reading it by mistake would
        // give visible facts.
        TestEnv::writeFile(other + "/geheim.txt", "x\n");
        git(other, {"add", "-A"});
        git(other, {"commit", "-qm", "Fremder Stand"});
        git(other, {"worktree", "add", "-q", home + "/zweig"});
        // Gives the repository above "unter" a change, which would be reported if the search
        // climbed up from there.
        TestEnv::writeFile(repo() + "/unter/neu.txt", "neu\n");
        if (!file.isEmpty()) {
            // Frees the name for the link, as with the index that init() created. Where there is
            // nothing to remove, the failure does not matter.
            QFile::remove(home + "/" + file);
            if (link)
                QVERIFY(QFile::link(inHome(content), home + "/" + file));
            else
                TestEnv::writeFile(home + "/" + file, inHome(content).toUtf8());
        }

        const auto facts = Git::facts(home + "/" + folder);
        // An empty reason in the row means no value at all, not facts with an empty reason.
        QCOMPARE(facts, why.isEmpty() ? std::nullopt : std::optional(unreadable(inHome(why))));
        QCOMPARE(Git::changes(home + "/" + folder), QString());
        // Nor is anything committed there, for the same reason.
        if (!why.isEmpty())
            QCOMPARE(Git::commitEverything(home + "/" + folder), std::optional(inHome(why)));
    }

    // A repository's own parts inside the folder are read as before: a worktree in it, and a
    // submodule whose ".git" file points into the folder's own ".git/modules".
    void ownLayoutsInsideTheFolderAreRead_data()
    {
        QTest::addColumn<QList<QStringList>>("commands"); // git in the repository
        QTest::addColumn<QString>("change");              // what the changes list shows
        QTest::newRow("worktree inside") << QList<QStringList>{{"worktree", "add", "-q", "zweig"}} << "?? zweig/";
        // The inner repository is committed once and recorded by the outer one, then moves on by
        // another commit. Its head no longer matches the recorded commit, so the outer status
        // shows "M modul".
        QTest::newRow("submodule") << QList<QStringList>{{"init", "-q", "--separate-git-dir", ".git/modules/modul", "modul"},
                                                          {"-C", "modul", "commit", "-q", "--allow-empty", "-m", "M"},
                                                          {"add", "modul"},
                                                          {"commit", "-qm", "Modul"},
                                                          {"-C", "modul", "commit", "-q", "--allow-empty", "-m", "W"}}
                                   << "M modul";
    }
    void ownLayoutsInsideTheFolderAreRead()
    {
        QFETCH(QList<QStringList>, commands);
        QFETCH(QString, change);
        QDir().mkpath(repo() + "/.git/modules");
        for (const QStringList& command : commands)
            git(repo(), command);
        // Confirms first that git sees the layout as intended; otherwise a failed setup would look
        // like a reading error.
        QCOMPARE(git(repo(), {"status", "--short"}), change);
        const auto facts = Git::facts(repo());
        QVERIFY(facts);
        QCOMPARE(facts->whyUnreadable, QString());
        QCOMPARE(facts->changed, 1);
        QCOMPARE(Git::changes(repo()).section('\n', 0, 0), change);
    }

    // What git takes from the environment (GIT_DIR and its kin) names no repository here.
    void theEnvironmentNamesNoRepository()
    {
        const QString other = TestEnv::home() + "/fremd";
        git(TestEnv::home(), {"init", "-q", other});
        // Names and values belong together by position: GIT_WORK_TREE gets "/", for example.
        const QList<QByteArray> names{"GIT_DIR", "GIT_WORK_TREE", "GIT_COMMON_DIR", "GIT_INDEX_FILE"};
        const QList<QString> values{other + "/.git", "/", other + "/.git", other + "/.git/index"};
        for (qsizetype i = 0; i < names.size(); ++i)
            qputenv(names[i].constData(), QFile::encodeName(values[i]));
        // Both reads happen while the variables are set, and the checks follow only after their
        // removal. A failed check leaves the function at once and would otherwise pass the
        // variables on to later tests.
        const auto facts = Git::facts(repo());
        const auto none = Git::facts(TestEnv::home());
        for (const QByteArray& name : names)
            qunsetenv(name.constData());
        QVERIFY(facts);
        QCOMPARE(facts->lastCommitSubject, "Erster Stand");
        // The home has no repository, so facts here could only have come from GIT_DIR.
        QCOMPARE(none, std::nullopt);
    }

    void aheadCountsCommitsTheUpstreamLacks()
    {
        const QString remote = TestEnv::home() + "/entfernt.git";
        git(TestEnv::home(), {"clone", "-q", "--bare", repo(), remote});
        git(repo(), {"remote", "add", "origin", remote});
        // The fetch creates origin/haupt, which must exist before it can be set as upstream.
        git(repo(), {"fetch", "-q", "origin"});
        git(repo(), {"branch", "-q", "--set-upstream-to=origin/haupt"});
        QCOMPARE(Git::facts(repo())->ahead, 0);
        for (const char* subject : {"Zweiter Stand", "Dritter Stand"})
            git(repo(), {"commit", "-q", "--allow-empty", "-m", subject});
        // Two commits were made locally and none was pushed; 0 became 2 without contacting the
        // remote.
        QCOMPARE(Git::facts(repo())->ahead, 2);
        git(repo(), {"push", "-q", "origin", "haupt"});
        git(repo(), {"fetch", "-q", "origin"});
        QCOMPARE(Git::facts(repo())->ahead, 0);
    }

    void commitOnAnExistingRepositoryFollowsItsHead()
    {
        // commitEverything() does not go through git() and so does not get its command-line
        // identity; it needs one in the configuration.
        TestEnv::writeFile(TestEnv::home() + "/.gitconfig", "[user]\n\tname = Test\n\temail = t@example.invalid\n");
        TestEnv::writeFile(repo() + "/a.txt", "eins\nzwei\n");
        QCOMPARE(Git::commitEverything(repo()), std::nullopt);
        // Newest first: the new commit stands on the old one instead of starting a separate
        // history.
        QCOMPARE(git(repo(), {"log", "--format=%s"}), "Projekt angelegt\nErster Stand");
        // An empty status also shows that the index was saved with the commit. If it were still
        // the old one, a.txt would be listed as changed.
        QCOMPARE(git(repo(), {"status", "--porcelain"}), QString());
        // Nothing changed since: no empty commit follows.
        QCOMPARE(Git::commitEverything(repo()), std::nullopt);
        // Two commits in total, the one from init() and the first call's.
        QCOMPARE(git(repo(), {"rev-list", "--count", "HEAD"}), "2");
    }
};

NUBRIK_TEST(GitTests);
#include "GitTests.moc"
