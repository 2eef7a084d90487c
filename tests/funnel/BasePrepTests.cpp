/*
 * Runs BasePrep::prepare for the free, kit and demo bases in a throwaway home and compares the
 * files that arrive, the record .nb/basis.json, the returned warning and the npm calls. Node and
 * npm are fake scripts while git is the real one; prepare gets them through finder(), and it finds
 * the kit and the demos through folder settings in Defaults. A test therefore sets up kit, demo
 * and tools first and calls finder() last. No value returned means success, but a warning does not
 * always mean that nothing was prepared: a failed first build still leaves files and record
 * behind.
 */
#include "FakeAgents.h"
#include "TestEnv.h"
#include "TestGit.h"
#include "TestRegistry.h"
#include "core/Defaults.h"
#include "core/JsonWriter.h"
#include "projects/BasePrep.h"
#include "projects/FunnelConfig.h"
#include "projects/FunnelType.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

namespace {
// A kit build script (run by the fake node as a shell script): copies the recipe and writes a
// small site with the kit's sample text; $FAIL_OUTPUT makes it print that and write nothing.
const QByteArray kKitScript = R"(
if [ -n "$KIT_OUTPUT" ]; then printf '%s' "$KIT_OUTPUT"; exit 1; fi
mkdir -p "$3/src"
cp "$1" "$3/rezept.json"
echo '{"name":"site"}' > "$3/package.json"
echo '<h1>Deine Marke</h1>' > "$3/index.html"
echo 'body{}' > "$3/src/look.css"
echo 'SECRET=1' > "$3/.env"
)";

// npm that records its calls and folder; `install` fails when asked to, `run build` writes dist.
QByteArray npmScript(bool installWorks)
{
    // Logs the working folder with the arguments, so the tests can see where npm ran. An install
    // exits before the dist step; any other call writes dist/index.html.
    return "#!/bin/sh\necho \"$PWD: $*\" >> \"$NPM_LOG\"\n"
           "if [ \"$1\" = install ]; then exit "
           + QByteArray(installWorks ? "0" : "1")
           + "; fi\nmkdir -p dist && echo '<h1>gebaut</h1>' > dist/index.html\n";
}

void setFolder(const char* key, const QString& value)
{
    // Builds the setting's key on the spot, as a string without a default value.
    Defaults::shared().set({key, Defaults::Type::String, QVariant()}, value);
}

FunnelConfig configWith(const QMap<QString, QString>& depth, const QString& type = QStringLiteral("freebie"))
{
    FunnelConfig config;
    config.funnel.type = type;
    config.depth = depth;
    return config;
}

QStringList filesBelow(const QString& root)
{
    QStringList files;
    // Hidden and System make files such as .env and dangling links show up too; a file that should
    // have stayed behind cannot go unnoticed.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(root.size() + 1);
    // The iterator promises no order, and the tests compare whole lists.
    files.sort();
    return files;
}
}

class BasePrepTests : public QObject {
    Q_OBJECT
    FakeLoginShell shell;
    // Tool name to path. A name that is not in here counts as not installed.
    QHash<QString, QString> tools;
    QString project;
    QString npmLog;

    DesignBases::ToolFinder finder() const
    {
        // Captures a copy, so a finder already handed out does not see later changes to the tools.
        return [tools = tools](const QString& name) {
            return tools.contains(name) ? std::optional(tools.value(name)) : std::nullopt;
        };
    }

    QString makeKit()
    {
        const QString kit = TestEnv::home() + "/NB-BRAMELL";
        TestEnv::writeFile(kit + "/tools/bramell/projekt-bauen.mjs", kKitScript);
        setFolder("bramellPath", kit);
        return kit;
    }

