#include "TestEnv.h"
#include "TestGit.h"
#include "TestRegistry.h"
#include "platform/ChangedFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {
// A repository with one committed file.
QString repository()
{
    return TestGit::repositoryWithOneFile(TestEnv::home() + "/repo");
}
}

// What a project's repository changed since its last commit, as the review sheet and the
// hand-over note show it.
class ChangedFilesTests : public QObject {
    Q_OBJECT

private slots:
    void init() { TestEnv::freshHome(); }

    void changedFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one changed file") << "changed" << "M a.txt\n\n a.txt | 1 +\n 1 file changed, 1 insertion(+)";
        QTest::newRow("clean") << "clean" << "";
        QTest::newRow("no repository") << "none" << "";
    }
    void changedFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        QString folder = TestEnv::home() + "/leer";
        QDir().mkpath(folder);
        if (kind != "none")
            folder = repository();
        if (kind == "changed")
            TestEnv::writeFile(folder + "/a.txt", "eins\nzwei\n");
        QCOMPARE(ChangedFiles::read(folder), expected);
    }

    // Thousands of new files give a text a label lays out at once: each part shows its first
    // lines, at most 200 and 20,000 characters, and counts the rest; the statistics stay whole.
    void manyNewFilesAreCountedNotListed_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("nameLength");
        QTest::newRow("a thousand new files") << 1000 << 8;
        QTest::newRow("long names") << 200 << 250;
    }
    void manyNewFilesAreCountedNotListed()
    {
        QFETCH(int, files);
        QFETCH(int, nameLength);
        const QString folder = repository();
        TestEnv::writeFile(folder + "/a.txt", "eins\nzwei\n");
        for (int i = 0; i < files; ++i)
            TestEnv::writeFile(folder + "/" + QString::number(i).rightJustified(nameLength, 'n'), "x");
        const QStringList parts = ChangedFiles::read(folder).split("\n\n");
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[1], QString(" a.txt | 1 +\n 1 file changed, 1 insertion(+)"));
        QStringList shown = parts[0].split('\n');
        const QRegularExpressionMatch more = QRegularExpression("^… und (\\d+) weitere$").match(shown.takeLast());
        QVERIFY2(more.hasMatch(), qPrintable(parts[0].right(200)));
        QCOMPARE(shown.size() + more.captured(1).toInt(), 1 + files);
        QCOMPARE(shown.first(), QString("M a.txt"));
        QVERIFY(shown.size() <= 200);
        QVERIFY(shown.join('\n').size() <= 20000);
    }

    // The repository's own configuration must not make git run a program of the agent's.
    void repositoryConfigRunsNoMonitor()
    {
        const QString folder = repository();
        const QString marker = TestEnv::home() + "/monitor-lief";
        const QString monitor = TestEnv::writeScript("monitor", "#!/bin/sh\ntouch '" + marker.toUtf8() + "'\nexit 1\n");
        TestGit::run(folder, {"config", "core.fsmonitor", monitor});
        TestGit::run(folder, {"config", "diff.external", monitor});
        TestEnv::writeFile(folder + "/a.txt", "anders\n");
        QVERIFY(ChangedFiles::read(folder).startsWith("M a.txt"));
        QVERIFY(!QFile::exists(marker));
    }
};

NUBRIK_TEST(ChangedFilesTests);
#include "ChangedFilesTests.moc"
