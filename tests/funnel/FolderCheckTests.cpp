/*
 * Checks how a folder path is judged before use, how that verdict is shown, and how chosen folders
 * are remembered. Each test starts with a fresh home folder, builds the files it needs there and
 * asks FolderCheck about paths below it. The file panel is replaced by a fake that records each
 * question and gives a preset answer, so no dialog opens. The current folder is shared by the
 * whole process, so it is put back after each test.
 */
#include "FakeFilePanel.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "ui/Brand.h"
#include "ui/FolderCheck.h"
#include "ui/FolderFieldModel.h"
#include "ui/RecentFolders.h"

#include <QDir>
#include <QTest>
#include <unistd.h>

Q_DECLARE_METATYPE(FolderCheck::Status)

namespace {
// Table rows are built before init() runs, so they cannot contain the home folder of the test.
// They hold "<home>" instead, which is filled in here once that folder is known.
QString inHome(QString path)
{
    return path.replace(QStringLiteral("<home>"), QDir::homePath());
}

// Makes each of `entries` below `root`: a name ending in "/" is a folder, anything else a file.
void make(const QString& root, const QStringList& entries)
{
    // Parent folders are not made here for files: "k4/package.json" relies on writeFile() to
    // create k4. A failing QVERIFY leaves only this function, and the calling test carries on,
    // already marked as failed.
    for (const QString& entry : entries) {
        if (entry.endsWith(u'/'))
            QVERIFY(QDir().mkpath(root + u'/' + entry));
        else
            TestEnv::writeFile(root + u'/' + entry, "x");
    }
}
}

class FolderCheckTests : public QObject {
    Q_OBJECT
    // Relative paths are read against the home folder, which goes away with the test; later
    // tests start child processes that need a working folder that exists.
    const QString startFolder = QDir::currentPath();

private slots:
    // Runs before each table row too, so the entries of one row are not there for the next.
    void init() { TestEnv::freshHome(); }
    void cleanup()
    {
        // QTest calls cleanup() after a failed test as well, so neither the panel's upcalls nor
        // the changed folder carry over.
        FilePanel::upcalls() = {};
        QDir::setCurrent(startFolder);
    }

