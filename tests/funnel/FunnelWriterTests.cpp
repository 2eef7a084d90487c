/*
 * Checks how FunnelWriter turns a config into a project folder: which files it plans, writes,
 * keeps or refuses, what it stores, and how the framework setup is run. The writing tests start
 * from muellerSoehne or inFolder, call the local write with a fixed time and then look at the
 * folder on disk. The fixed id and times make the output repeatable, which the comparison with the
 * stored reference project needs. Fonts are registered once, while the home is renewed before
 * every test and data row.
 */
#include "SavedShell.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/AgentEnv.h"
#include "ui/Brand.h"
#include "core/Defaults.h"
#include "core/IsoDate.h"
#include "core/NubrikError.h"
#include "projects/FrameworkStore.h"
#include "funnel/model/FunnelWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

namespace {
// Later than the 09:15 in muellerSoehne, so an updatedAt of 10:00 can only come from the writer.
const QDateTime kWrittenAt = *IsoDate::parse("2026-03-01T10:00:00Z");
// The files of a default config in writing order. The tests cut slices by position: mid(0, 5) is
// the logo files and mid(0, 12) is everything but funnel-builder.json, so moving an entry changes
// their meaning.
const QStringList kThirteen{"brand/logo.svg", "brand/logo-hell.svg", "brand/logo-dunkel.svg", "brand/favicon.svg",
                            "brand/logo.png", "brand/brand.json", "brand/tokens.css", "BRIEFING.md", "FUNNEL.md",
                            "START-PROMPT.md", "AGENTS.md", "CLAUDE.md", "funnel-builder.json"};

// The reference project's document.
FunnelConfig muellerSoehne()
{
    FunnelConfig config;
    // Fixed because the id and the times belong to the document that is compared with the stored
    // reference.
    config.id = "3f2a9c1e-5b7d-4c2a-9e1f-0a1b2c3d4e5f";
    config.createdAt = "2026-03-01T09:15:00Z";
    config.updatedAt = config.createdAt;
    config.project.name = "Müller & Söhne GmbH";
    config.project.folder = "~/Projects/mueller-soehne";
    return config;
}

// The folder is absolute, so tests can put config.project.folder straight into file paths; the
// tilde path of muellerSoehne would not open that way.
FunnelConfig inFolder(const QString& name)
{
    FunnelConfig config = muellerSoehne();
    config.project.folder = TestEnv::home() + "/" + name;
    return config;
}

// The defaults keep existing files and leave the framework setup out, so a test names just what it
// changes.
FunnelWriter::Result write(const FunnelConfig& config, bool overwrite = false, bool runFramework = false)
{
    return FunnelWriter::write(config, overwrite, runFramework, kWrittenAt);
}

// Every file below `folder`, relative, sorted.
QStringList filesBelow(const QString& folder)
{
    QStringList out;
    // Hidden files and links to files are listed, but linked folders are not entered. A folder
    // that does not exist gives an empty list.
    QDirIterator walk(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext())
        out.append(QDir(folder).relativeFilePath(walk.next()));
    out.sort();
    return out;
}

// An empty result means that work ended without a NubrikError; other exceptions pass through.
QString errorOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const NubrikError& error) {
        return error.message;
    }
    return {};
}

// Where the reference project lives; renew it with
// NUBRIK_RENEW_FUNNEL_REFERENCE=1 build/tests/test_funnel FunnelWriterTests referenceProject
QString referenceFolder()
{
    return TestEnv::fixture("funnel/mueller-soehne");
}
}

