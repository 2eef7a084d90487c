#include "FileSizeLimit.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

// Writes into a project folder: links inside it are followed, links out of it stop the write.
class AtomicFileTests : public QObject {
    Q_OBJECT

    QString project() const { return TestEnv::home() + "/projekt"; }
    QString outside() const { return TestEnv::home() + "/privat"; }

    // Makes the link `at` (relative to the project) point to `target` ("@" is the outside folder).
    void link(const QString& at, const QString& target)
    {
        const QString path = project() + "/" + at;
        QDir().mkpath(QFileInfo(path).path());
        QVERIFY(QFile::link(QString(target).replace("@", outside()), path));
    }

private slots:
    void init()
    {
        TestEnv::freshHome();
        TestEnv::writeFile(project() + "/seiten/index.md", "alt");
        TestEnv::writeFile(project() + "/CLAUDE.md", "alt");
        TestEnv::writeFile(outside() + "/.bashrc", "geheim");
    }

    void writeInsideFollowsOnlyLinksThatStayInside_data()
    {
        QTest::addColumn<QStringList>("links");    // "link=target" pairs
        QTest::addColumn<QString>("written");      // relative to the project
        QTest::addColumn<QString>("landing");      // where the bytes end up, empty when refused
        QTest::addColumn<QString>("namedLink");    // the link the error names
        QTest::newRow("plain file") << QStringList() << "CLAUDE.md" << "CLAUDE.md" << "";
        QTest::newRow("new file") << QStringList() << "seiten/neu.md" << "seiten/neu.md" << "";
        QTest::newRow("link inside") << QStringList{"AGENTS.md=CLAUDE.md"} << "AGENTS.md" << "CLAUDE.md" << "";
        QTest::newRow("file links out") << QStringList{"AGENTS.md=@/.bashrc"} << "AGENTS.md" << "" << "AGENTS.md";
        QTest::newRow("dangling link out") << QStringList{"AGENTS.md=@/neu"} << "AGENTS.md" << "" << "AGENTS.md";
        QTest::newRow("folder links out") << QStringList{".nb=@"} << ".nb/.bashrc" << "" << ".nb";
        QTest::newRow("chain out") << QStringList{"a.md=b.md", "b.md=@/.bashrc"} << "a.md" << "" << "a.md";
        QTest::newRow("relative link out") << QStringList{"BRIEFING.md=../privat/.bashrc"} << "BRIEFING.md" << ""
                                           << "BRIEFING.md";
    }
    void writeInsideFollowsOnlyLinksThatStayInside()
    {
        QFETCH(QStringList, links);
        QFETCH(QString, written);
        QFETCH(QString, landing);
        QFETCH(QString, namedLink);
        for (const QString& pair : links)
            link(pair.section('=', 0, 0), pair.section('=', 1));

        QString error;
        const bool ok = AtomicFile::writeInside(project(), project() + "/" + written, "neu", &error);
        QCOMPARE(ok, !landing.isEmpty());
        QCOMPARE(TestEnv::readBytes(outside() + "/.bashrc"), QByteArray("geheim"));
        if (ok) {
            QCOMPARE(TestEnv::readBytes(project() + "/" + landing), QByteArray("neu"));
            QVERIFY(error.isEmpty());
        } else {
            QCOMPARE(error, "„" + project() + "/" + namedLink + "“ verweist aus dem Projektordner „" + project()
                                + "“ hinaus; es wurde nichts geschrieben.");
            QVERIFY(!QFile::exists(outside() + "/neu"));
        }
    }

    // The project may itself be reached through a link, like a folder under a linked home.
    void linkedProjectFolderStillCountsAsInside()
    {
        const QString alias = TestEnv::home() + "/verweis";
        QVERIFY(QFile::link(project(), alias));
        QVERIFY(AtomicFile::writeInside(alias, alias + "/CLAUDE.md", "neu"));
        QCOMPARE(TestEnv::readBytes(project() + "/CLAUDE.md"), QByteArray("neu"));
    }

    // A link where the file goes is replaced, not written through: its target keeps its bytes.
    void replaceEntryNeverWritesThroughALink_data()
    {
        QTest::addColumn<QString>("target");   // what the entry links to, empty for no link
        QTest::newRow("no entry yet") << "";
        QTest::newRow("link to a file out of the folder") << "@/.bashrc";
        QTest::newRow("dangling link") << "@/neu";
        QTest::newRow("link to a file in the folder") << "CLAUDE.md";
    }
    void replaceEntryNeverWritesThroughALink()
    {
        QFETCH(QString, target);
        if (!target.isEmpty())
            link("bild.png", target.startsWith("@") ? target : project() + "/" + target);
        const QString path = project() + "/bild.png";

        QCOMPARE(AtomicFile::replaceEntry(path, "neu"), std::nullopt);
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(TestEnv::readBytes(path), QByteArray("neu"));
        QCOMPARE(TestEnv::readBytes(outside() + "/.bashrc"), QByteArray("geheim"));
        QCOMPARE(TestEnv::readBytes(project() + "/CLAUDE.md"), QByteArray("alt"));
        QVERIFY(!QFile::exists(outside() + "/neu"));
        QCOMPARE(QDir(project()).entryList(QDir::Files).filter("bild.png."), QStringList());
    }

    void replaceEntryNamesWhyItFailed()
    {
        const auto why = AtomicFile::replaceEntry(project() + "/fehlt/bild.png", "neu");
        QVERIFY(why && !why->isEmpty());
    }

    // A write the disk cannot take whole fails and leaves the old file as it was, a small one
    // (which the file's buffer would hold until the end) as well as a large one.
    void writeThatDoesNotFitKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("a few hundred bytes") << 1248;
        QTest::newRow("a few hundred kilobytes") << 115 * 1024;
    }
    void writeThatDoesNotFitKeepsTheOldFile()
    {
        QFETCH(int, size);
        const QString state = project() + "/projects.json";
        const QByteArray before(size, 'a');
        TestEnv::writeFile(state, before);

        QString error;
        bool written = true;
        {
            FileSizeLimit full{rlim_t(size)};
            written = AtomicFile::write(state, QByteArray(size + 100, 'b'), &error, AtomicFile::kPrivate);
        }
        QVERIFY(!written);
        QVERIFY2(error.startsWith(state + " konnte nicht geschrieben werden: "), qPrintable(error));
        QCOMPARE(TestEnv::readBytes(state), before);
        QCOMPARE(QDir(project()).entryList(QDir::Files).filter("projects.json."), QStringList());
    }

    // The copy of an unreadable state file is as private as the file it comes from.
    void setAsideCopyIsUserOnly()
    {
        const QString state = project() + "/projects.json";
        const auto name = AtomicFile::setAside(state, "{kaputt");
        QVERIFY(name);
        const QString copy = project() + "/" + *name;
        QCOMPARE(TestEnv::readBytes(copy), QByteArray("{kaputt"));
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFile::permissions(copy) & (AtomicFile::kPrivate | others), AtomicFile::kPrivate);
    }
};

NUBRIK_TEST(AtomicFileTests);
#include "AtomicFileTests.moc"
