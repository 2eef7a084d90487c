/*
 * Writes small framework folders to disk and checks what the store makes of them: the installed
 * version, the lists of skills, prompts and docs, and which skills count as linked. The VERSION
 * file comes before the rest, since without it the lists stay empty whatever else is there. Prompt
 * parsing is tested directly on strings, without a folder.
 */
#include "FrameworkFixture.h"
#include "TestRegistry.h"

using namespace FrameworkFixture;

// What the store reads from an installed framework folder.
class FrameworkPackageTests : public QObject {
    Q_OBJECT
    QString root;

private slots:
    void init()
    {
        TestEnv::freshHome();
        // The framework folder lies below the home, so the path has to be fetched again after each
        // change of home.
        root = FrameworkStore::root();
    }

    void versionDecidesWhetherItIsInstalled_data()
    {
        // The optional separates a missing file from an empty one, which the store must treat
        // differently.
        QTest::addColumn<std::optional<QByteArray>>("file");
        QTest::addColumn<std::optional<QString>>("version");
        QTest::newRow("with line break") << std::optional<QByteArray>(" 1.7\n") << std::optional<QString>("1.7");
        // An empty VERSION still counts as installed, with an empty version; only a missing file
        // means not installed.
        QTest::newRow("empty") << std::optional<QByteArray>("") << std::optional<QString>("");
        QTest::newRow("missing") << std::optional<QByteArray>() << std::optional<QString>();
    }
    void versionDecidesWhetherItIsInstalled()
    {
        QFETCH(std::optional<QByteArray>, file);
        QFETCH(std::optional<QString>, version);
        // These three files are written in each row, so that empty lists can only come from the
        // missing VERSION.
        TestEnv::writeFile(root + "/skills/hero/SKILL.md", "description: Held");
        TestEnv::writeFile(root + "/prompts/a.md", "# A");
        TestEnv::writeFile(root + "/docs/a.md", "# A");
        if (file)
            TestEnv::writeFile(root + "/VERSION", *file);
        FrameworkStore& store = FrameworkStore::shared();
        store.reload();
        QCOMPARE(store.installedVersion(), version);
        QCOMPARE(store.installed(), version.has_value());
        QCOMPARE(store.skills().size(), version ? 1 : 0);
        QCOMPARE(store.prompts().size(), version ? 1 : 0);
        QCOMPARE(store.docs().size(), version ? 1 : 0);
    }

    void listsKeepTheirOwnFiles()
    {
        TestEnv::writeFile(root + "/VERSION", "1.0");
        // The description line is indented and so does not count, which leaves skill b in the list
        // with an empty description.
        TestEnv::writeFile(root + "/skills/b/SKILL.md", "name: b\n  description: eingerückt\n");
        // The key is cut out wherever it occurs in the line and the ends are trimmed. What stood
        // around the second one stays, hence the two spaces in "groß  zuerst".
        TestEnv::writeFile(root + "/skills/A/SKILL.md", "description: groß description: zuerst \n");
        TestEnv::writeFile(root + "/skills/leer/README.md", "kein Skill");
        // This is a file and not a folder, so it is no skill, just as "leer" is none without a
        // SKILL.md.
        TestEnv::writeFile(root + "/skills/datei", "description: keine");
        TestEnv::writeFile(root + "/prompts/README.md", "# Liste");
        // Only the exact spelling README.md is skipped, so this one is listed. The two names need
        // a file system that tells upper and lower case apart.
        TestEnv::writeFile(root + "/prompts/readme.md", "# klein");
        TestEnv::writeFile(root + "/prompts/notiz.txt", "# keine");
        // A heading needs a space after the hash, so the first line is passed over and the second
        // gives the title.
        TestEnv::writeFile(root + "/docs/10-b.md", "#Kein Titel\n# Zweiter");
        // Without a heading the file name serves as the title.
        TestEnv::writeFile(root + "/docs/02-a.md", "ohne");
        FrameworkStore& store = FrameworkStore::shared();
        store.reload();
        QCOMPARE(store.skills(), QList<FrameworkStore::Skill>({{"A", "groß  zuerst"}, {"b", ""}}));
        QCOMPARE(store.prompts().size(), 1);
        QCOMPARE(store.prompts().first().title, "klein");
        QCOMPARE(store.docs(), QList<FrameworkStore::Doc>({{"02-a.md", "02-a.md"}, {"10-b.md", "Zweiter"}}));
    }

