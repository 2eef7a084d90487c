/*
 * Checks how preparing a project writes the framework's AGENTS.md and CLAUDE.md into it. Each test
 * starts with an installed framework and an empty project folder, lays out existing files, calls
 * prepareProject and compares the results character by character. The thread through the tests is
 * what happens to text that is already there: marked blocks are carried over, the user's own text
 * stays, and a failed run leaves the project as it was.
 */
#include "FrameworkFixture.h"
#include "TestRegistry.h"
#include "core/NubrikError.h"

using namespace FrameworkFixture;

namespace {
// The start and end markers let a merge recognise this block as something it may carry over into a
// new AGENTS.md.
const QString kProjectBlock = "<!-- nubrik:projekt -->\n## Projektregeln (NUBRIK)\nZiel, Arbeitsweise und Pipeline dieses "
                              "Projekts stehen in CLAUDE.md.\n<!-- /nubrik:projekt -->";
const QString kFunnelBlock = "<!-- nubrik:funnelhack -->\n## Funnel-Hack\nNichts kopieren.\n<!-- /nubrik:funnelhack -->";
const QString kFramework = QString::fromUtf8(kAgents);

// A function and not a constant, because the framework path in it changes with the home of each
// test. The text has to match what the store writes down to the line breaks.
QString block()
{
    const QString p = FrameworkStore::root();
    return "<!-- nb-framework:root -->\n## NB PREMIUM TAKTWERK FRAMEWORK\n"
           "Dieses Projekt wird nach dem NB PREMIUM TAKTWERK FRAMEWORK gebaut.\n\n@AGENTS.md\n\n"
           "- Framework-Ordner: `" + p + "`\n"
           "- Master-Skill: `nb-premium-site` · Prompt-Vorlagen: `" + p + "/prompts`\n"
           "- Referenz-Code: `" + p + "/reference/website` · Werkzeuge: `" + p + "/tools`\n"
           "<!-- /nb-framework:root -->";
}
}

// The framework's files written into a project before an agent works there.
class FrameworkPrepareTests : public QObject {
    Q_OBJECT
    QString project;

    QString file(const QString& name) const { return TestEnv::readText(project + "/" + name); }

private slots:
    void init()
    {
        TestEnv::freshHome();
        installTree("1.9");
        project = TestEnv::home() + "/projekt";
        QDir().mkpath(project);
    }

    void emptyProjectGetsBothFilesOnce()
    {
        QVERIFY(!FrameworkStore::isPrepared(project));
        FrameworkStore::shared().prepareProject(project);
        QCOMPARE(file("AGENTS.md"), kFramework);
        // The block is appended after two line breaks. The new file's heading line already ends in
        // one, which makes three here.
        QCOMPARE(file("CLAUDE.md"), "# CLAUDE.md\n\n\n" + block() + "\n");
        QVERIFY(FrameworkStore::isPrepared(project));
        const auto before = tree(project);
        FrameworkStore::shared().prepareProject(project);
        // A repeated run must find its own files and change nothing, neither adding a second block
        // nor another file.
        QCOMPARE(tree(project), before);
    }

    void agentsFileIsMergedOrLeftAlone_data()
    {
        // An empty "merged" column means that AGENTS.md must be left alone.
        QTest::addColumn<QString>("agents");
        QTest::addColumn<QString>("merged");
        const QString user = "# Meine Regeln\nImmer Tabs.\n";
        QTest::newRow("only the project block") << kProjectBlock + "\n" << kFramework + "\n\n" + kProjectBlock + "\n";
        QTest::newRow("framework text again") << kFramework << kFramework;
        // Surrounding blank lines are dropped. The blocks keep their order from the file and are
        // set apart by one blank line each.
        QTest::newRow("blocks around blank lines") << "\n" + kFunnelBlock + "\n\n" + kProjectBlock + "\n\n"
                                                   << kFramework + "\n\n" + kFunnelBlock + "\n\n" + kProjectBlock + "\n";
        // The root marker identifies an older framework text, which is replaced as a whole; only
        // the marked block after it survives.
        QTest::newRow("an older framework text") << "# Alt\n<!-- nb-framework:root -->\nalt\n\n" + kFunnelBlock + "\n"
                                                 << kFramework + "\n\n" + kFunnelBlock + "\n";
        QTest::newRow("the user's own file") << user << QString();
        // A single piece of text outside the blocks is enough to make the file the user's own, and
        // nothing is merged.
        QTest::newRow("user text beside the block") << user + "\n" + kProjectBlock + "\n" << QString();
        // A start marker without its end does not make a block, so the lines after it count as
        // user text and are not thrown away.
        QTest::newRow("block without its end") << "<!-- nubrik:projekt -->\nEigenes\n" << QString();
    }
    void agentsFileIsMergedOrLeftAlone()
    {
        QFETCH(QString, agents);
        QFETCH(QString, merged);
        TestEnv::writeFile(project + "/AGENTS.md", agents.toUtf8());
        FrameworkStore::shared().prepareProject(project);
        if (merged.isEmpty()) {
            QCOMPARE(file("AGENTS.md"), agents);
            // When AGENTS.md can't be touched, the framework text goes into a second file beside
            // it.
            QCOMPARE(file("AGENTS.nb-framework.md"), kFramework);
        } else {
            QCOMPARE(file("AGENTS.md"), merged);
            QVERIFY(!QFileInfo::exists(project + "/AGENTS.nb-framework.md"));
            // A second run finds its own result and keeps it.
            FrameworkStore::shared().prepareProject(project);
            // The merged file now holds the framework text itself, which must be recognised and
            // not taken for user text or added twice.
            QCOMPARE(file("AGENTS.md"), merged);
        }
    }