    // A demo whose tracked files are all of kinds that stay behind except src/app.js; its
    // package.json is present but not tracked.
    QString makeDemo()
    {
        const QString studio = TestEnv::home() + "/atelier";
        const QString demo = studio + "/kalmora-personal-brand";
        // Besides src/app.js, AGENTS.md arrives too, but under the name VORLAGE-REGELN.md. Each
        // file's content is its own path, which shows where an arrived file came from.
        const QStringList tracked{"CLAUDE.md",      ".env.local",      "dist/index.html", "src/app.js",
                                  "AGENTS.md",      "PROJEKT.md",      "vercel.json",     "node_modules/x/i.js",
                                  ".studio/a.json", "quellen/foto.md", "src/.env"};
        for (const QString& file : tracked)
            TestEnv::writeFile(demo + "/" + file, "demo " + file.toUtf8());
        // Lies outside the demo and is reached only through the tracked link src/link.js, so the
        // link must not bring it into a project.
        TestEnv::writeFile(TestEnv::home() + "/draussen.txt", "geheim");
        QFile::link(TestEnv::home() + "/draussen.txt", demo + "/src/link.js");
        TestEnv::writeFile(demo + "/package.json", "{}");
        TestGit::run(demo, {"init", "-q"});
        // Nothing is ever committed; being in the index is enough for git to treat a file as
        // tracked.
        TestGit::run(demo, {"add", "--", "."});
        // Takes the file out of the index but leaves it on disk, so the demo has a package.json
        // that must not be copied.
        TestGit::run(demo, {"rm", "-q", "--cached", "package.json"});
        // The setting names the folder above the demo; the demo is found below it by its folder
        // name.
        setFolder("studioPath", studio);
        return demo;
    }

private slots:
    void initTestCase()
    {
        shell.usePath({"/usr/bin", "/bin"});
        // The kit script tests for a non-empty value: with an empty one it builds the site, with
        // any other it prints that text and exits with 1.
        qputenv("KIT_OUTPUT", "");
    }
    void init()
    {
        TestEnv::freshHome();
        // Has to follow the new home, so that kit and demo folders set by an earlier test are
        // forgotten. The case without a kit relies on this.
        Defaults::shared().reload();
        project = TestEnv::home() + "/projekt";
        QVERIFY(QDir().mkpath(project));
        npmLog = TestEnv::home() + "/npm.log";
        // The log lies in the fresh home and so starts out missing; the npm script only appends to
        // it.
        qputenv("NPM_LOG", npmLog.toUtf8());
        // Passes all its arguments on to the shell, so $1 and $3 in the kit script are the first
        // and third argument after the script's path.
        tools = {{"node", TestEnv::writeScript("node", "#!/bin/sh\nexec /bin/sh \"$@\"\n")},
                 {"git", "/usr/bin/git"},
                 {"npm", TestEnv::writeScript("npm", npmScript(true))}};
    }
    // Runs after a failed test as well, so the output set for a failing kit does not reach the
    // next one.
    void cleanup() { qputenv("KIT_OUTPUT", ""); }

    void freeBaseIsRecordedOnceAndNeverReplaced()
    {
        // Only the tone dunkel is recorded as dark; beide gives false.
        const FunnelConfig free = configWith({{"basis", "frei"}, {"modus", "beide"}});
        QCOMPARE(BasePrep::prepare(free, project, finder()), std::nullopt);
        const QByteArray recorded = TestEnv::readBytes(project + "/.nb/basis.json");
        QCOMPARE(recorded, QByteArray(R"({"basis":"frei","dunkel":false})"));
        QCOMPARE(filesBelow(project), QStringList{".nb/basis.json"});

        // The same base again is accepted silently and leaves the record as it was.
        QCOMPARE(BasePrep::prepare(free, project, finder()), std::nullopt);
        // The kit is put in place first, so the refusal below comes from the existing record and
        // not from a missing template.
        makeKit();
        QCOMPARE(BasePrep::prepare(configWith({{"basis", "bausteine"}}), project, finder()),
                 QString("Die Design-Grundlage ist schon eingerichtet (Frei entwickeln); eine andere wird nicht "
                         "nachträglich eingespielt."));
        QCOMPARE(TestEnv::readBytes(project + "/.nb/basis.json"), recorded);
        QCOMPARE(filesBelow(project), QStringList{".nb/basis.json"});
    }

    void recipeHoldsTheTypesPages()
    {
        const QJsonObject sales = BasePrep::recipe(FunnelType::sales, "rubin", "vorhang");
        // Compared as JSON objects, so the order of the keys does not matter, but the order of the
        // blocks in the page does.
        const QJsonObject expected = QJsonDocument::fromJson(R"({"v":3,"id":"sales","name":"Verkaufsseite",
            "inhalt":"muster","look":"rubin","motion":"vorhang","seiten":[{"datei":"index.html","name":"Angebot",
            "bausteine":["nav","hero-schrift","problem","statement","leistungen","ja-nein","fahrplan","person","preis",
            "garantie","faq","fuss"]}]})").object();
        QCOMPARE(sales, expected);

