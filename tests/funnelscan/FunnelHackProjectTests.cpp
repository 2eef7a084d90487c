/*
 * Checks how FunnelHack turns an address into a stored project and maintains its rules block in
 * CLAUDE.md and AGENTS.md. Creating registers the project first and writes the rules afterwards,
 * so a failure while writing leaves the project in the store. The block sits between a start and
 * an end marker, which lets a later write replace it in place and leave the surrounding text
 * alone. Each test starts with a fresh home, a reloaded store and a project root below that home.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "core/Defaults.h"
#include "core/NubrikError.h"
#include "funnel/scan/FunnelHack.h"
#include "projects/AgentContext.h"
#include "projects/ProjectRoot.h"
#include "projects/ProjectStore.h"

#include <QDir>
#include <QTest>

namespace {
const QString kUrl = "https://www.example.com/webinar";
// The line in the rules block that names the address. Counting it shows whether the block for kUrl
// is there once, doubled or replaced.
const QString kModelLine =
    "Vorbild: https://www.example.com/webinar · Scan: funnelhack/ (funnel.json, index.html, design-tokens.css, steps/)";

// The cast gives both sides of QCOMPARE the same type, since QString::count() returns a qsizetype
// in Qt 6.
int count(const QString& text, const QString& part)
{
    return int(text.count(part));
}
}

// Funnel-hack projects in the store and the rules block in their agent files.
class FunnelHackProjectTests : public QObject {
    Q_OBJECT
    QString root;

private slots:
    void init()
    {
        TestEnv::freshHome();
        ProjectStore::shared().reload();
        root = TestEnv::home() + "/Projekte";
        Defaults::shared().set(ProjectRoot::kSetting, root);
    }

    void createProjectRegistersTheScanProject()
    {
        const Project project = FunnelHack::createProject(kUrl, Agent::claude);
        QCOMPARE(project.name, "Funnel-Hack example.com");
        // The folder name comes from the project name: lower case, the blank turned into a hyphen
        // and the dot dropped, so "Funnel-Hack example.com" becomes "funnel-hack-examplecom".
        QCOMPARE(project.path, root + "/funnel-hack-examplecom");
        QCOMPARE(project.goal, "Funnel https://www.example.com/webinar sehr nah modellieren, mit eigenen Inhalten");
        QCOMPARE(project.agent, std::optional(Agent::claude));

        const QString claude = TestEnv::readText(project.path + "/CLAUDE.md");
        const QString agents = TestEnv::readText(project.path + "/AGENTS.md");
        // The Steckbrief sits between the title and the working rules.
        QVERIFY(claude.startsWith("# Funnel-Hack example.com\n\n" + AgentContext::briefStart));
        QVERIFY(claude.contains(AgentContext::briefEnd + "\n\n## Arbeitsweise\n"));
        QCOMPARE(count(claude, kModelLine), 1);
        QCOMPARE(count(agents, kModelLine), 1);
        // AGENTS.md also carries a marked section of the store; adding the rules must not
        // duplicate it.
        QCOMPARE(count(agents, ProjectStore::agentsMarkStart), 1);
        // The block comes last, after a blank line and with a single line break behind it.
        QVERIFY(claude.endsWith("\n\n" + FunnelHack::rulesBlock(kUrl) + "\n"));

        // The same address finds the existing project again. Only the agent changes; id, number of
        // projects and both files stay as they were.
        const Project again = FunnelHack::createProject(kUrl, Agent::codex);
        QCOMPARE(again.id, project.id);
        QCOMPARE(ProjectStore::shared().projects().size(), 1);
        QCOMPARE(ProjectStore::shared().project(project.id)->agent, std::optional(Agent::codex));
        QCOMPARE(TestEnv::readText(project.path + "/CLAUDE.md"), claude);
        QCOMPARE(TestEnv::readText(project.path + "/AGENTS.md"), agents);

        // A different address swaps the block: one start marker remains, the old model line is
        // gone and the new one appears once.
        FunnelHack::writeRules(project.path, "https://b.example/");
        for (const QString& file : {QString("/CLAUDE.md"), QString("/AGENTS.md")}) {
            const QString text = TestEnv::readText(project.path + file);
            QCOMPARE(count(text, FunnelHack::rulesStart), 1);
            QCOMPARE(count(text, kModelLine), 0);
            QCOMPARE(count(text, "Vorbild: https://b.example/ · Scan:"), 1);
        }
    }

    void createProjectFailsWithTheReasonAndKeepsWhatIsDone()
    {
        // A plain file where the project root should be makes it impossible to create the folder
        // below it.
        TestEnv::writeFile(root, "kein Ordner");
        // Caught by hand because the message is examined as well: it has to name the folder that
        // failed.
        try {
            FunnelHack::createProject(kUrl, Agent::claude);
            QFAIL("no error");
        } catch (const NubrikError& error) {
            QVERIFY2(error.message.contains("funnel-hack-examplecom"), qPrintable(error.message));
        }
        QVERIFY(ProjectStore::shared().projects().isEmpty());

        // Registered already when only the rules cannot be written.
        QDir().remove(root);
        const QString folder = root + "/funnel-hack-examplecom";
        // The bytes ff fe cannot occur in UTF-8, so the file cannot be read as text. Writing the
        // rules has to stop there rather than overwrite what it could not decode.
        TestEnv::writeFile(folder + "/AGENTS.md", "\xff\xfe kein UTF-8");
        QVERIFY_THROWS_EXCEPTION(NubrikError, FunnelHack::createProject(kUrl, Agent::claude));
        QCOMPARE(ProjectStore::shared().projects().size(), 1);
        // Compared as bytes, since decoding to text would hide a change in the invalid part.
        QCOMPARE(TestEnv::readBytes(folder + "/AGENTS.md"), QByteArray("\xff\xfe kein UTF-8"));
    }

    void writeRulesAppendsOnceAndReplacesInPlace()
    {
        const QString folder = TestEnv::home() + "/leer";
        QDir().mkpath(folder);
        FunnelHack::writeRules(folder, kUrl);
        const QString block = FunnelHack::rulesBlock(kUrl);
        // A missing file is created with its own name as the title, followed by the block.
        QCOMPARE(TestEnv::readText(folder + "/CLAUDE.md"), "# CLAUDE.md\n\n\n" + block + "\n");
        QCOMPARE(TestEnv::readText(folder + "/AGENTS.md"), "# AGENTS.md\n\n\n" + block + "\n");
        // Eight lines with both markers included. A line break at the end would add a ninth, empty
        // part.
        QCOMPARE(block.split('\n').size(), 8);
        QVERIFY(block.contains("\n- Texte, Bilder, Logos, Markennamen, Kundenstimmen und Zahlen sind IMMER eigen."));
        QVERIFY(block.endsWith("\n- Fehlende Infos als Frage in FRAGEN.md, nie erfinden.\n" + FunnelHack::rulesEnd));

        // Text before and after the block, so that both sides can be checked after the
        // replacement.
        const QString own = "# Eigenes\n\nvorher\n\n" + block + "\nnachher\n";
        TestEnv::writeFile(folder + "/CLAUDE.md", own.toUtf8());
        // The line break in the address becomes a blank, "a b", so an address cannot add lines of
        // its own to the rules.
        FunnelHack::writeRules(folder, "https://neu.example/a\nb");
        QCOMPARE(TestEnv::readText(folder + "/CLAUDE.md"),
                 "# Eigenes\n\nvorher\n\n" + FunnelHack::rulesBlock("https://neu.example/a b") + "\nnachher\n");

        // A start marker without its end is left alone rather than doubled.
        const QByteArray broken = "# X\n\n<!-- nubrik:funnelhack -->\nVorbild: alt\n";
        TestEnv::writeFile(folder + "/AGENTS.md", broken);
        FunnelHack::writeRules(folder, kUrl);
        // Without an end marker it is unclear how far the block reaches, so the file stays the
        // same byte for byte.
        QCOMPARE(TestEnv::readBytes(folder + "/AGENTS.md"), broken);
    }

    void scannedProjectsHoldAScanFile()
    {
        const Project with = ProjectStore::shared().addProject("A", TestEnv::home() + "/a", "");
        ProjectStore::shared().addProject("B", TestEnv::home() + "/b", "");
        const Project later = ProjectStore::shared().addProject("C", TestEnv::home() + "/c", "");
        // Counts although it is not JSON: what matters is that the file is there, not what it
        // holds.
        TestEnv::writeFile(with.path + "/funnelhack/funnel.json", "kein JSON");
        TestEnv::writeFile(TestEnv::home() + "/b/funnelhack/steps/funnel.json", "{}");
        // B has a "funnel.json" one level too deep and a folder of that name in the right place.
        // Neither makes it a scanned project.
        QDir().mkpath(TestEnv::home() + "/b/funnelhack/funnel.json/");
        TestEnv::writeFile(later.path + "/funnelhack/funnel.json", "{}");
        QList<QString> names;
        for (const Project& project : FunnelHack::scannedProjects())
            names.append(project.name);
        QCOMPARE(names, QStringList({"A", "C"}));
    }
};
NUBRIK_TEST(FunnelHackProjectTests);

#include "FunnelHackProjectTests.moc"
