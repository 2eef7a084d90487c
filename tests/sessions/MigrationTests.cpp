/*
 * Checks how data of version 1 is taken over: the projects file is copied, settings that are still
 * unset are filled in, and the command link is pointed at the new command. The tests lay out old
 * files at the paths Migration itself reports, run either a single step or the whole of
 * Migration::run, and then look at both the new files and the old ones, which must stay as they
 * were. Defaults::shared() and the app mark of AppIdentity are shared by all tests, so init
 * reloads the one and runAsApp puts back the other.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/AppHome.h"
#include "core/Defaults.h"
#include "platform/AppIdentity.h"
#include "agents/Installer.h"
#include "sessions/Migration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

namespace {
// One project as version 1 wrote it: a key order and spacing of its own, to show the copy is byte for byte.
const QByteArray kOneProject = R"({"tasks" : [],
  "projects" : [ {"name":"Shop","path":"/home/u/shop","goal":"","id":"3F2504E0-4F89-11D3-9A0C-0305E82C3301",
  "created":"2025-03-01T10:00:00Z"} ]})";

// Set to true once projects have come over. The tests ask for it with stored, where an empty
// optional means the key was not written at all, so a stored false would fail them too.
const Defaults::Key kTakenOver{"uebernommenVonV1", Defaults::Type::Bool, false};

QString v1File()
{
    return Migration::v1DataDir() + "/projects.json";
}

QString ownFile()
{
    return AppHome::supportDir() + "/projects.json";
}

void writeV1Settings(const QMap<QString, QVariant>& values)
{
    QDir().mkpath(QFileInfo(Migration::v1SettingsPath()).path());
    // The destructor of QSettings writes the file, so it is complete on disk when this function
    // returns.
    QSettings old(Migration::v1SettingsPath(), QSettings::IniFormat);
    for (auto it = values.begin(); it != values.end(); ++it)
        old.setValue(it.key(), it.value());
}

QSettings ownSettings()
{
    // QSettings cannot be copied; returning it by value works because the object is built directly
    // in the caller. Opening the file itself shows which keys are really stored, apart from the
    // defaults.
    return QSettings(Defaults::shared().filePath(), QSettings::IniFormat);
}

void runAsApp()
{
    AppIdentity::markAsApp(true);
    Migration::run();
    // Later tests expect the mark to be off again, above all onlyTheAppTakesOver.
    AppIdentity::markAsApp(false);
}
}

class MigrationTests : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        TestEnv::freshHome();
        // The shared object outlives a test, so it must read its settings anew, and only after the
        // home has changed.
        Defaults::shared().reload();
    }

    void copiesTheProjectsFileOnce()
    {
        TestEnv::writeFile(v1File(), kOneProject);
        QCOMPARE(Migration::copyData(Migration::v1DataDir(), AppHome::supportDir()), std::optional<int>(1));
        QCOMPARE(TestEnv::readBytes(ownFile()), kOneProject);
        QCOMPARE(TestEnv::mode(AppHome::supportDir()), 0700);

        // The old file now differs from the copy, so a second copy would show: it would return 0
        // and leave an empty list.
        TestEnv::writeFile(v1File(), R"({"projects":[],"tasks":[]})");
        QCOMPARE(Migration::copyData(Migration::v1DataDir(), AppHome::supportDir()), std::nullopt);
        QCOMPARE(TestEnv::readBytes(ownFile()), kOneProject);
    }

    void nothingWithoutVersionOneData()
    {
        QCOMPARE(Migration::copyData(Migration::v1DataDir(), AppHome::supportDir()), std::nullopt);
        // Old settings alone do not start a takeover; without a projects file even an unset key
        // stays unset.
        writeV1Settings({{"defaultAgent", "codex"}});
        runAsApp();
        QVERIFY(!ownSettings().contains("defaultAgent"));
        QVERIFY(!Defaults::shared().stored(kTakenOver));
    }

    void refusesFilesTheStoreRejects_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("no JSON") << QByteArray("{\"projects\": [");
        // replace changes the array in place, so it works on a copy of the constant.
        QTest::newRow("date not ISO 8601") << QByteArray(kOneProject).replace("2025-03-01T10:00:00Z", "01.03.2025");
        QTest::newRow("no tasks list") << QByteArray(R"({"projects":[]})");
    }

    // A refused file stays where it is, the unset keys still come over, and nothing claims projects came.
    void refusesFilesTheStoreRejects()
    {
        QFETCH(QByteArray, content);
        TestEnv::writeFile(v1File(), content);
        // 0 means a file was found but refused, while std::nullopt means there was nothing to copy
        // or an own file already existed.
        QCOMPARE(Migration::copyData(Migration::v1DataDir(), AppHome::supportDir()), std::optional<int>(0));
        QVERIFY(!QFileInfo::exists(ownFile()));

        writeV1Settings({{"defaultAgent", "codex"}});
        runAsApp();
        QCOMPARE(ownSettings().value("defaultAgent").toString(), "codex");
        QVERIFY(!Defaults::shared().stored(kTakenOver));
        QVERIFY(!QFileInfo::exists(ownFile()));
        QCOMPARE(TestEnv::readBytes(v1File()), content);
    }

    void takesOverTheUnsetKeysOnly()
    {
        TestEnv::writeFile(v1File(), kOneProject);
        const QStringList favourites{"/home/u/a", "/home/u/b"};
        writeV1Settings({{"defaultAgent", "codex"},
                         {"favorites", favourites},
                         {"approvalTimeout", 300},
                         {"soundsOn", false},
                         {"projectRoot", "/home/u/v1-projekte"},
                         {"runInBackground", false},
                         {"qaScript", "/alt/qa.mjs"}});
        {
            // The block ends the life of this object, so the value is written before the migration
            // runs and counts as already set.
            QSettings own = ownSettings();
            own.setValue("projectRoot", "/home/u/v2-projekte");
        }
        const QByteArray v1Settings = TestEnv::readBytes(Migration::v1SettingsPath());

        runAsApp();

        QSettings own = ownSettings();
        QCOMPARE(own.value("defaultAgent").toString(), "codex");
        QCOMPARE(own.value("favorites").toStringList(), favourites);
        QCOMPARE(own.value("approvalTimeout").toInt(), 300);
        QCOMPARE(own.value("projectRoot").toString(), "/home/u/v2-projekte");
        // Compared as text because toBool would give false for a missing key as well; a missing
        // key reads as an empty string here.
        QCOMPARE(own.value("soundsOn").toString(), QString("false"));
        // These two keys are unset on the new side too, yet they are left behind.
        QVERIFY(!own.contains("runInBackground"));
        QVERIFY(!own.contains("qaScript"));
        QCOMPARE(Defaults::shared().stored(kTakenOver), std::optional<QVariant>(true));
        QCOMPARE(TestEnv::readBytes(Migration::v1SettingsPath()), v1Settings);
        QCOMPARE(TestEnv::readBytes(v1File()), kOneProject);
    }

    void onlyTheAppTakesOver()
    {
        TestEnv::writeFile(v1File(), kOneProject);
        writeV1Settings({{"defaultAgent", "codex"}});
        // Called without the app mark, so run must leave both projects and settings alone.
        Migration::run();
        QVERIFY(!QFileInfo::exists(ownFile()));
        QVERIFY(!ownSettings().contains("defaultAgent"));
    }

    void relinksOnlyVersionOneLinks_data()
    {
        QTest::addColumn<QString>("existing"); // "link:<target>", "file" or "" for nothing
        QTest::addColumn<bool>("repointed");
        QTest::newRow("link into version 1") << "link:" + Migration::v1DataDir() + "/nubrik" << true;
        // A relative target counts from the folder of the link, not from the working directory,
        // and has to be resolved that way before it is compared.
        QTest::newRow("relative link into version 1") << "link:../../.nubrik/nubrik" << true;
        QTest::newRow("link elsewhere") << QString("link:/usr/local/bin/nubrik-own") << false;
        QTest::newRow("regular file") << QString("file") << false;
        QTest::newRow("nothing there") << QString() << true;
    }

    void relinksOnlyVersionOneLinks()
    {
        QFETCH(QString, existing);
        QFETCH(bool, repointed);
        const QString link = Migration::v1CommandLink();
        QVERIFY(QDir().mkpath(QFileInfo(link).path()));
        // The prefix "link:" has five characters, so mid(5) is the bare target. The test creates
        // no target files, so a link has to be judged by where it points: QFileInfo::exists is
        // false for a dangling one.
        if (existing.startsWith("link:"))
            QVERIFY(QFile::link(existing.mid(5), link));
        else if (existing == "file")
            TestEnv::writeFile(link, "#!/bin/sh\n");

        Migration::relinkCommand();

        const QFileInfo info(link);
        if (repointed) {
            QVERIFY(info.isSymLink());
            QCOMPARE(info.symLinkTarget(), Installer::commandPath());
        } else if (existing == "file") {
            QVERIFY(!info.isSymLink());
            QCOMPARE(TestEnv::readBytes(link), QByteArray("#!/bin/sh\n"));
        } else {
            QCOMPARE(info.symLinkTarget(), existing.mid(5));
        }
    }

    void noLinkWithoutLocalBin()
    {
        // The folder of the link was not created here, unlike in the test above, and then no link
        // may appear.
        Migration::relinkCommand();
        QVERIFY(!QFileInfo(Migration::v1CommandLink()).isSymLink());
    }
};

NUBRIK_TEST(MigrationTests);
#include "MigrationTests.moc"