    void claudeBlockIsReplacedInPlace_data()
    {
        QTest::addColumn<QString>("claude");
        QTest::addColumn<QString>("prepared");
        // An outdated block with both markers, which is the condition for replacing it where it
        // stands.
        const QString old = "<!-- nb-framework:root -->\nalter Pfad\n<!-- /nb-framework:root -->";
        // BLOCK stands for the block of the test's own home.
        QTest::newRow("own text around the block") << "# P\nvorher\n" + old + "\nnachher\n" << "# P\nvorher\nBLOCK\nnachher\n";
        // The text has no final line break, so the two that are added give exactly one blank line
        // before the block.
        QTest::newRow("no block yet") << "# P" << "# P\n\nBLOCK\n";
        // A lone start marker gives no range to replace. It stays where it is and a complete block
        // is appended after it.
        QTest::newRow("start marker only") << "# P\n<!-- nb-framework:root -->\n" << "# P\n<!-- nb-framework:root -->\n\n\nBLOCK\n";
    }
    void claudeBlockIsReplacedInPlace()
    {
        QFETCH(QString, claude);
        QFETCH(QString, prepared);
        TestEnv::writeFile(project + "/CLAUDE.md", claude.toUtf8());
        FrameworkStore::shared().prepareProject(project);
        // The expected block can only be put in here, since the rows would otherwise hold a path
        // from another home.
        QCOMPARE(file("CLAUDE.md"), prepared.replace("BLOCK", block()));
    }

    void failuresWriteNothing_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QByteArray>("agents");
        QTest::addColumn<QString>("error");
        QTest::newRow("not installed") << false << QByteArray() << "Das Framework ist noch nicht installiert.";
        // The bytes ff and fe don't occur in valid UTF-8, so decoding has to fail; replacing them
        // quietly would damage the file on writing.
        QTest::newRow("AGENTS.md not UTF-8") << true << QByteArray("\xff\xfe Regeln")
                                            << "AGENTS.md ließ sich nicht lesen. Prüfe die Datei, dann bereite das Projekt erneut vor.";
    }
    void failuresWriteNothing()
    {
        QFETCH(bool, installed);
        QFETCH(QByteArray, agents);
        QFETCH(QString, error);
        if (!installed)
            FrameworkStore::shared().remove();
        if (!agents.isEmpty())
            TestEnv::writeFile(project + "/AGENTS.md", agents);
        // Taken after the setup above, so that only changes made by prepareProject show up as a
        // difference.
        const auto before = tree(project);
        try {
            FrameworkStore::shared().prepareProject(project);
            // Reached only if no exception came; QFAIL then records the failure and the test ends.
            QFAIL("prepared");
        } catch (const NubrikError& failure) {
            QCOMPARE(failure.message, error);
        }
        // In the UTF-8 row only AGENTS.md is unreadable, yet CLAUDE.md must not appear either, so
        // reading has to be finished before the first write.
        QCOMPARE(tree(project), before);
    }

    void linkedClaudeFileStaysInTheProject()
    {
        TestEnv::writeFile(TestEnv::home() + "/fremd/CLAUDE.md", "# Fremd\n");
        // Writing through this link would change a file outside the project, so preparing has to
        // throw instead.
        QVERIFY(QFile::link(TestEnv::home() + "/fremd/CLAUDE.md", project + "/CLAUDE.md"));
        QVERIFY_THROWS_EXCEPTION(NubrikError, FrameworkStore::shared().prepareProject(project));
        // Read by its own path outside the project, to show that nothing went through the link.
        QCOMPARE(TestEnv::readBytes(TestEnv::home() + "/fremd/CLAUDE.md"), QByteArray("# Fremd\n"));
    }
};

NUBRIK_TEST(FrameworkPrepareTests);
#include "FrameworkPrepareTests.moc"