        // This type gets two pages: the entry page in its quiz variant and a thank-you page in a
        // folder of its own, with its own navigation block.
        const QJsonArray freebie = BasePrep::recipe(FunnelType::freebie, "papier", "ruhig")["seiten"].toArray();
        QCOMPARE(freebie.size(), 2);
        QCOMPARE(freebie[0]["variante"], "quiz");
        QCOMPARE(freebie[1].toObject(), QJsonDocument::fromJson(R"({"datei":"danke/index.html","name":"Danke",
            "titel":"seite.titel_danke","bausteine":["nav-danke","dank","fuss"]})").object());
    }

    void kitSiteArrivesRecordedAndBuilt_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("tone");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("recipeId");
        // The style kind decides the look, here luxus gives rubin, and is itself recorded as stil.
        // %1 stands for the kit's folder.
        QTest::newRow("sales, dark, luxus")
            << "sales" << "dunkel" << "luxus" << R"({"basis":"bausteine","dunkel":true,"look":"rubin","quelle":"%1","stil":"luxus"})"
            << "sales";
        // Without a kind the look is papier and the record has no stil key at all. A funnel type
        // that is not known gets the recipe for website.
        QTest::newRow("unknown type, light, no kind")
            << "unbekannt" << "beide" << "" << R"({"basis":"bausteine","dunkel":false,"look":"papier","quelle":"%1"})"
            << "website";
    }
    void kitSiteArrivesRecordedAndBuilt()
    {
        QFETCH(QString, type);
        QFETCH(QString, tone);
        QFETCH(QString, kind);
        QFETCH(QString, record);
        QFETCH(QString, recipeId);
        const QString kit = makeKit();
        QMap<QString, QString> depth{{"basis", "bausteine"}, {"modus", tone}};
        // Leaves the key out entirely rather than passing an empty kind.
        if (!kind.isEmpty())
            depth.insert("stilart", kind);
        QCOMPARE(BasePrep::prepare(configWith(depth, type), project, finder()), std::nullopt);

        // Compared as text, so the compact form and the alphabetical order of the keys are fixed
        // too.
        QCOMPARE(TestEnv::readText(project + "/.nb/basis.json"), record.arg(kit));
        const QJsonObject recipe = QJsonDocument::fromJson(TestEnv::readBytes(project + "/rezept.json")).object();
        QCOMPARE(recipe["id"], recipeId);
        // Recipe and record have to name the same look.
        QCOMPARE(recipe["look"], QJsonDocument::fromJson(record.arg(kit).toUtf8())["look"]);
        // The kit script also wrote a .env, which must not arrive. dist/index.html comes from the
        // npm build, not from the kit.
        QCOMPARE(filesBelow(project), QStringList({".nb/basis.json", "dist/index.html", "index.html", "package.json",
                                                   "rezept.json", "src/look.css"}));
        // Install has to come before the build, and both have to run in the project folder.
        QCOMPARE(TestEnv::readText(npmLog), project + ": install --silent --no-audit --no-fund\n" + project + ": run build\n");
    }

    void kitFailureLeavesTheProjectUnprepared_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("warning");
        // The script's output is trimmed before it goes into the warning.
        QTest::newRow("short") << "\n Error: x \n" << "BRAMELL: Error: x";
        // Long output is cut: of 300 characters the first 200 stay, followed by a blank and an
        // ellipsis.
        QTest::newRow("300 characters") << QString(300, 'e') << "BRAMELL: " + QString(200, 'e') + " …";
    }
    void kitFailureLeavesTheProjectUnprepared()
    {
        QFETCH(QString, output);
        QFETCH(QString, warning);
        makeKit();
        qputenv("KIT_OUTPUT", output.toUtf8());
        QCOMPARE(BasePrep::prepare(configWith({{"basis", "bausteine"}}), project, finder()), warning);
        // Not even the record is left, so the project still counts as unprepared.
        QCOMPARE(filesBelow(project), QStringList());
    }

    void firstBuildFailureStillRecords_data()
    {
        QTest::addColumn<QString>("npm"); // "fails" or "missing"
        QTest::addColumn<QString>("log");
        // A failed install ends the first build: the log has one line and no "run build".
        QTest::newRow("install fails, no build") << "fails" << ": install --silent --no-audit --no-fund\n";
        QTest::newRow("no npm") << "missing" << "";
    }
    void firstBuildFailureStillRecords()
    {
        QFETCH(QString, npm);
        QFETCH(QString, log);
        makeKit();
        if (npm == "missing")
            tools.remove("npm");
        else
            tools["npm"] = TestEnv::writeScript("npm", npmScript(false));
        QCOMPARE(BasePrep::prepare(configWith({{"basis", "bausteine"}}), project, finder()),
                 QString("Grundlage liegt im Projekt, der erste Bau hat aber nicht geklappt. Der Agent holt das nach."));
        // The files are already in place at this point, so the base is recorded although a warning
        // comes back.
        QVERIFY(BasePrep::info(project));
        // Without npm nothing is logged, not even the folder, so the project path is put in front
        // only when a line is expected.
        QCOMPARE(TestEnv::readText(npmLog), log.isEmpty() ? QString() : project + log);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("missing"); // a tool or "kit"
        QTest::addColumn<QString>("present"); // a project file
        QTest::addColumn<QString>("warning");
        const QString notHere = "Die Vorlage ist auf diesem Rechner nicht vorhanden.";
        QTest::newRow("no kit") << "kit" << "" << notHere;
        QTest::newRow("no node") << "node" << "" << notHere;
        // A package.json in the project is taken as the sign of an existing site.
        QTest::newRow("a site already") << "" << "package.json"
                                        << "Im Ordner liegt schon eine Seite. Die Grundlage wurde nicht eingespielt.";
    }
    void refusals()
    {
        QFETCH(QString, missing);
        QFETCH(QString, present);
        QFETCH(QString, warning);
        if (missing != "kit")
            makeKit();
        // For "kit" and for the empty name there is no such tool, so this removes nothing.
        tools.remove(missing);
        if (!present.isEmpty())
            TestEnv::writeFile(project + "/" + present, "mine");
        QCOMPARE(BasePrep::prepare(configWith({{"basis", "bausteine"}}), project, finder()), warning);
        QVERIFY(!BasePrep::info(project));
    }

    void demoBringsOnlyItsOwnTrackedFiles()
    {
        const QString demo = makeDemo();
        // Without npm the first build cannot succeed, so prepare returns a warning below while the
        // files still arrive; it also keeps dist out of the list.
        tools.remove("npm");
        QVERIFY(BasePrep::prepare(configWith({{"basis", "demo1"}}), project, finder()));
        QCOMPARE(filesBelow(project), QStringList({".nb/basis.json", "VORLAGE-REGELN.md", "src/app.js"}));
        // The content shows that the rules come from AGENTS.md and not from CLAUDE.md.
        QCOMPARE(TestEnv::readBytes(project + "/VORLAGE-REGELN.md"), "demo AGENTS.md");
        QCOMPARE(TestEnv::readText(project + "/.nb/basis.json"),
                 QString(R"({"basis":"demo1","dunkel":false,"quelle":"%1"})").arg(demo));

        // A folder that already has a file of the same name but no package.json is not refused;
        // its own file wins over the demo's.
        const QString other = TestEnv::home() + "/zweites";
        TestEnv::writeFile(other + "/src/app.js", "mein Code");
        QVERIFY(BasePrep::prepare(configWith({{"basis", "demo1"}}), other, finder()));
        QCOMPARE(TestEnv::readBytes(other + "/src/app.js"), "mein Code");
    }

    void demoWithFewTrackedFilesIsUnreadable()
    {
        // demo2 is looked up under a different folder name than demo1. Its single tracked file is
        // too few to pass as a template, and the project stays untouched.
        const QString demo = TestEnv::home() + "/atelier/showcase-demo-1";
        TestEnv::writeFile(demo + "/package.json", "{}");
        TestGit::run(demo, {"init", "-q"});
        TestGit::run(demo, {"add", "--", "package.json"});
        setFolder("studioPath", TestEnv::home() + "/atelier");
        QCOMPARE(BasePrep::prepare(configWith({{"basis", "demo2"}}), project, finder()),
                 QString("Vorlage konnte nicht gelesen werden."));
        QCOMPARE(filesBelow(project), QStringList());
    }
};

NUBRIK_TEST(BasePrepTests);
#include "BasePrepTests.moc"
