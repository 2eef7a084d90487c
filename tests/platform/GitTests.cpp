#include "TestEnv.h"
#include "TestRegistry.h"
#include "platform/Git.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

// Reading and committing through libgit2, as `git` itself would show the repository.
class GitTests : public QObject {
    Q_OBJECT

    QString repo() const { return TestEnv::home() + "/geklont"; }

    QString git(const QString& folder, const QStringList& arguments)
    {
        QProcess process;
        process.setWorkingDirectory(folder);
        process.start("git", QStringList{"-c", "user.name=Test", "-c", "user.email=test@example.invalid"} + arguments);
        process.waitForFinished();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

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
        git(repo(), {"commit", "-qm", "Erster Stand\n\nMit Text darunter"});
    }

    void changesReadLikeGitStatusAndDiffStat()
    {
        TestEnv::writeFile(repo() + "/a.txt", "eins\nzwei\n");
        QVERIFY(QFile::remove(repo() + "/weg.txt"));
        TestEnv::writeFile(repo() + "/neu.txt", "neu\n");
        TestEnv::writeFile(repo() + "/ignoriert.log", "x\n");
        TestEnv::writeFile(repo() + "/.gitignore", "*.log\n");
        QCOMPARE(Git::changes(repo()), QString("M a.txt\n D weg.txt\n?? .gitignore\n?? neu.txt\n\n"
                                               " a.txt   | 1 +\n weg.txt | 1 -\n"
                                               " 2 files changed, 1 insertion(+), 1 deletion(-)"));
        QCOMPARE(Git::changes(repo()).section("\n\n", 1), " " + git(repo(), {"diff", "--stat"}));
    }

    void cleanOrMissingRepositoryHasNoChanges()
    {
        QCOMPARE(Git::changes(repo()), QString());
        QCOMPARE(Git::changes(TestEnv::home()), QString());
        QCOMPARE(Git::facts(TestEnv::home()), std::nullopt);
        QVERIFY(!Git::insideWorkTree(TestEnv::home()));
        QVERIFY(Git::insideWorkTree(repo() + "/unter"));
    }

    void factsNameBranchChangesAndLastCommit()
    {
        TestEnv::writeFile(repo() + "/neu.txt", "neu\n");
        const auto facts = Git::facts(repo());
        QVERIFY(facts);
        QCOMPARE(facts->branch, "haupt");
        QCOMPARE(facts->changed, 1);
        QCOMPARE(facts->ahead, 0);
        QCOMPARE(facts->lastCommitSubject, "Erster Stand");
        QCOMPARE(facts->lastCommitTime->toSecsSinceEpoch(), git(repo(), {"log", "-1", "--format=%ct"}).toLongLong());
        QCOMPARE(facts->whyNoCommit, QString());
    }

    void trackedFilesAreTheIndexBelowTheFolder()
    {
        TestEnv::writeFile(repo() + "/unversioniert.txt", "x\n");
        QCOMPARE(Git::trackedFiles(repo()), QStringList({"a.txt", "unter/b.txt", "weg.txt"}));
        QCOMPARE(Git::trackedFiles(repo() + "/unter"), QStringList{"b.txt"});
        QCOMPARE(Git::trackedFiles(TestEnv::home()), std::nullopt);
    }

    // A repository that wants a filter program for every file is read without it, and fully.
    void unknownFilterDriverNeitherRunsNorFails()
    {
        TestEnv::writeFile(repo() + "/.gitattributes", "* filter=fremd\n");
        git(repo(), {"config", "filter.fremd.required", "true"});
        TestEnv::writeFile(repo() + "/a.txt", "zwei\n");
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
        QTest::newRow("empty address") << QByteArray("[user]\n\tname = Test\n\temail = \n") << QByteArray() << false;
        QTest::newRow("global configuration") << QByteArray("[user]\n\tname = Test\n\temail = t@example.invalid\n")
                                              << QByteArray() << true;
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

        const std::optional<QString> failure = Git::commitEverything(folder);
        const auto facts = Git::facts(folder);
        QVERIFY(facts);
        QCOMPARE(Git::missingIdentity(folder), committed ? std::nullopt : std::optional(Git::noIdentity));
        if (committed) {
            QCOMPARE(failure, std::nullopt);
            QCOMPARE(facts->lastCommitSubject, "Projekt angelegt");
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
        QCOMPARE(git(folder, {"rev-list", "--all"}), QString());
        withoutIdentity();
    }

    void commitOnAnExistingRepositoryFollowsItsHead()
    {
        TestEnv::writeFile(TestEnv::home() + "/.gitconfig", "[user]\n\tname = Test\n\temail = t@example.invalid\n");
        TestEnv::writeFile(repo() + "/a.txt", "eins\nzwei\n");
        QCOMPARE(Git::commitEverything(repo()), std::nullopt);
        QCOMPARE(git(repo(), {"log", "--format=%s"}), "Projekt angelegt\nErster Stand");
        QCOMPARE(git(repo(), {"status", "--porcelain"}), QString());
        // Nothing changed since: no empty commit follows.
        QCOMPARE(Git::commitEverything(repo()), std::nullopt);
        QCOMPARE(git(repo(), {"rev-list", "--count", "HEAD"}), "2");
    }
};

NUBRIK_TEST(GitTests);
#include "GitTests.moc"
