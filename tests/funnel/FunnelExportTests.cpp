/*
 * Exercises the export of the funnel schema and presets: picking the target folder out of the
 * command-line arguments, writing the two files, and wording a failure. The tests share no
 * members, and init runs before each test and each data row, so every case starts from a new home.
 * Written files are compared byte for byte with what FunnelSchema and FunnelPresets return at run
 * time, so a change to either content needs no edit here.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "diagnostics/FunnelExport.h"
#include "projects/FunnelPresets.h"
#include "funnel/model/FunnelSchema.h"

#include <QDir>
#include <QTest>

class FunnelExportTests : public QObject {
    Q_OBJECT
private slots:
    void init() { TestEnv::freshHome(); }

    void requestedFolder_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("folder");
        QTest::newRow("none") << QStringList{"nubrik"} << QString();
        QTest::newRow("folder") << QStringList{"nubrik", "--funnel-export", "/tmp/a"} << "/tmp/a";
        QTest::newRow("flag last") << QStringList{"nubrik", "--funnel-test", "/r", "--funnel-export"} << QString();
        QTest::newRow("first one counts")
            << QStringList{"nubrik", "--funnel-export", "x", "--funnel-export", "y"} << "x";
        QTest::newRow("with the check run") << QStringList{"nubrik", "--funnel-export", "x", "--funnel-test", "r"} << "x";
    }
    void requestedFolder()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, folder);
        // value_or turns a missing folder into a null string, and QString treats null and empty as
        // equal, so these rows do not tell "no value" from an empty value.
        QCOMPARE(FunnelExport::requestedFolder(arguments).value_or(QString()), folder);
    }

    void writesBothFilesAndRewritesThem()
    {
        const QString folder = TestEnv::home() + "/a/b";
        QString error;
        QVERIFY(FunnelExport::write(folder, &error));
        QCOMPARE(TestEnv::readBytes(folder + "/funnel-builder.schema.json"), FunnelSchema::text());
        QCOMPARE(TestEnv::readBytes(folder + "/funnel-builder-presets.json"), FunnelPresets::presetsJSON());

        // Stale content proves that the second run replaces an existing file instead of keeping
        // it.
        TestEnv::writeFile(folder + "/funnel-builder-presets.json", "alt");
        QVERIFY(FunnelExport::write(folder, &error));
        QCOMPARE(TestEnv::readBytes(folder + "/funnel-builder-presets.json"), FunnelPresets::presetsJSON());
        // Hidden files count too, so a temporary file left beside the two would show.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    void failureNamesPathAndReason_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<QString>("message");
        QTest::newRow("file in place of a parent") << "a" << "/a/b: Eine Datei steht an Stelle eines Ordners.";
        QTest::newRow("file in place of the folder") << "a/b" << "/a/b: Eine Datei steht an Stelle eines Ordners.";
        // Writing x below the schema's name turns that name into a folder, so a/b exists and the
        // failure comes from writing the file.
        QTest::newRow("file in place of the schema")
            << "a/b/funnel-builder.schema.json/x" << "/a/b/funnel-builder.schema.json: Die Datei konnte nicht geschrieben werden.";
    }
    void failureNamesPathAndReason()
    {
        QFETCH(QString, blocker);
        QFETCH(QString, message);
        TestEnv::writeFile(TestEnv::home() + "/" + blocker, "x");
        QString error;
        QVERIFY(!FunnelExport::write(TestEnv::home() + "/a/b", &error));
        QCOMPARE(error, TestEnv::home() + message);
        // In the third row the folder is there, so this holds that a failed schema ends the export
        // before the presets.
        QVERIFY(!QFile::exists(TestEnv::home() + "/a/b/funnel-builder-presets.json"));
    }
};

NUBRIK_TEST(FunnelExportTests);
#include "FunnelExportTests.moc"