class FunnelWriterTests : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(Brand::hasFonts() || Brand::registerFonts()); }
    void init() { TestEnv::freshHome(); }

    void referenceProject()
    {
        const FunnelConfig config = muellerSoehne();
        const FunnelWriter::Result result = write(config);
        const QString folder = TestEnv::home() + "/Projects/mueller-soehne";
        QCOMPARE(result.folder, folder);
        QCOMPARE(result.written, kThirteen);
        QVERIFY(result.skipped.isEmpty());
        QVERIFY(!result.frameworkLog);
        // write leaves the caller's config as it was: step and slug change only in the stored
        // document, which is read back below.
        QCOMPARE(config.step, 1);
        QVERIFY(config.project.slug.isEmpty());

        QStringList expected = filesBelow(folder);
        // The pixels of rendered text can depend on the font and graphics libraries of the
        // machine, so the PNG is not part of the byte comparison.
        expected.removeOne("brand/logo.png");
        // Replaces the reference with what was just written. In such a run the comparisons below
        // match by construction and prove nothing about the content.
        if (qEnvironmentVariableIsSet("NUBRIK_RENEW_FUNNEL_REFERENCE")) {
            QDir(referenceFolder()).removeRecursively();
            for (const QString& path : expected)
                TestEnv::writeFile(referenceFolder() + "/" + path, TestEnv::readBytes(folder + "/" + path));
        }
        // Comparing the lists first makes a missing or surplus file show up by itself, before the
        // contents are looked at.
        QCOMPARE(filesBelow(referenceFolder()), expected);
        for (const QString& path : expected)
            QVERIFY2(TestEnv::readBytes(folder + "/" + path) == TestEnv::readBytes(referenceFolder() + "/" + path),
                     qPrintable(path));

        const FunnelConfig stored = FunnelWriter::read(folder);
        QCOMPARE(stored.step, 6);
        QCOMPARE(stored.project.slug, "mueller-soehne-gmbh");
        QCOMPARE(stored.updatedAt, "2026-03-01T10:00:00Z");
        // The stored config names the logo files that were made, in writing order.
        QCOMPARE(stored.brand.logo.files, kThirteen.mid(0, 5));
        // The document keeps the folder as it was typed, tilde included, although the files went
        // to the expanded path.
        QVERIFY(TestEnv::readText(folder + "/funnel-builder.json").contains("\"folder\" : \"~/Projects/mueller-soehne\""));
    }

    void repeatsKeepOrReplace()
    {
        const FunnelConfig config = inFolder("p");
        write(config);
        // conflicts has its own order, with the documents first. It leaves out
        // funnel-builder.json, which is written anew on every run and so is no question for the
        // user.
        QCOMPARE(FunnelWriter::conflicts(config),
                 QStringList({"BRIEFING.md", "FUNNEL.md", "START-PROMPT.md", "brand/brand.json", "brand/tokens.css",
                              "brand/logo.svg", "brand/logo-hell.svg", "brand/logo-dunkel.svg", "brand/favicon.svg",
                              "brand/logo.png", "AGENTS.md", "CLAUDE.md"}));
        TestEnv::writeFile(config.project.folder + "/FUNNEL.md", "eigene Fassung");
        // Without overwrite the other twelve files stay as they are and are reported as skipped,
        // in writing order.
        const FunnelWriter::Result kept = write(config);
        QCOMPARE(kept.written, QStringList{"funnel-builder.json"});
        QCOMPARE(kept.skipped, kThirteen.mid(0, 12));
        QCOMPARE(TestEnv::readBytes(config.project.folder + "/FUNNEL.md"), "eigene Fassung");
        QCOMPARE(write(config, true).written, kThirteen);
        QVERIFY(TestEnv::readText(config.project.folder + "/FUNNEL.md").startsWith("# Funnel: "));
    }

    void sameDocumentSameBytes()
    {
        const FunnelConfig config = inFolder("p");
        write(config);
        QMap<QString, QByteArray> first;
        for (const QString& path : kThirteen)
            first.insert(path, TestEnv::readBytes(config.project.folder + "/" + path));
        // Overwriting is essential here: otherwise twelve of the files would be kept from the
        // first run and would match without being made again.
        write(config, true);
        for (const QString& path : kThirteen)
            QVERIFY2(TestEnv::readBytes(config.project.folder + "/" + path) == first.value(path), qPrintable(path));
    }

    void plannedFilesFollowTheChoices_data()
    {
        QTest::addColumn<QString>("palette");
        QTest::addColumn<bool>("framework");
        QTest::addColumn<QString>("logo");
        QTest::addColumn<QStringList>("planned");
        // These four are planned whatever the palette, the framework and the logo.
        const QStringList documents{"BRIEFING.md", "FUNNEL.md", "START-PROMPT.md", "funnel-builder.json"};
        // An open palette gives no brand.json and no tokens.css. Without the framework the writer
        // makes AGENTS.md and CLAUDE.md itself.
        QTest::newRow("palette auto") << "auto" << false << "none" << documents + QStringList{"AGENTS.md", "CLAUDE.md"};
        // A chosen palette adds the two brand files, and with the framework on the two agent files
        // are no longer the writer's.
        QTest::newRow("framework") << "kalmora-dunkel" << true << "none"
                                   << documents + QStringList{"brand/brand.json", "brand/tokens.css"};
        QTest::newRow("upload") << "auto" << true << "upload"
                                << documents + QStringList{"brand/logo.png", "brand/favicon.svg"};
    }
    void plannedFilesFollowTheChoices()
    {
        QFETCH(QString, palette);
        QFETCH(bool, framework);
        QFETCH(QString, logo);
        QFETCH(QStringList, planned);
        FunnelConfig config = inFolder("p");
        config.brand.paletteId = palette;
        config.tech.framework = framework;
        config.brand.logo.mode = logo;
        config.brand.logo.uploadFile = TestEnv::home() + "/x.PNG";
        // Has to exist before write, which refuses an upload it cannot find.
        TestEnv::writeFile(TestEnv::home() + "/x.PNG", "\x89PNG");
        QCOMPARE(FunnelWriter::plannedFiles(config), planned);
        // The font service stays out of reach: a reserved name that never resolves.
        Defaults::shared().set({"fontCssHost", Defaults::Type::String, QVariant()}, "fonts.invalid");
        const FunnelWriter::Result result = write(config, false, true);
        // planned is in planning order and filesBelow is sorted, so a sorted copy is compared.
        QCOMPARE(filesBelow(config.project.folder), [&] { QStringList s = planned; s.sort(); return s; }());
        // The setup was asked for, yet no row yields a log, not even the two with the framework
        // on.
        QVERIFY(!result.frameworkLog);
    }

    void openPaletteSwitchesTheColourRule()
    {
        FunnelConfig config = inFolder("p");
        // With this palette no tokens.css is written, so AGENTS.md has to speak of one that comes
        // later.
        config.brand.paletteId = "auto";
        write(config);
        QVERIFY(TestEnv::readText(config.project.folder + "/AGENTS.md")
                    .contains("- Farben und Maße aus tokens.css (entsteht in Stufe 2), Logo aus brand/ falls vorhanden."));
    }

    void uploadWritesLogoAndInitialsFavicon()
    {
        FunnelConfig config = inFolder("p");
        config.project.name = "Anna Schmidt";
        config.brand.logo.mode = "upload";
        // Covers two conversions at once: the tilde is expanded to find the source, and the
        // extension is lowered for the target.
        config.brand.logo.uploadFile = "~/Bilder/x.PNG";
        TestEnv::writeFile(TestEnv::home() + "/Bilder/x.PNG", "\x89PNG bytes");
        const FunnelWriter::Result result = write(config);
        // The logo files come first in the result, as in kThirteen.
        QCOMPARE(result.written.mid(0, 2), QStringList({"brand/logo.png", "brand/favicon.svg"}));
        QCOMPARE(TestEnv::readBytes(config.project.folder + "/brand/logo.png"), "\x89PNG bytes");
        QVERIFY(TestEnv::readText(config.project.folder + "/brand/favicon.svg").contains(">AS</text>"));
    }

    // Pictures are checked before anything is written.
    void refusesPicturesItCannotUse_data()
    {
        QTest::addColumn<QString>("logo");
        QTest::addColumn<QString>("portrait");
        QTest::addColumn<QString>("error");
        // The message repeats the path as it was typed, with its tilde, not the expanded one.
        QTest::newRow("missing upload") << "~/weg.png" << "" << "Datei nicht gefunden: ~/weg.png";
        QTest::newRow("text as portrait") << "" << "~/secret.txt" << "Keine Bilddatei: ~/secret.txt";
        // An SVG may be a logo, as the schema's list of upload types shows, but not a portrait.
        QTest::newRow("svg as portrait") << "" << "~/bild.svg" << "Keine Bilddatei: ~/bild.svg";
        // The name ends like a picture's, so the extension alone must not decide.
        QTest::newRow("folder as logo") << "~/ordner.png" << "" << "Keine Bilddatei: ~/ordner.png";
        QTest::newRow("too large") << "~/gross.webp" << "" << "Keine Bilddatei: ~/gross.webp";
    }
    void refusesPicturesItCannotUse()
    {
        QFETCH(QString, logo);
        QFETCH(QString, portrait);
        QFETCH(QString, error);
        TestEnv::writeFile(TestEnv::home() + "/secret.txt", "geheim");
        TestEnv::writeFile(TestEnv::home() + "/bild.svg", "<svg/>");
        QDir().mkpath(TestEnv::home() + "/ordner.png");
        QFile large(TestEnv::home() + "/gross.webp");
        // One byte above 20,000,000. resize sets the length without writing any content.
        QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(20 * 1000 * 1000 + 1));
        FunnelConfig config = inFolder("p");
        // The sources exist in every row, so the rows differ only in what the config points to.
        if (!logo.isEmpty()) {
            config.brand.logo.mode = "upload";
            config.brand.logo.uploadFile = logo;
        }
        if (!portrait.isEmpty())
            config.brand.portraitFile = portrait;
        QCOMPARE(errorOf([&] { write(config); }), error);
        // No file at all may be there, not even those that do not depend on the picture.
        QVERIFY(filesBelow(config.project.folder).isEmpty());
    }

    void copiesMaterialOnce()
    {
        FunnelConfig config = inFolder("p");
        const QString source = TestEnv::home() + "/Kunde";
        TestEnv::writeFile(source + "/preise.pdf", "neu");
        TestEnv::writeFile(source + "/mappe/a.txt", "a");
        TestEnv::writeFile(source + "/.ssh/id", "geheim");
        // A link in a visible folder that leads to a hidden file; copying mappe must leave it out.
        QVERIFY(QFile::link(source + "/.ssh/id", source + "/mappe/link"));
        // An older copy is already at the target. It must survive although write is called with
        // overwrite.
        TestEnv::writeFile(config.project.folder + "/material/preise.pdf", "alt");
        // One path per line. The missing file is passed over, preise.pdf is already there, and
        // mappe is copied with its folder name. The last two lead into a hidden folder, the final
        // one by way of "..", so looking at the start of the path is not enough to notice it.
        config.depth = QMap<QString, QString>{{"material", QStringList{source + "/fehlt.pdf", source + "/preise.pdf",
                                                                       source + "/mappe", source + "/.ssh/id",
                                                                       source + "/mappe/../.ssh"}
                                                               .join("\n")}};
        write(config, true);
        // Of the five paths just mappe adds a file, and neither its link nor anything from .ssh
        // arrives.
        QCOMPARE(filesBelow(config.project.folder + "/material"), QStringList({"mappe/a.txt", "preise.pdf"}));
        QCOMPARE(TestEnv::readBytes(config.project.folder + "/material/preise.pdf"), "alt");
    }

    void writesNothingThroughLinks()
    {
        FunnelConfig config = inFolder("p");
        const QString outside = TestEnv::home() + "/fremd.md";
        TestEnv::writeFile(outside, "fremd");
        QDir().mkpath(config.project.folder);
        QVERIFY(QFile::link(outside, config.project.folder + "/FUNNEL.md"));
        // A link at a planned path counts as a conflict like a plain file.
        QCOMPARE(FunnelWriter::conflicts(config), QStringList{"FUNNEL.md"});
        // Overwriting replaces the link itself with a plain file. Writing through it would have
        // changed fremd.md outside the project.
        write(config, true);
        QCOMPARE(TestEnv::readBytes(outside), "fremd");
        QVERIFY(!QFileInfo(config.project.folder + "/FUNNEL.md").isSymLink());

        FunnelConfig linked = inFolder("q");
        QDir().mkpath(TestEnv::home() + "/anderswo");
        QDir().mkpath(linked.project.folder);
        // Here a whole folder of the project leads elsewhere, so each file below brand/ would land
        // outside.
        QVERIFY(QFile::link(TestEnv::home() + "/anderswo", linked.project.folder + "/brand"));
        QVERIFY(errorOf([&] { write(linked); }).startsWith("Der Ordner „brand“ im Projektordner ist ein Verweis."));
        QVERIFY(filesBelow(TestEnv::home() + "/anderswo").isEmpty());
        // The refusal comes before the first file, so the documents outside brand/ are missing
        // too. filesBelow does not list the brand link, because it leads to a folder.
        QVERIFY(filesBelow(linked.project.folder).isEmpty());
    }

    void colourCannotBreakOut()
    {
        FunnelConfig config = inFolder("p");
        // In an SVG attribute the quote would end the value and start a new attribute.
        config.brand.colors.primary = "#fff\" onload=\"x";
        // In the stylesheet these characters would end the string, the rule and a comment.
        config.brand.fonts.heading.family = "Inter\"; } body { x: url(y) } */";
        write(config);
        for (const char* path : {"brand/logo.svg", "brand/logo-hell.svg", "brand/favicon.svg"})
            QVERIFY2(!TestEnv::readText(config.project.folder + "/" + path).contains("\" onload"), qPrintable(path));
        const QString css = TestEnv::readText(config.project.folder + "/brand/tokens.css");
        // The quotes are dropped and the rest stays: #fff" onload="x becomes #fff onload=x.
        QVERIFY(css.contains("  --color-primary: #fff onload=x;\n"));
        // Quote, semicolon, braces, star and slash are dropped, but the spaces around them stay,
        // which explains the double spaces. The colon and the parentheses remain inside the quoted
        // name.
        QVERIFY(css.contains("  --font-heading: \"Inter  body  x: url(y)  \", "));
    }

    void emptyFolderIsRefused()
    {
        FunnelConfig config = muellerSoehne();
        // White space alone counts as no folder.
        config.project.folder = " \n";
        QCOMPARE(errorOf([&] { write(config); }), "Kein Projektordner gewählt.");
        // conflicts answers with an empty list where write throws.
        QVERIFY(FunnelWriter::conflicts(config).isEmpty());
    }

    void slug_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("slug");
        QTest::newRow("umlauts") << "Müller & Söhne GmbH" << "mueller-soehne-gmbh";
        // The capital umlaut is rewritten like the small one, Ä to ae, and ß becomes ss.
        QTest::newRow("capital umlaut") << "ÄRGER Straße" << "aerger-strasse";
        QTest::newRow("empty") << "" << "";
        // Several hyphens in a row become one, and those at both ends go.
        QTest::newRow("hyphens around") << "--A--B--" << "a-b";
        // Umlauts and ß are spelled out, but é is kept as a letter.
        QTest::newRow("accent stays") << "Café Noé" << "café-noé";
        // The separate accent is kept as it came and is not merged with its letter.
        QTest::newRow("decomposed accent stays") << "Cafe\u0301" << "cafe\u0301";
        // 60 characters are cut to 50.
        QTest::newRow("fifty") << QString("abcdefghij").repeated(6) << QString("abcdefghij").repeated(5);
        // The name gives 49 letters, a hyphen and b, 51 in all. The cut to 50 comes after the ends
        // are trimmed, so the hyphen stays at the end.
        QTest::newRow("cut on a hyphen") << QString("a").repeated(49) + " b" << QString("a").repeated(49) + "-";
    }
    void slug()
    {
        QFETCH(QString, name);
        QFETCH(QString, slug);
        QCOMPARE(FunnelWriter::slug(name), slug);
    }

    void setupRunsTheFrameworkScript_data()
    {
        QTest::addColumn<bool>("withScript");
        QTest::addColumn<QByteArray>("node");
        QTest::addColumn<QString>("log");
        const QString failed = "Framework-Vorbereitung fehlgeschlagen: Das Framework ist noch nicht installiert.";
        // The fake node gets --project as its second argument and the project folder as its third.
        // What it prints is the log.
        QTest::newRow("script leaves AGENTS.md") << true << QByteArray("echo \"$2 eingerichtet\"\ntouch \"$3/AGENTS.md\"\n")
                                                 << "--project eingerichtet\n";
        // The script ends without an error but leaves no AGENTS.md, and that file is what success
        // is judged by.
        QTest::newRow("script leaves nothing") << true << QByteArray("echo still\n") << failed;
        // This node would create the file, but without setup.mjs in the framework's folder the
        // result is a failure all the same.
        QTest::newRow("no script") << false << QByteArray("touch \"$3/AGENTS.md\"\n") << failed;
    }
    void setupRunsTheFrameworkScript()
    {
        QFETCH(bool, withScript);
        QFETCH(QByteArray, node);
        QFETCH(QString, log);
        const QByteArray shell = qgetenv("SHELL");
        // Runs on every way out, also when a QCOMPARE fails and returns early. A null value means
        // that SHELL was not set, so it is removed and not set to an empty string. The caches go
        // too, so later tests do not keep the fake path.
        const auto restore = qScopeGuard([&shell] {
            shell.isNull() ? qunsetenv("SHELL") : qputenv("SHELL", shell);
            AgentEnv::resetCaches();
        });
        const QString fakeNode = TestEnv::writeScript("node", "#!/bin/sh\n" + node);
        const QString bin = QFileInfo(fakeNode).absolutePath();
        // The fake login shell prints nothing but the folder of the fake node between the two
        // markers, so the search path it reports leads to that node.
        qputenv("SHELL", TestEnv::writeScript("login-shell", "#!/bin/sh\necho '__NBPATH__" + bin.toUtf8() + "__'\n").toUtf8());
        // Has to follow the change of SHELL, as an earlier probe would have asked the old shell.
        SavedShell::probeAnew();
        // The content does not matter, since the fake node never uses its first argument.
        if (withScript)
            TestEnv::writeFile(FrameworkStore::root() + "/tools/setup.mjs", "// setup");
        const QString project = TestEnv::home() + "/p";
        // The fake node's touch needs the folder to exist.
        QDir().mkpath(project);
        QCOMPARE(FunnelWriter::runSetup(project), log);
    }
};

NUBRIK_TEST(FunnelWriterTests);
#include "FunnelWriterTests.moc"
