#include "TestEnv.h"
#include "TestRegistry.h"
#include "ZipMaker.h"
#include "platform/ExclusiveFolder.h"
#include "platform/SafeUnzip.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTest>

Q_DECLARE_METATYPE(ZipMaker)

namespace {
const SafeUnzip::Limits kLimits{10, 1000};

// What the unpacker left in `folder`, relative paths in order.
QStringList contents(const QString& folder)
{
    QStringList names;
    const QDir root(folder);
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext())
        names.append(root.relativeFilePath(walk.next()));
    names.sort();
    return names;
}
}

class SafeUnzipTests : public QObject {
    Q_OBJECT
    QString archive;
    QString target;

private slots:
    void init()
    {
        TestEnv::freshHome();
        archive = TestEnv::home() + "/a.zip";
        target = TestEnv::home() + "/ziel";
        QVERIFY(QDir().mkpath(target));
    }

    void harmlessArchiveUnpacks()
    {
        ZipMaker().add("top/", {}, ZipMaker::kFolder).add("top/a.md", "# A\n").add("top/sub/b.txt", "b").write(archive);
        QVERIFY(SafeUnzip::unpack("/usr/bin/unzip", archive, target, kLimits));
        QCOMPARE(contents(target), QStringList({"top", "top/a.md", "top/sub", "top/sub/b.txt"}));
        QCOMPARE(TestEnv::readBytes(target + "/top/a.md"), QByteArray("# A\n"));
    }

    void refusedBeforeAnythingIsWritten_data()
    {
        QTest::addColumn<ZipMaker>("zip");
        const auto one = [](const QByteArray& name, quint32 mode = ZipMaker::kFile, const QByteArray& data = "x") {
            return ZipMaker().add("top/ok.md", "ok").add(name, data, mode);
        };
        QTest::newRow("parent step") << one("../x");
        QTest::newRow("parent inside") << one("top/../../x");
        QTest::newRow("absolute") << one("/tmp/x");
        QTest::newRow("backslash") << one("top\\x");
        QTest::newRow("control character") << one("top/a\nb");
        QTest::newRow("NUL") << one(QByteArray("top/a\0b", 7));
        QTest::newRow("link") << one("top/link", ZipMaker::kLink, "/etc/passwd");
        QTest::newRow("pipe") << one("top/fifo", ZipMaker::kFifo);
        QTest::newRow("device") << one("top/dev", 0020644);
        QTest::newRow("too big") << one("top/big", ZipMaker::kFile, QByteArray(999, 'x'));
        ZipMaker many;
        for (int i = 0; i < 11; ++i)
            many.add("top/" + QByteArray::number(i));
        QTest::newRow("too many entries") << many;
    }
    void refusedBeforeAnythingIsWritten()
    {
        QFETCH(ZipMaker, zip);
        zip.write(archive);
        QVERIFY(!SafeUnzip::unpack("/usr/bin/unzip", archive, target, kLimits));
        QCOMPARE(contents(target), QStringList());
        QVERIFY(!QFileInfo::exists(TestEnv::home() + "/x"));
    }

    void unreadableArchivesFail_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("html") << QByteArray("<html>404</html>");
        QTest::newRow("cut off") << ZipMaker().add("top/a.md", QByteArray(200, 'a')).bytes().left(150);
    }
    void unreadableArchivesFail()
    {
        QFETCH(QByteArray, bytes);
        TestEnv::writeFile(archive, bytes);
        QVERIFY(!SafeUnzip::unpack("/usr/bin/unzip", archive, target, kLimits));
    }

    void failingUnzipFails()
    {
        ZipMaker().add("top/a.md", "a").write(archive);
        const QString unzip = TestEnv::writeScript("unzip", "#!/bin/sh\nmkdir -p \"$5/top\"\nexit 1\n");
        QVERIFY(!SafeUnzip::unpack(unzip, archive, target, kLimits));
    }

    // Whatever unzip itself writes is checked again, as if it had ignored the table of contents.
    void treeIsCheckedAfterUnzip()
    {
        ZipMaker().add("top/a.md", "a").write(archive);
        const QString unzip = TestEnv::writeScript("unzip", "#!/bin/sh\nmkdir -p \"$5/top\"\nln -s /etc \"$5/top/etc\"\n");
        QVERIFY(!SafeUnzip::unpack(unzip, archive, target, kLimits));
    }

    void foldersAreMadeOnlyOnceAndLeaveNothing()
    {
        QString path;
        {
            const auto folder = ExclusiveFolder::make(TestEnv::home(), "nbf-");
            QVERIFY(folder);
            path = folder->path();
            QVERIFY(QFileInfo(path).fileName().startsWith("nbf-"));
            QCOMPARE(QFileInfo(path).fileName().size(), 4 + 36);
            QCOMPARE(TestEnv::mode(path), 0700);
            TestEnv::writeFile(folder->file("sub/a"), "a");
        }
        QVERIFY(!QFileInfo::exists(path));
    }
};

NUBRIK_TEST(SafeUnzipTests);
#include "SafeUnzipTests.moc"
