/*
 * Feeds archives built in memory to FunnelHack::importZip and compares the returned scan path, the
 * loaded result or the thrown message with what a row expects. Before each row the scratch folder
 * is rebuilt with an empty temporary folder and a project that already holds an old scan, so
 * replacing and keeping can be told apart. TMPDIR points into the scratch folder for the whole
 * run, which makes files left by an unpacking step visible to leftovers().
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "ZipMaker.h"
#include "core/NubrikError.h"
#include "funnel/scan/FunnelHack.h"
#include "funnel/scan/FunnelScanResult.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The exact text tells which stage refused: this one means the archive unpacked but its chosen
// "funnel.json" was not accepted, the next that unpacking itself failed.
const QString kInvalid = "Im ZIP liegt keine gültige funnel.json (Format funnelhack/, schemaVersion 1).";
const QString kUnpackFailed = "Das ZIP ließ sich nicht entpacken.";

// The address goes in unescaped, so it must hold no quote or backslash. scanJson(1, "x") gives
// {"schemaVersion":1,"startUrl":"x"}.
QByteArray scanJson(int version, const QByteArray& url)
{
    return "{\"schemaVersion\":" + QByteArray::number(version) + ",\"startUrl\":\"" + url + "\"}";
}
}

// Bringing a recorded funnel in as a ZIP archive: which "funnel.json" counts, what is refused,
// and that the old scan only goes for a valid new one.
class FunnelHackImportTests : public QObject {
    Q_OBJECT
    QTemporaryDir scratch;
    // Null stands for a variable that was not set, which differs from one set to an empty value.
    QByteArray savedTmp;

    QString tmp() const { return scratch.path() + "/tmp"; }
    QString project() const { return scratch.path() + "/projekt"; }

    // Leftovers of an import anywhere in the scratch folder.
    QStringList leftovers() const
    {
        // Looks only at direct children of the two folders. QDir::Hidden is needed for the names
        // with a leading dot; without it they would go unnoticed.
        QStringList found;
        for (const QString& folder : {tmp(), project()})
            found += QDir(folder).entryList({"nubrik-import-*", ".nubrik-import-*"}, QDir::AllEntries | QDir::Hidden);
        return found;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(scratch.isValid());
        savedTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmp().toUtf8());
    }
    void cleanupTestCase() { savedTmp.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", savedTmp); }

    void init()
    {
        // This deletes the scratch folder itself too; the mkpath() below brings it back together
        // with "tmp".
        QDir(scratch.path()).removeRecursively();
        QVERIFY(QDir().mkpath(tmp()));
        // The marker of the old scan: gone after a successful import, still there with its content
        // after a refused one.
        TestEnv::writeFile(project() + "/funnelhack/alt.txt", "alt");
    }

    void importZip_data()
    {
        QTest::addColumn<QByteArray>("zip");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("startUrl");
        // "aufnahme/funnelhack/funnel.json" has three path parts, the deepest position accepted
        // here; the row with four parts is refused.
        QTest::newRow("three levels") << ZipMaker()
                                             .add("aufnahme/funnelhack/steps/01/page.json", "{}")
                                             .add("aufnahme/funnelhack/funnel.json", scanJson(1, "https://a.example/"))
                                             .bytes()
                                      << QString() << "https://a.example/";
        QTest::newRow("at the top") << ZipMaker().add("funnel.json", scanJson(1, "https://top.example/")).bytes()
                                    << QString() << "https://top.example/";
        QTest::newRow("four levels") << ZipMaker().add("a/b/funnelhack/funnel.json", scanJson(1, "x")).bytes()
                                     << kInvalid << QString();
        // Two path parts beat three, although the deeper file comes first in the archive and is
        // valid. The pick is made before the version is checked, so version 2 refuses the import
        // instead of falling back to the other file.
        QTest::newRow("shallowest wins though newer")
            << ZipMaker()
                   .add("b/funnelhack/funnel.json", scanJson(1, "tief"))
                   .add("a/funnel.json", scanJson(2, "neu"))
                   .bytes()
            << kInvalid << QString();
        // At equal depth "a/" comes before "b/" whatever the order in the archive. Taking the
        // first entry would meet version 2 and fail.
        QTest::newRow("byte order decides")
            << ZipMaker()
                   .add("b/funnel.json", scanJson(2, "neu"))
                   .add("a/funnel.json", scanJson(1, "https://a.example/"))
                   .bytes()
            << QString() << "https://a.example/";
        QTest::newRow("no zip") << QByteArray("kein zip") << kUnpackFailed << QString();
        // The "funnel.json" is valid in this row and the next two, so the refusal can only come
        // from the second entry.
        QTest::newRow("parent entry") << ZipMaker().add("funnel.json", scanJson(1, "x")).add("../x", "raus").bytes()
                                      << kUnpackFailed << QString();
        // The absolute path points into the scratch folder, so a file written there would be
        // caught by the check for "x" at the end of importZip().
        QTest::newRow("absolute entry")
            << ZipMaker().add("funnel.json", scanJson(1, "x")).add(scratch.path().toUtf8() + "/x", "raus").bytes()
            << kUnpackFailed << QString();
        QTest::newRow("symlink entry") << ZipMaker()
                                              .add("funnelhack/funnel.json", scanJson(1, "x"))
                                              .add("funnelhack/x", scratch.path().toUtf8(), ZipMaker::kLink)
                                              .bytes()
                                       << kUnpackFailed << QString();
    }
    void importZip()
    {
        QFETCH(QByteArray, zip);
        QFETCH(QString, error);
        QFETCH(QString, startUrl);
        const QString archive = scratch.path() + "/.zip";
        TestEnv::writeFile(archive, zip);
        const QString scan = project() + "/funnelhack";
        // One body serves both outcomes. A row that expects an error but imports fails on
        // error.isEmpty(); a row that expects success but throws fails because its expected
        // message is empty.
        try {
            QCOMPARE(FunnelHack::importZip(archive, project()), scan);
            QVERIFY2(error.isEmpty(), "no error");
            QCOMPARE(FunnelScanResult::load(scan)->startUrl, startUrl);
            // The old folder is replaced as a whole, not merged with the new files.
            QVERIFY(!QFileInfo::exists(scan + "/alt.txt"));
        } catch (const NubrikError& thrown) {
            QCOMPARE(thrown.message, error);
            QCOMPARE(TestEnv::readBytes(scan + "/alt.txt"), QByteArray("alt"));
        }
        // The two places where an entry named "../x" or the absolute one could have landed.
        QVERIFY(!QFileInfo::exists(tmp() + "/x") && !QFileInfo::exists(scratch.path() + "/x"));
        QCOMPARE(leftovers(), QStringList());
    }

    void importKeepsTheWholeScanAndMakesTheProjectFolder()
    {
        // Undoes what init() prepared, so the import has to create the project folder itself.
        QDir(project()).removeRecursively();
        const QString archive = scratch.path() + "/aufnahme.zip";
        // The folder has an entry of its own without content, which must not disturb the search
        // for "funnel.json".
        ZipMaker()
            .add("aufnahme/", {}, ZipMaker::kFolder)
            .add("aufnahme/funnelhack/funnel.json", scanJson(1, "https://a.example/"))
            .add("aufnahme/funnelhack/steps/01/page.json", "{\"a\":1}")
            .write(archive);
        const QString scan = FunnelHack::importZip(archive, project());
        QCOMPARE(TestEnv::readBytes(scan + "/steps/01/page.json"), QByteArray("{\"a\":1}"));
        // Hidden entries are listed as well, so a staging folder with a leading dot would show.
        // The wrapping "aufnahme" folder must not arrive either.
        QCOMPARE(QDir(project()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"funnelhack"});
    }
};
NUBRIK_TEST(FunnelHackImportTests);

#include "FunnelHackImportTests.moc"