    void promptsAreParsed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("zweck");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("platzhalter");
        // The title keeps its trailing space, while the purpose is trimmed and loses its marker in
        // both places. KUNDE is listed once although it occurs twice. The lower-case and the
        // spaced form are no placeholders, ÄRGER shows that capitals outside ASCII count, and NACH
        // is ignored because it stands after the fence.
        QTest::newRow("full") << "# Titel \n**Zweck:**\tKlar **Zweck:** machen \n```text\nHallo {{KUNDE}}, {{ZIEL_1}} {{KUNDE}} "
                                 "{{kunde}} {{ KUNDE }} {{ÄRGER}}\n```\nnach {{NACH}}"
                              << "Titel " << "Klar  machen" << "Hallo {{KUNDE}}, {{ZIEL_1}} {{KUNDE}} {{kunde}} {{ KUNDE }} {{ÄRGER}}"
                              << QStringList({"KUNDE", "ZIEL_1", "ÄRGER"});
        // Without a text fence the body is empty, and a placeholder in the running text is not
        // collected.
        QTest::newRow("no fence") << "#Kein Titel\n{{KUNDE}}\n" << "p.md" << "" << "" << QStringList();
        QTest::newRow("no closing fence") << "# T\n```text\n{{KUNDE}}\n" << "T" << "" << "" << QStringList();
        QTest::newRow("fence with other word") << "```js\n{{A}}\n```\n" << "p.md" << "" << "" << QStringList();
        // A name counts when two braces touch it on both sides, and further braces do no harm, as
        // with A and E. B has one closing brace, D has its closing braces split by a space, and
        // the empty pair has no name.
        QTest::newRow("marks next to braces") << "```text\n{{{A}}} {{B}{{C}}{{}} {{D} }} {{E}}}\n```"
                                              << "p.md" << "" << "{{{A}}} {{B}{{C}}{{}} {{D} }} {{E}}}"
                                              << QStringList({"A", "C", "E"});
    }
    void promptsAreParsed()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(QString, zweck);
        QFETCH(QString, body);
        QFETCH(QStringList, platzhalter);
        // The file name is passed in only as the fallback title for texts without a heading.
        const FrameworkStore::Prompt prompt = FrameworkPackage::parsePrompt("p.md", text);
        QCOMPARE(prompt.title, title);
        QCOMPARE(prompt.zweck, zweck);
        QCOMPARE(prompt.text, body);
        QCOMPARE(prompt.platzhalter, platzhalter);
    }

    void linkedSkillsCountOnlyOwnLinks()
    {
        installTree("1.0", {"eigen", "fremd", "kopie"});
        const QString skills = FrameworkStore::skillsDir();
        QDir().mkpath(skills);
        QVERIFY(QFile::link(root + "/skills/eigen", skills + "/eigen"));
        // The path ends in skills/kopie just like a real skill, but lies outside the framework
        // folder, so the ending alone is not enough.
        QVERIFY(QFile::link(TestEnv::home() + "/andere/skills/kopie", skills + "/kopie"));
        // A real folder with the name of a skill is not a link and must not be counted.
        QDir().mkpath(skills + "/fremd");
        FrameworkStore::shared().reload();
        QCOMPARE(FrameworkStore::shared().linkedSkills(), QSet<QString>({"eigen"}));
    }
};

NUBRIK_TEST(FrameworkPackageTests);
#include "FrameworkPackageTests.moc"
