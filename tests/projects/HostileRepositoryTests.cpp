#include "ProjectTestFiles.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/WaitPool.h"
#include "platform/Git.h"
#include "projects/ProjectStore.h"
#include "runs/Handoff.h"
#include "sessions/Store.h"

#include <QJsonObject>
#include <QTest>

using namespace ProjectTestFiles;

namespace {
ProjectStore& store()
{
    return ProjectStore::shared();
}

// Every hook git knows of that a read, a commit or a reference update could start.
const QStringList kHooks{"pre-commit",       "prepare-commit-msg", "commit-msg",        "post-commit",
                         "post-checkout",    "post-merge",         "post-rewrite",      "reference-transaction",
                         "post-index-change", "pre-auto-gc",       "fsmonitor-watchman", "pre-push"};

// A head commit carrying a signature, written as a raw object so that no gpg is needed.
void signHead(const QString& repo)
{
    const QString commit = "tree " + TestGit::output(repo, {"rev-parse", "HEAD^{tree}"}) + "\nparent " + TestGit::output(repo, {"rev-parse", "HEAD"})
                           + "\nauthor Test <test@example.org> 1700000000 +0000"
                             "\ncommitter Test <test@example.org> 1700000000 +0000"
                             "\ngpgsig -----BEGIN PGP SIGNATURE-----\n \n iQEzBAABCAAdFiEE\n -----END PGP SIGNATURE-----"
                             "\n\nSignierter Stand\n";
    const QString file = TestEnv::home() + "/commit-objekt";
    TestEnv::writeFile(file, commit.toUtf8());
    const QString id = TestGit::output(repo, {"hash-object", "-w", "-t", "commit", file});
    TestGit::output(repo, {"update-ref", "HEAD", id});
    QCOMPARE(TestGit::output(repo, {"log", "-1", "--format=%s"}), "Signierter Stand");
}

void plantHooks(const QString& folder, const QString& program)
{
    for (const QString& name : kHooks) {
        TestEnv::writeFile(folder + "/" + name, "#!/bin/sh\nexec '" + program.toUtf8() + "' hook\n");
        QFile::setPermissions(folder + "/" + name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}
}

// A cloned repository and the user's own configuration name a program on one route each; the
// app's every git path (init, the project page, a session's stop, a hand-over, a new
// project's first commit) starts none of them.
class HostileRepositoryTests : public QObject {
    Q_OBJECT

    QString repo() const { return TestEnv::home() + "/geklont"; }
    QString marker() const { return TestEnv::home() + "/programm-lief"; }

    // The committed clone with a signed head and a changed, an unchanged-size and a new file.
    void buildClone()
    {
        QDir().mkpath(repo());
        TestGit::output(repo(), {"init", "-q"});
        TestEnv::writeFile(repo() + "/a.txt", "eins\n");
        TestEnv::writeFile(repo() + "/b.txt", "bleibt\n");
        TestGit::output(repo(), {"add", "-A"});
        TestGit::output(repo(), {"commit", "-qm", "Erster Stand"});
        signHead(repo());
        TestEnv::writeFile(repo() + "/a.txt", "zwei\n");
        TestEnv::writeFile(repo() + "/b.txt", "bleibt\nmehr\n");
        TestEnv::writeFile(repo() + "/c.txt", "neu\n");
    }

    // The route's settings in the clone's and the user's configuration, with its attributes.
    void plant(const QStringList& settings, const QByteArray& attributes)
    {
        const QString program = TestEnv::writeScript(
            "programm", "#!/bin/sh\necho \"$0 $*\" >> '" + marker().toUtf8() + "'\ncat >/dev/null\nexit 1\n");
        plantHooks(repo() + "/.git/hooks", program);
        plantHooks(TestEnv::home() + "/haken", program);
        const QString globalConfig = TestEnv::home() + "/.gitconfig";
        const QString globalAttributes = TestEnv::home() + "/attribute";
        TestGit::output(repo(), {"config", "--file", globalConfig, "core.attributesFile", globalAttributes});
        for (const QString& pair : settings) {
            const QString value = pair.section('=', 1).replace("@", program).replace("~", TestEnv::home());
            for (const QString& file : {repo() + "/.git/config", globalConfig})
                TestGit::output(repo(), {"config", "--file", file, pair.section('=', 0, 0), value});
        }
        TestEnv::writeFile(repo() + "/.gitattributes", attributes);
        TestEnv::writeFile(globalAttributes, attributes);
    }

private slots:
    void init()
    {
        TestEnv::freshHome();
        ProjectStore::persist = true;
        gitIdentity(true);
        store().reload();
    }

    void noRouteStartsAProgram_data()
    {
        QTest::addColumn<QStringList>("settings"); // "name=value"; "@" is the planted program, "~" the home
        QTest::addColumn<QByteArray>("attributes");
        QTest::newRow("file-system monitor") << QStringList{"core.fsmonitor=@", "core.untrackedCache=true"} << QByteArray();
        QTest::newRow("hooks") << QStringList{"core.hooksPath=~/haken"} << QByteArray();
        QTest::newRow("pager") << QStringList{"core.pager=@", "pager.status=@", "pager.diff=@", "pager.log=@"}
                               << QByteArray();
        QTest::newRow("external diff") << QStringList{"diff.external=@"} << QByteArray();
        QTest::newRow("text conversion") << QStringList{"diff.zeig.textconv=@", "diff.zeig.cachetextconv=false"}
                                         << QByteArray("* diff=zeig\n");
        QTest::newRow("signature display") << QStringList{"log.showSignature=true", "gpg.program=@"} << QByteArray();
        QTest::newRow("signature programs")
            << QStringList{"gpg.program=@", "gpg.ssh.program=@", "gpg.x509.program=@", "gpg.format=ssh",
                           "gpg.ssh.allowedSignersFile=~/erlaubt", "log.showSignature=true"}
            << QByteArray();
        QTest::newRow("clean and smudge filters")
            << QStringList{"filter.x.clean=@", "filter.x.smudge=@", "filter.x.required=true"} << QByteArray("* filter=x\n");
        QTest::newRow("process filter") << QStringList{"filter.x.process=@", "filter.x.required=true"}
                                        << QByteArray("* filter=x\n");
        QTest::newRow("commit signing") << QStringList{"commit.gpgSign=true", "gpg.program=@", "user.signingKey=X"}
                                        << QByteArray();
    }
    void noRouteStartsAProgram()
    {
        QFETCH(QStringList, settings);
        QFETCH(QByteArray, attributes);
        buildClone();
        plant(settings, attributes);

        // `nubrik2 init` registers the clone and reads its facts.
        QString answer;
        store().api({{"action", "init"}, {"cwd", repo()}}, [&answer](const QString& body) { answer = body; });
        QTRY_VERIFY_WITH_TIMEOUT(answer.contains(R"("project")"), 30000);
        const auto project = store().projectForPath(repo());
        QVERIFY(project);
        QTRY_VERIFY_WITH_TIMEOUT(store().git().contains(project->id), 30000);
        QVERIFY(store().git().value(project->id).lastCommit.startsWith("Signierter Stand · "));
        QCOMPARE(store().git().value(project->id).changed, 4);

        // The project page reads them again, and so does a session's stop.
        store().refreshGit(*project);
        Store sessions;
        sessions.handle({{"_path", "/hook"}, {"hook_event_name", "Stop"}, {"session_id", "s1"}, {"cwd", repo()}},
                        [](const QString&) {});
        QVERIFY(WaitPool::outside().waitForDone(30000));

        // A hand-over writes what changed.
        Handoff::write(repo(), Agent::claude, Agent::codex, "Aufgabe", QString(), std::nullopt, {});
        QVERIFY(read(repo() + "/.nb/HANDOFF.md").contains(" M b.txt\n?? .gitattributes"));

        // A new project gets its first commit under the user's configuration.
        const Project fresh = store().createProject("Neu", TestEnv::home(), "Ziel", true);
        QTRY_COMPARE_WITH_TIMEOUT(Git::facts(fresh.path).value_or(GitFacts()).lastCommitSubject, "Projekt angelegt", 30000);
        QVERIFY(WaitPool::shared().waitForDone(30000));

        QVERIFY2(!QFile::exists(marker()), read(marker()).constData());
    }
};

NUBRIK_TEST(HostileRepositoryTests);
#include "HostileRepositoryTests.moc"
