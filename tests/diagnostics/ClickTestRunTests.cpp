/*
 * Runs the click test through the command line and judges it from outside: by exit status, printed
 * lines, error text and the files it leaves. The stored sidebar sections are read before and after
 * a run, because the clicks may open and close them and the run has to put them back.
 */
#include "NubrikRun.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/Defaults.h"
#include "dashboard/SidebarModel.h"
#include "diagnostics/views/ClickTest.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

namespace {
QString fileText(const QString& path)
{
    // A file that cannot be opened gives an empty text, so a missing file fails in the comparison
    // that follows.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QList<QVariant> storedSections()
{
    // Without reloading, the shared Defaults could still show the values from before the run.
    Defaults::shared().reload();
    QList<QVariant> stored;
    for (const Defaults::Key* key : SidebarModel::keys())
        stored.append(Defaults::shared().stored(*key).value_or(QVariant()));
    return stored;
}

// Stores a mix of open, closed and never-touched sections; gives what was stored.
QList<QVariant> storeMixedSections()
{
    Defaults::shared().set(SidebarModel::kProjects, false);
    Defaults::shared().set(SidebarModel::kPremium, true);
    Defaults::shared().set(SidebarModel::kTools, false);
    return storedSections();
}
}

// `nubrik --clicktest` offscreen in a fresh home: the real main window clicked down its sidebar.
class ClickTestRunTests : public QObject {
    Q_OBJECT
    QTemporaryDir output;

private slots:
    void init()
    {
        TestEnv::freshHome();
        // The folder belongs to the test object and outlives each single test, so every test uses
        // a name of its own in it.
        QVERIFY(output.isValid());
    }

    void rowScanWritesFrameClicksAndPicture()
    {
        const QList<QVariant> sections = storeMixedSections();
        // Neither "neu" nor "scan" exists yet, so the run has to create both levels.
        const QString folder = output.path() + QStringLiteral("/neu/scan");
        const NubrikRun run = NubrikRun::start({"--clicktest", folder});
        QVERIFY2(run.status == 0, run.report());
        QVERIFY(run.lines.isEmpty());
        QCOMPARE(QDir(folder).entryList(QDir::Files), (QStringList{"frame.txt", "klicks.txt", "screen.png"}));

        // The position of the window may vary and even be negative; only the content height at the
        // end is fixed at 640.
        const QRegularExpression frame(QStringLiteral("^-?\\d+ -?\\d+ \\d+ \\d+ 640$"));
        QVERIFY(frame.match(fileText(folder + "/frame.txt")).hasMatch());
        QCOMPARE(QImage(folder + "/screen.png").size(), QSize(1000, 640));

        const QString clicks = fileText(folder + "/klicks.txt");
        QVERIFY(clicks.endsWith(u'\n'));
        const QStringList lines = clicks.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.first(), QStringLiteral("Höhe von oben (pt) -> Auswahl"));
        // One heading plus the 97 heights that rowHeights(640) gives.
        QCOMPARE(lines.size(), 1 + 97);
        QVERIFY2(lines[1].startsWith(QStringLiteral("  20 -> ")), qPrintable(lines[1]));
        QVERIFY2(lines.last().startsWith(QStringLiteral(" 626 -> ")), qPrintable(lines.last()));
        // One or two spaces cover the padding of three-digit and two-digit heights; the part in
        // brackets is for projects and sessions.
        const QRegularExpression line(QStringLiteral("^( \\(Dialog geöffnet\\))? {1,2}\\d{2,3} -> (\u2013|[a-zA-Z]+(\\(.+\\))?)$"));
        for (const QString& text : lines.mid(1))
            QVERIFY2(line.match(text).hasMatch(), qPrintable(text));
        // The "Start" row is hit and logged by its case name.
        QVERIFY2(clicks.contains(QStringLiteral(" -> start\n")), qPrintable(clicks));
        QCOMPARE(storedSections(), sections);
    }

    void aFolderThatCannotBeMadeIsNamedAndEndsWithOne()
    {
        const QString blocker = output.path() + QStringLiteral("/datei");
        // A plain file stands where a parent folder is needed, so creating the folder below it
        // must fail.
        TestEnv::writeFile(blocker, "kein Ordner");
        const NubrikRun run = NubrikRun::start({"--clicktest", blocker + QStringLiteral("/scan")});
        QCOMPARE(run.status, 1);
        // Each of the three files is reported by name: the first failure does not end the run
        // early.
        for (const QString name : {"screen.png", "frame.txt", "klicks.txt"})
            QVERIFY2(run.errors.contains(QStringLiteral("Fehler: ") + name + QStringLiteral(": ")), qPrintable(run.errors));
        QCOMPARE(fileText(blocker), QStringLiteral("kein Ordner"));
    }

    void sectionSweepPrintsItsLineAndPutsTheSectionsBack()
    {
        const QList<QVariant> sections = storeMixedSections();
        const QString folder = output.path() + QStringLiteral("/ungenutzt");
        const NubrikRun run = NubrikRun::start({"--side", "--clicktest", folder});
        QVERIFY2(run.status == 0, run.report());
        QCOMPARE(run.lines.size(), 1);
        // Accepts "[:]" for a sweep that toggled nothing as well as any list of section counts,
        // since the exact counts depend on the layout.
        QVERIFY2(QRegularExpression(QStringLiteral("^umgeschaltet: \\[(:|\"side\\.\\w+\": \\d+(, \"side\\.\\w+\": \\d+)*)\\]$"))
                     .match(run.lines.first())
                     .hasMatch(),
                 qPrintable(run.lines.first()));
        // With --side the result goes to the output only, and the given folder is not even
        // created.
        QVERIFY(!QFileInfo::exists(folder));
        QCOMPARE(storedSections(), sections);
    }

    void aClickTestWithoutFolderPrintsTheUsage()
    {
        // --clicktest comes last here and so has no folder after it; status 2 sets this apart from
        // a failed run, which ends with 1.
        const NubrikRun run = NubrikRun::start({"nubrik2://x", "--clicktest"});
        QCOMPARE(run.status, 2);
        QVERIFY(run.lines.isEmpty());
        QCOMPARE(run.errors.trimmed(), ClickTest::kUsage);
    }
};

NUBRIK_TEST(ClickTestRunTests);
#include "ClickTestRunTests.moc"
