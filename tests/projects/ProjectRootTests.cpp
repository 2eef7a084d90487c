/*
 * Checks how ProjectRoot turns a project name into a folder below the configured root, and how its
 * slug() differs from that. folder() joins path() and folderName(), so the first test covers the
 * setting and the second the name.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "projects/ProjectRoot.h"

#include <QTest>

class ProjectRootTests : public QObject {
    Q_OBJECT
private slots:
    // The folderName rows expect the default root, so the setting stored by pathFollowsTheSetting
    // must not reach them.
    void init() { TestEnv::freshHome(); }

    void pathFollowsTheSetting()
    {
        QCOMPARE(ProjectRoot::path(), TestEnv::home() + "/Projects");
        Defaults::shared().set(ProjectRoot::kSetting, "/srv/arbeit");
        QCOMPARE(ProjectRoot::path(), QString("/srv/arbeit"));
        QCOMPARE(ProjectRoot::folder("Mein Shop!"), QString("/srv/arbeit/mein-shop"));
        // An empty setting is returned as it is; ~/Projects comes in only while nothing is set.
        Defaults::shared().set(ProjectRoot::kSetting, "");
        QCOMPARE(ProjectRoot::path(), QString(""));
    }

    void folderName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::newRow("punctuation dropped") << "Mein Shop!" << "mein-shop";
        QTest::newRow("accents kept") << "Café Nord" << "café-nord";
        QTest::newRow("decomposed accent kept") << "Cafe\u0301" << "cafe\u0301";
        QTest::newRow("underscore and dash kept") << "a_b-c" << "a_b-c";
        QTest::newRow("only punctuation") << "?!" << "projekt";
        QTest::newRow("empty") << "" << "projekt";
        // Blanks turn into dashes one by one, without merging or trimming: one blank in front
        // gives "-a", two in the middle give "--".
        QTest::newRow("two blanks, dashes at the ends") << " a  b-" << "-a--b-";
        // Slashes and dots are dropped, so a name stays a single folder below the root.
        QTest::newRow("slashes, dots, tabs dropped") << "../x/y.z\tw\n" << "xyzw";
        QTest::newRow("other scripts") << "Ωμέγα 東京 ٣" << "ωμέγα-東京-٣";
    }
    void folderName()
    {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QCOMPARE(ProjectRoot::folderName(name), folder);
        QCOMPARE(ProjectRoot::folder(name), TestEnv::home() + "/Projects/" + folder);
    }

    // Stricter than folderName(): runs of other characters become one dash, the ends are trimmed,
    // the length stops at 40, and nothing usable gives an empty text instead of "projekt".
    void slug_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("slug");
        QTest::newRow("blanks around") << "  Hello, World!  " << "hello-world";
        QTest::newRow("underscore") << "a_b" << "a-b";
        QTest::newRow("fifty letters") << QString(50, 'a') << QString(40, 'a');
        // Trimming comes before the cut. The full slug would be 39 letters, a dash and "bc", 42
        // characters in all; the first 40 end in the dash, and it stays.
        QTest::newRow("cut leaves a dash") << QString(39, 'a') + " bc" << QString(39, 'a') + "-";
        QTest::newRow("only punctuation") << "?!…" << "";
        QTest::newRow("umlauts") << "Grüße an Köln" << "grüße-an-köln";
    }
    void slug()
    {
        QFETCH(QString, text);
        QFETCH(QString, slug);
        QCOMPARE(ProjectRoot::slug(text), slug);
    }
};

NUBRIK_TEST(ProjectRootTests);
#include "ProjectRootTests.moc"
