/*
 * Runs the shared store against a throwaway home and checks the symlinks it makes in the skill
 * folders, what it takes away again, and when the setup script is run. Before a test, init builds
 * a new home, puts a fake login shell in SHELL and installs a 1.5 tree with five skills. The tests
 * then lay out entries of their own, call the store and look at the result on disk. SHELL and
 * CODEX_HOME belong to the whole process, so the class puts them back once it is done.
 */
#include "SavedShell.h"
#include "FrameworkFixture.h"
#include "TestRegistry.h"
#include "agents/AgentEnv.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <sys/stat.h>

using namespace FrameworkFixture;

namespace {
// The counts from linkSkills are measured against these five names: what is linked plus what is
// blocked must add up to five when there is a single target folder.
const QStringList kFive{"alpha", "beta", "faq", "hero", "preise"};

// lstat looks at the link itself and not at what it points to, so a link that was deleted and made
// again can show up as a new number. A path that can't be read gives 0.
ino_t inode(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// Gives the absolute target even when nothing exists there, and an empty string when the path is
// no symlink.
QString target(const QString& link)
{
    return QFileInfo(link).symLinkTarget();
}
}

// The framework's skills linked into the agents' skill folders, and its setup script.
class FrameworkLinksTests : public QObject {
    Q_OBJECT
    QByteArray shell;
    QString bin;

    // Points the login search path at a folder of our own fake tools only.
    void fakeSearchPath()
    {
        bin = TestEnv::home() + "/bin";
        QDir().mkpath(bin);
        // The script ignores its arguments and prints the path between two marks, for example
        // __NBPATH__/tmp/h/bin__ for the home /tmp/h.
        const QString login = TestEnv::writeScript("login-shell", "#!/bin/sh\necho '__NBPATH__" + bin.toUtf8() + "__'\n");
        qputenv("SHELL", login.toUtf8());
        // The codex test sets this variable and leaves it set, so it has to go before the next
        // test looks for skill folders.
        qunsetenv("CODEX_HOME");
        // Has to follow the change of SHELL, or the probe would still ask the earlier shell.
        SavedShell::probeAnew();
    }

private slots:
    void initTestCase() { shell = qgetenv("SHELL"); }
    void init()
    {
        // Comes first because the bin folder, the login script and the installed tree are created
        // below this home.
        TestEnv::freshHome();
        fakeSearchPath();
        installTree("1.5", kFive);
    }
    void cleanupTestCase()
    {
        // A null array means SHELL was not set at the start, which is different from set but
        // empty, so it is removed again instead of being set to an empty value.
        shell.isNull() ? qunsetenv("SHELL") : qputenv("SHELL", shell);
        qunsetenv("CODEX_HOME");
        AgentEnv::resetCaches();
    }

    void linksEverySkillOnce()
    {
        FrameworkStore& store = FrameworkStore::shared();
        QCOMPARE(store.linkSkills(), std::pair(5, QStringList()));
        QCOMPARE(store.linkedSkills(), QSet<QString>(kFive.cbegin(), kFive.cend()));
        QCOMPARE(target(FrameworkStore::skillsDir() + "/hero"), FrameworkStore::root() + "/skills/hero");
        const ino_t first = inode(FrameworkStore::skillsDir() + "/hero");
        QCOMPARE(store.linkSkills(), std::pair(5, QStringList()));
        // The second run reports five again but keeps the existing link: the same inode shows it
        // was not deleted and recreated.
        QCOMPARE(inode(FrameworkStore::skillsDir() + "/hero"), first);
        // Neither a codex home nor a codex executable exists here, so the store's own skills
        // folder is the sole target.
        QCOMPARE(FrameworkStore::skillTargets(), QStringList({FrameworkStore::skillsDir()}));
    }

    void foreignEntriesStay()
    {
        const QString skills = FrameworkStore::skillsDir();
        TestEnv::writeFile(skills + "/hero/SKILL.md", "mein eigener");
        QDir().mkpath(TestEnv::home() + "/meine/faq");
        QVERIFY(QFile::link(TestEnv::home() + "/meine/faq", skills + "/faq"));
        // Nothing is created at this target, so alpha starts as a dangling link, whereas faq above
        // points to a folder that exists.
        QVERIFY(QFile::link(TestEnv::home() + "/weg", skills + "/alpha"));
        QDir().mkpath(TestEnv::home() + "/alt/NB-PREMIUM-TAKTWERK-FRAMEWORK/skills/beta");
        QVERIFY(QFile::link(TestEnv::home() + "/alt/NB-PREMIUM-TAKTWERK-FRAMEWORK/skills/beta", skills + "/beta"));

        // The real hero folder and the live faq link block two of the five names, which leaves
        // alpha, beta and preise: 3 linked, with the blocked names in sorted order.
        QCOMPARE(FrameworkStore::shared().linkSkills(), std::pair(3, QStringList({"faq", "hero"})));
        QCOMPARE(TestEnv::readBytes(skills + "/hero/SKILL.md"), QByteArray("mein eigener"));
        QCOMPARE(target(skills + "/faq"), TestEnv::home() + "/meine/faq");
        QCOMPARE(target(skills + "/alpha"), FrameworkStore::root() + "/skills/alpha");
        // The old target existed, yet the link is redirected, because it led into another folder
        // with the framework's name.
        QCOMPARE(target(skills + "/beta"), FrameworkStore::root() + "/skills/beta");
    }

