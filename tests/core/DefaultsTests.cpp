/*
 * Drives the shared settings object and then reads its file directly, so that both the values in
 * memory and the bytes on disk are checked. A change is visible to readers at once, while the file
 * is looked at after flush or reload. The tests also let a second writer touch the file, and make
 * the disk refuse a write, to show that foreign keys and old content survive. Since the settings
 * object is shared, each run starts from a fresh home.
 */
#include "FileSizeLimit.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/Defaults.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace {
const Defaults::Key kName{"testName", Defaults::Type::String, QStringLiteral("leer")};
const Defaults::Key kCount{"testCount", Defaults::Type::Int, 0};

// The settings file's lines, as another program reading it sees them.
QStringList fileLines()
{
    // Empty parts are skipped so that the newline ending the file does not add an empty last
    // entry.
    return TestEnv::readText(Defaults::shared().filePath()).split('\n', Qt::SkipEmptyParts);
}
}

class DefaultsTests : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function and before each data row, so no row sees the
    // settings of the one before.
    void init() { TestEnv::freshHome(); }

    void setIsReadAtOnceAndInTheFileAfterFlush()
    {
        auto& defaults = Defaults::shared();
        // The spy has to be connected before the change, or it would miss the signal. The count is
        // checked with no event loop in between, so the signal must come during set itself.
        QSignalSpy changed(&defaults, &Defaults::changed);
        defaults.set(kName, QStringLiteral("Anna"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toString(), QString("testName"));
        QCOMPARE(defaults.stringValue(kName), QString("Anna"));
        defaults.flush();
        QCOMPARE(fileLines(), (QStringList{"[General]", "testName=Anna"}));
        defaults.reload();
        QCOMPARE(defaults.stringValue(kName), QString("Anna"));
    }

    // Changes reach the file in the order they were asked for: the last one wins.
    void changesLandInOrder_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("set, then remove") << QStringList{"set 1", "remove"} << QStringList{};
        QTest::newRow("remove, then set") << QStringList{"remove", "set 2"} << QStringList{"[General]", "testCount=2"};
        QTest::newRow("set twice") << QStringList{"set 1", "set 3"} << QStringList{"[General]", "testCount=3"};
        QTest::newRow("set, remove, set") << QStringList{"set 1", "remove", "set 4"}
                                          << QStringList{"[General]", "testCount=4"};
    }
    void changesLandInOrder()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, lines);
        auto& defaults = Defaults::shared();
        for (const QString& step : steps) {
            if (step == "remove")
                defaults.remove(kCount);
            else
                defaults.set(kCount, step.section(' ', 1).toInt());
        }
        // There is no flush before this call, so the expected lines also require that reload
        // brings waiting changes to the file before it reads.
        defaults.reload();
        QCOMPARE(fileLines(), lines);
        // After a removal nothing may count as stored, so the key's default must not be reported
        // as a stored value.
        QCOMPARE(defaults.stored(kCount).has_value(), !lines.isEmpty());
    }

    // A key another writer stored after the values were read is kept when ours is written.
    void keysOfAnotherWriterSurvive_data()
    {
        QTest::addColumn<bool>("ownSettings");
        QTest::newRow("a QSettings of this process") << true;
        QTest::newRow("another program") << false;
    }
    void keysOfAnotherWriterSurvive()
    {
        QFETCH(bool, ownSettings);
        auto& defaults = Defaults::shared();
        defaults.set(kName, QStringLiteral("Anna"));
        // Our own value has to be on disk before the other writer comes, so that what follows is a
        // second change made on top of a foreign one.
        defaults.flush();
        if (ownSettings) {
            // QSettings writes its changes out when it is destroyed, so the end of this block puts
            // the foreign key into the file.
            QSettings other(defaults.filePath(), QSettings::IniFormat);
            other.setValue("fremd", "bleibt");
        } else {
            TestEnv::writeFile(defaults.filePath(), "[General]\nfremd=bleibt\ntestName=Anna\n");
        }
        defaults.set(kCount, 5);
        defaults.reload();
        QCOMPARE(fileLines(), (QStringList{"[General]", "fremd=bleibt", "testCount=5", "testName=Anna"}));
        QCOMPARE(defaults.intValue(kCount), 5);
    }

    // A change the disk cannot take leaves the file as it was, never empty or cut short; the
    // next one once there is room lands.
    void fullDiskLeavesTheFileAsItWas()
    {
        auto& defaults = Defaults::shared();
        QByteArray before = "[General]\n";
        for (int i = 0; i < 30; ++i)
            before += "fremd" + QByteArray::number(i) + "=Wert " + QByteArray::number(i) + "\n";
        TestEnv::writeFile(defaults.filePath(), before);
        defaults.reload();
        {
            // The limit equals the present length of the file: the old content would just fit, but
            // 400 more characters do not. The flush has to happen inside this block, while the
            // limit holds.
            FileSizeLimit full{rlim_t(before.size())};
            defaults.set(kName, QString(400, 'x'));
            defaults.flush();
        }
        QCOMPARE(TestEnv::readBytes(defaults.filePath()), before);
        // The failed write must not leave a partial or temporary file next to the settings either.
        QCOMPARE(QDir(QFileInfo(defaults.filePath()).path()).entryList(QDir::Files), QStringList{"nubrik2.conf"});

        defaults.set(kCount, 7);
        defaults.reload();
        QCOMPARE(defaults.intValue(kCount), 7);
        // The 30 foreign lines must outlive both the refused write and the one that succeeds.
        QCOMPARE(fileLines().filter("fremd").size(), 30);
        QVERIFY(fileLines().contains("testCount=7"));
    }
};

NUBRIK_TEST(DefaultsTests);
#include "DefaultsTests.moc"