    void status_data()
    {
        QTest::addColumn<QStringList>("entries"); // made in the home folder, one name per row
        QTest::addColumn<QString>("path");
        QTest::addColumn<FolderCheck::Status>("status");
        using S = FolderCheck::Status;
        QTest::newRow("empty text") << QStringList() << "" << S::noPath;
        QTest::newRow("blanks") << QStringList() << " \t\n " << S::noPath;
        // The folder "projekt" does exist below the current folder, yet the path is refused: a
        // relative path counts as no path at all.
        QTest::newRow("relative") << QStringList{"projekt/"} << "projekt/x" << S::noPath;
        QTest::newRow("a file") << QStringList{"notiz.txt"} << "~/notiz.txt" << S::isFile;
        // The file itself gives isFile, but a path that leads through it gives notWritable, since
        // no folder can be made there.
        QTest::newRow("below a file") << QStringList{"notiz.txt"} << "~/notiz.txt/projekt" << S::notWritable;
        // A .DS_Store file alone leaves a folder empty, while another hidden file such as .env in
        // the row k6 makes it notEmpty.
        QTest::newRow("only .DS_Store") << QStringList{"k1/.DS_Store"} << "~/k1" << S::empty;
        QTest::newRow("nothing in it") << QStringList{"k2/"} << "~/k2/" << S::empty;
        // One project mark is enough, whether it stands alone like .git or beside other entries
        // like package.json.
        QTest::newRow("only .git") << QStringList{"k3/.git/"} << "~/k3" << S::hasProject;
        QTest::newRow("package.json among others") << QStringList{"k4/a", "k4/package.json"} << "~/k4" << S::hasProject;
        // In lower case this name is an ordinary file and no project mark.
        QTest::newRow("only claude.md") << QStringList{"k5/claude.md"} << "~/k5" << S::notEmpty;
        QTest::newRow("another hidden file") << QStringList{"k6/.env"} << "~/k6" << S::notEmpty;
        // None of a, b and c exists; what counts is that the home folder above them can be written
        // to.
        QTest::newRow("three levels below home") << QStringList() << "~/a/b/c" << S::willCreate;
        QTest::newRow("stored form") << QStringList() << "<home>/a" << S::willCreate;
    }
    void status()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, path);
        QFETCH(FolderCheck::Status, status);
        make(QDir::homePath(), entries);
        // Makes the relative row meaningful: from here "projekt/x" would lead into an existing
        // folder if it were resolved.
        QDir::setCurrent(QDir::homePath());
        QCOMPARE(FolderCheck::status(inHome(path)), status);
    }

    void notWritable()
    {
        // Permission bits do not hold root back, so the locked folder below would look writable.
        if (::geteuid() == 0)
            QSKIP("As root every folder is writable.");
        const QString locked = QDir::homePath() + "/gesperrt";
        QVERIFY(QDir().mkpath(locked));
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        QCOMPARE(FolderCheck::status(locked), FolderCheck::Status::notWritable);
        // Neither "neu" nor "tief" exists, so the verdict comes from the locked folder, the
        // nearest one that does.
        QCOMPARE(FolderCheck::status(locked + "/neu/tief"), FolderCheck::Status::notWritable);
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void statusLineFollowsTheFlags()
    {
        // Takes the status from a real path, which ties the check and its text together; the two
        // cases below pass the status in directly. The three colours stand for going ahead, a
        // warning and a path that cannot be used.
        const auto line = FolderFieldModel::statusLine(FolderCheck::status("~/a/b/c"));
        QCOMPARE(line.text, QStringLiteral("Der Ordner wird neu angelegt."));
        QCOMPARE(line.color, Brand::subtle);
        QCOMPARE(line.symbol, QStringLiteral("checkmark.circle"));
        const auto warning = FolderFieldModel::statusLine(FolderCheck::Status::hasProject);
        QCOMPARE(warning.symbol, QStringLiteral("exclamationmark.triangle"));
        QCOMPARE(warning.color, Brand::amber);
        const auto blocked = FolderFieldModel::statusLine(FolderCheck::Status::isFile);
        QCOMPARE(blocked.text, QStringLiteral("Das ist eine Datei, kein Ordner."));
        QCOMPARE(blocked.color, Brand::danger);
    }

    void nearestAncestorEnds_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("ancestor");
        QTest::newRow("deep below home") << "<home>/a/b/c" << "<home>";
        QTest::newRow("existing") << "<home>" << "<home>";
        // Once the parts of a relative path are used up, the search ends at the root and not at
        // the current folder, although that one exists.
        QTest::newRow("relative, used up") << "gibt/es/nicht" << "/";
        QTest::newRow("root") << "/" << "/";
    }
    void nearestAncestorEnds()
    {
        QFETCH(QString, path);
        QFETCH(QString, ancestor);
        QDir::setCurrent(QDir::homePath());
        QCOMPARE(FolderCheck::nearestExistingAncestor(inHome(path)), inHome(ancestor));
    }

    void recentFoldersKeepFiveNewest()
    {
        QStringList folders;
        for (int i = 1; i <= 6; ++i) {
            folders << QDir::homePath() + QStringLiteral("/r%1").arg(i);
            QVERIFY(QDir().mkpath(folders.last()));
            RecentFolders::add(folders.last());
        }
        // Six were added and five are kept, newest first: r6, r5, r4, r3, r2. The oldest, r1, has
        // dropped out.
        QCOMPARE(RecentFolders::list(), (QStringList{folders[5], folders[4], folders[3], folders[2], folders[1]}));
        // The tilde is expanded before comparing, so this is the r3 already in the list. It moves
        // to the front without a second entry: r3, r6, r5, r4, r2.
        RecentFolders::add("~/r3");
        QCOMPARE(RecentFolders::list(), (QStringList{folders[2], folders[5], folders[4], folders[3], folders[1]}));
        RecentFolders::add("  ");
        QCOMPARE(RecentFolders::list().size(), 5);
        QVERIFY(QDir(folders[5]).removeRecursively());
        // The deleted r6 is left out on reading only; the stored setting still holds all five.
        QCOMPARE(RecentFolders::list(), (QStringList{folders[2], folders[4], folders[3], folders[1]}));
        QCOMPARE(Defaults::shared().stringListValue(RecentFolders::kSetting).size(), 5);
    }

    void folderPanelOpensAtTheAncestorAndRecordsTheChoice()
    {
        auto& panel = FakeFilePanel::install(QDir::homePath());
        // The panel cannot open in a folder that does not exist, so it is asked to start at home,
        // the nearest ancestor.
        QCOMPARE(FolderCheck::pick("~/neu/tief", "Wählen"), std::optional(QDir::homePath()));
        QCOMPARE(panel.asked, QStringList{"folder " + QDir::homePath() + " Wählen"});
        QCOMPARE(RecentFolders::list(), QStringList{QDir::homePath()});
        // An empty answer stands for a cancelled panel: pick() returns nothing and the list stays
        // as it was.
        panel.answer.reset();
        QCOMPARE(FolderCheck::pick("", "Wählen"), std::nullopt);
        // The two spaces enclose an empty start folder, because an empty path is not replaced by
        // an ancestor.
        QCOMPARE(panel.asked.last(), QStringLiteral("folder  Wählen"));
        QCOMPARE(RecentFolders::list().size(), 1);
    }

    void fileFilterMatchesAnyCase_data()
    {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QString>("filter");
        QTest::newRow("png") << QStringList{"png"} << "Dateien (*.[pP][nN][gG])";
        // Each letter becomes a pair of both cases, while a digit stays as it is: mp4 turns into
        // [mM][pP]4.
        QTest::newRow("two, one with a digit") << QStringList{"jpg", "mp4"} << "Dateien (*.[jJ][pP][gG] *.[mM][pP]4)";
        QTest::newRow("none: any file") << QStringList() << "";
    }
    void fileFilterMatchesAnyCase()
    {
        QFETCH(QStringList, types);
        QFETCH(QString, filter);
        auto& panel = FakeFilePanel::install(QStringLiteral("/bilder/logo.png"));
        QCOMPARE(FolderCheck::pickFile(types), std::optional<QString>("/bilder/logo.png"));
        QCOMPARE(panel.asked, QStringList{"file " + filter});
        // Only folders are remembered, so choosing a file leaves the list empty.
        QVERIFY(RecentFolders::list().isEmpty());
    }
};

NUBRIK_TEST(FolderCheckTests);
#include "FolderCheckTests.moc"