    void codexFolderIsLinkedWhenCodexIsThere_data()
    {
        QTest::addColumn<bool>("home");
        QTest::addColumn<bool>("executable");
        QTest::newRow("codex home") << true << false;
        QTest::newRow("codex on the search path") << false << true;
    }
    void codexFolderIsLinkedWhenCodexIsThere()
    {
        QFETCH(bool, home);
        QFETCH(bool, executable);
        const QString codexHome = TestEnv::home() + "/codex-home";
        qputenv("CODEX_HOME", codexHome.toUtf8());
        if (home)
            QDir().mkpath(codexHome);
        if (executable)
            TestEnv::writeFile(bin + "/codex", "#!/bin/sh\n"), QFile::setPermissions(bin + "/codex", QFile::ExeOwner | QFile::ReadOwner);
        TestEnv::writeFile(codexHome + "/skills/hero/SKILL.md", "eigener");

        // The count goes by skill and not by folder: hero is blocked in the codex folder but
        // linked in the other one, so it adds to the 5 and is also listed as blocked.
        QCOMPARE(FrameworkStore::shared().linkSkills(), std::pair(5, QStringList({"hero"})));
        QCOMPARE(target(codexHome + "/skills/faq"), FrameworkStore::root() + "/skills/faq");

        FrameworkStore::shared().unlinkSkills();
        QVERIFY(!QFileInfo(codexHome + "/skills/faq").isSymLink());
        QVERIFY(!QFileInfo(FrameworkStore::skillsDir() + "/faq").isSymLink());
        QCOMPARE(TestEnv::readBytes(codexHome + "/skills/hero/SKILL.md"), QByteArray("eigener"));
        QCOMPARE(FrameworkStore::shared().linkedSkills(), QSet<QString>());
    }

    void unlinkKeepsForeignLinks()
    {
        const QString skills = FrameworkStore::skillsDir();
        QDir().mkpath(skills);
        QVERIFY(QFile::link(TestEnv::home() + "/kopie/NB-PREMIUM-TAKTWERK-FRAMEWORK/skills/faq", skills + "/faq"));
        FrameworkStore::shared().linkSkills();
        FrameworkStore::shared().unlinkSkills();
        // QDir::System makes QDir list broken symlinks too; without it a leftover dangling link
        // would go unnoticed.
        QCOMPARE(QDir(skills).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(QFile::link(TestEnv::home() + "/woanders", skills + "/hero"));
        FrameworkStore::shared().unlinkSkills();
        // This link has the name of a skill, but its target lies outside the framework, so
        // unlinking leaves it in place.
        QCOMPARE(target(skills + "/hero"), TestEnv::home() + "/woanders");
    }

    void setupRunsFromVersionOneSix_data()
    {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<bool>("runs");
        QTest::newRow("1.5") << QByteArray("1.5") << false;
        QTest::newRow("1.6") << QByteArray("1.6") << true;
        // Compared as text, 1.10 would sort before 1.6; this row holds the comparison to number
        // parts.
        QTest::newRow("1.10") << QByteArray("1.10") << true;
    }
    void setupRunsFromVersionOneSix()
    {
        QFETCH(QByteArray, version);
        QFETCH(bool, runs);
        installTree(version);
        TestEnv::writeFile(FrameworkStore::root() + "/tools/setup.mjs", "// setup");
        // printf repeats its format for each argument, so the arguments come out joined by bars,
        // followed by the working directory, the key and HOME.
        TestEnv::writeFile(bin + "/node", "#!/bin/sh\nprintf '%s|' \"$@\"\npwd\necho \"key=${NB_API_KEY:-weg} home=$HOME\"\n");
        QFile::setPermissions(bin + "/node", QFile::ExeOwner | QFile::ReadOwner);
        qputenv("NB_API_KEY", "geheim");
        // A failing QCOMPARE returns early, and the guard still removes the key then.
        const auto unset = qScopeGuard([] { qunsetenv("NB_API_KEY"); });

        const auto output = FrameworkStore::runSetup({"--link-skills", "--global-hint"});
        if (!runs) {
            QCOMPARE(output, std::nullopt);
            return;
        }
        const QString root = FrameworkStore::root();
        // The script path is the first argument and the framework folder the working directory.
        // The key is set in this process, yet the child prints the fallback "weg", so it is not
        // handed on.
        QCOMPARE(output, root + "/tools/setup.mjs|--link-skills|--global-hint|" + root + "\nkey=weg home=" + TestEnv::home() + "\n");
    }

    void setupNeedsItsScript()
    {
        installTree("1.6");
        // The version would be new enough, but tools/setup.mjs was not written, so there is
        // nothing to run.
        QCOMPARE(FrameworkStore::runSetup({}), std::nullopt);
    }
};

// The Q_OBJECT class lives in a .cpp, so its moc output has to be included after it for the slots
// to be found.
NUBRIK_TEST(FrameworkLinksTests);
#include "FrameworkLinksTests.moc"
