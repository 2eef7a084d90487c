#include "TestEnv.h"
#include "TestRegistry.h"
#include "platform/Git.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

// git in a project folder whose repository names programs of its own: none of them runs.
class GitTests : public QObject {
    Q_OBJECT

    QString repo() const { return TestEnv::home() + "/geklont"; }
    QString marker() const { return TestEnv::home() + "/programm-lief"; }

    void git(const QStringList& arguments)
    {
        QProcess process;
        process.setWorkingDirectory(repo());
        process.start("git", arguments);
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 0);
    }

    // A script that leaves the marker behind and fails, as a planted program would act.
    QString planted(const QString& name)
    {
        return TestEnv::writeScript(name, "#!/bin/sh\necho \"$0 $*\" >> '" + marker().toUtf8() + "'\nexit 1\n");
    }

private slots:
    void init()
    {
        TestEnv::freshHome();
        QDir().mkpath(repo());
        git({"init", "-q"});
        git({"config", "user.name", "Test"});
        git({"config", "user.email", "test@example.invalid"});
        TestEnv::writeFile(repo() + "/a.txt", "eins\n");
        git({"add", "-A"});
        git({"commit", "-qm", "Erster Stand"});
    }

    void repositoryProgramsNeverRun_data()
    {
        QTest::addColumn<QStringList>("settings");   // "name=value" pairs; "@" is the planted program, "~" the home
        QTest::newRow("file-system monitor") << QStringList{"core.fsmonitor=@"};
        QTest::newRow("external diff") << QStringList{"diff.external=@"};
        QTest::newRow("text conversion") << QStringList{"diff.zeig.textconv=@"};
        QTest::newRow("hooks") << QStringList{"core.hooksPath=~/haken"};
    }
    void repositoryProgramsNeverRun()
    {
        QFETCH(QStringList, settings);
        const QString program = planted("programm");
        for (const QString& folder : {TestEnv::home() + "/haken", repo() + "/.git/hooks"})
            for (const QString& name : {"pre-commit", "commit-msg", "post-commit"}) {
                TestEnv::writeFile(folder + "/" + name, "#!/bin/sh\ntouch '" + marker().toUtf8() + "'\n");
                QFile::setPermissions(folder + "/" + name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            }
        for (const QString& pair : settings)
            git({"config", pair.section('=', 0, 0), pair.section('=', 1).replace("@", program).replace("~", TestEnv::home())});
        TestEnv::writeFile(repo() + "/.gitattributes", "*.txt diff=zeig\n");
        TestEnv::writeFile(repo() + "/a.txt", "eins\nzwei\n");

        const QString changes = Git::changes(repo(), QDeadlineTimer(30000));
        QVERIFY2(changes.contains("M a.txt") && changes.contains("a.txt | 1 +"), qPrintable(changes));
        QVERIFY(Git::run(repo(), {"diff"}, QDeadlineTimer(30000)).value_or("").contains("+zwei"));
        QVERIFY(Git::commitEverything(repo(), QDeadlineTimer(30000)));
        QVERIFY(Git::run(repo(), {"log", "-1", "-p"}, QDeadlineTimer(30000)).value_or("").contains("+zwei"));
        QCOMPARE(Git::run(repo(), {"log", "-1", "--format=%s"}, QDeadlineTimer(30000)), QString("Projekt angelegt\n"));
        QVERIFY2(!QFile::exists(marker()), TestEnv::readBytes(marker()).constData());
    }

    void hangingGitEndsAtTheDeadline()
    {
        const QString fake = TestEnv::writeScript("git", "#!/bin/sh\nsleep 60\n");
        QCOMPARE(Git::run(repo(), {"status"}, QDeadlineTimer(300), fake), std::nullopt);
    }

    void failingGitGivesNothing()
    {
        QCOMPARE(Git::run(TestEnv::home(), {"status"}, QDeadlineTimer(30000)), std::nullopt);
    }
};

NUBRIK_TEST(GitTests);
#include "GitTests.moc"
