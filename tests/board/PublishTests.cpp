#include "PublishFixtures.h"
#include "SavedShell.h"
#include "TestRegistry.h"
#include "board/Publish.h"

#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <functional>

namespace {
// These texts are compared in full with what Publish throws, so a change of wording there has to
// be repeated here. The sheet's tests spell out the missing-page text once more.
const QString kCopyFailed = QStringLiteral("Die Seite konnte nicht kopiert werden.");
const QString kZipFailed = QStringLiteral("ZIP konnte nicht geschrieben werden.");
const QString kNoSite = QStringLiteral("Noch keine fertige Seite (index.html) gefunden.");

// Gives the message of the NubrikError that `work` throws, or an empty string if it returns
// normally. Other exceptions pass through and fail the test. A result of `work` has to leave
// through a captured variable, as the deploy test does with its address.
QString errorOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const NubrikError& error) {
        return error.message;
    }
    return {};
}
}

class PublishTests : public QObject {
    Q_OBJECT
    SavedShell savedShell;
    // A pointer, so that TMPDIR is changed in init() and put back in cleanup() for each test, not
    // once for the lifetime of the whole class.
    std::unique_ptr<OwnTempFolder> temp;

private slots:
    void init()
    {
        TestEnv::freshHome();
        temp = std::make_unique<OwnTempFolder>();
        useLoginPath({});
        // The environment outlives a test, so an answer set by an earlier deploy row would
        // otherwise still be in force.
        qunsetenv("VERCEL_FAKE_OUT");
    }
    // Has to happen before the next init(). There the new folder object is built before the
    // assignment destroys the old one, and the old destructor would then put the former TMPDIR
    // back over the new one.
    void cleanup() { temp.reset(); }

    void zipHoldsOnlyTheSite_data()
    {
        QTest::addColumn<QString>("archiveName");
        QTest::addColumn<bool>("olderArchive");
        QTest::newRow("plain name") << "sommer.zip" << false;
        // The name would fall apart if it went through a shell unquoted. The older archive matters
        // because zip adds to an existing file by default, so its entry would survive unless the
        // archive is replaced.
        QTest::newRow("blank and quote, older archive there") << "Sommer's Seite v2.zip" << true;
    }
    void zipHoldsOnlyTheSite()
    {
        QFETCH(QString, archiveName);
        QFETCH(bool, olderArchive);
        QTemporaryDir folder;
        QTemporaryDir target;
        const Project project = siteProject(folder.path());
        const QString archive = target.filePath(archiveName);
        if (olderArchive) {
            // This file stays in the target folder beside the archive, which is why the listing at
            // the end expects it in this row.
            TestEnv::writeFile(target.filePath("alt.html"), "alt");
            QProcess old;
            old.setWorkingDirectory(target.path());
            old.start("zip", {"-q", archive, "alt.html"});
            QVERIFY(old.waitForFinished(30000));
            // Makes sure the old archive really holds an entry that could leak into the new one.
            QCOMPARE(archiveFiles(archive), QStringList{"alt.html"});
        }

        Publish::zip(project, archive);

        // The top folder "stil" stays home while "sub/stil" goes, so that rule holds at the top of
        // the project and not for the name at any depth. Likewise docs/ is no excluded folder: its
        // info.html goes, its notes don't.
        QCOMPARE(archiveFiles(archive), (QStringList{"about.html", "docs/info.html", "index.html", "sub/stil/b.css"}));
        QCOMPARE(stagingLeft(), QStringList());
        // Nothing of the packing is left beside the archive.
        QCOMPARE(QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 olderArchive ? (QStringList{"alt.html", "Sommer's Seite v2.zip"}) : QStringList{archiveName});
    }

    void theAppsFilesAndSecretsStayHome()
    {
        QTemporaryDir folder;
        QTemporaryDir target;
        const Project project = siteProject(folder.path());
        // Of these files only brand/tokens.css may go out. It shares its folder with brand.json,
        // so the folder as such is not held back, just the file.
        for (const char* file : {"VORLAGE-REGELN.md", ".nb/screens/start-390.png", ".nb/HANDOFF.md", "brand/brand.json",
                                 "funnelhack/funnel.json", "MODELL.md", "FRAGEN.md", "id_rsa", "id_ed25519.pub",
                                 "zertifikat.pem", "sub/server.key", ".env.local", "produktion.env", "brand/tokens.css"})
            TestEnv::writeFile(folder.filePath(file), "geheim");
        const QString archive = target.filePath("sommer.zip");

        Publish::zip(project, archive);

        QCOMPARE(archiveFiles(archive),
                 (QStringList{"about.html", "brand/tokens.css", "docs/info.html", "index.html", "sub/stil/b.css"}));
    }

    // Only what a static host serves goes out; whatever else lies in the site folder is listed
    // as left out. Data ".json" goes only from a built site folder.
    void onlyWhatAHostServesIsPacked_data()
    {
        QTest::addColumn<QString>("site"); // relative to the project: "" is the project itself
        QTest::addColumn<QStringList>("packed");
        QTest::addColumn<QStringList>("leftOut");
        // The last suffix decides: data/menu.json stays home, data/menu.json.js goes. A folder
        // left out as a whole appears once with a trailing slash, also when nested like
        // assets/node_modules/. Both lists are compared in order, capitals before small letters.
        QTest::newRow("site at the root")
            << ""
            << QStringList{"about.html", "assets/app.js", "assets/logo.svg", "data/menu.json.js", "docs/info.html",
                           "fonts/a.woff2", "index.html", "robots.txt", "site.webmanifest", "sitemap.xml", "sub/stil/b.css",
                           "video/intro.mp4"}
            << QStringList{".git/", "ADAPTION.md", "BRIEFING-INTERVIEW.md", "CLAUDE.md", "assets/node_modules/",
                           "backup.zip", "credentials.json", "data/menu.json", "database.sqlite", "docs/LEAD-QUELLEN.md",
                           "kunden.csv", "node_modules/", "package.json", "secrets.json", "src/", "stil/", "wp-config.php"};
        // Here data/menu.json is packed, while package.json still stays home: being in a built
        // folder does not let every JSON file through.
        QTest::newRow("built site folder")
            << "dist"
            << QStringList{"assets/app.js", "assets/logo.svg", "data/menu.json", "data/menu.json.js", "fonts/a.woff2",
                           "index.html", "robots.txt", "site.webmanifest", "sitemap.xml", "video/intro.mp4"}
            << QStringList{"assets/node_modules/", "backup.zip", "database.sqlite", "kunden.csv", "package.json", "src/",
                           "wp-config.php"};
    }
    void onlyWhatAHostServesIsPacked()
    {
        QFETCH(QString, site);
        QFETCH(QStringList, packed);
        QFETCH(QStringList, leftOut);
        QTemporaryDir folder;
        QTemporaryDir target;
        Project project = siteProject(folder.path());
        // For "dist" the page at the top of the project goes away, which leaves dist/index.html as
        // the only one.
        if (!site.isEmpty())
            QVERIFY(QFile::remove(folder.filePath("index.html")));
        const QString siteFolder = site.isEmpty() ? folder.path() : folder.filePath(site);
        for (const char* file : {"database.sqlite", "wp-config.php", "kunden.csv", "backup.zip", "src/app.ts",
                                 "assets/node_modules/leak.js", "index.html", "assets/app.js", "assets/logo.svg",
                                 "fonts/a.woff2", "robots.txt", "sitemap.xml", "site.webmanifest", "video/intro.mp4",
                                 "data/menu.json.js", "data/menu.json"})
            TestEnv::writeFile(siteFolder + "/" + file, "inhalt");
        if (site.isEmpty())
            for (const char* file : {"secrets.json", "credentials.json", "package.json"})
                TestEnv::writeFile(siteFolder + "/" + file, "{\"geheim\":1}");
        else
            TestEnv::writeFile(siteFolder + "/package.json", "{}");
        // In the "dist" row this lies beside the site folder, so it may appear neither in the
        // archive nor in the left-out list, which covers the site folder alone.
        TestEnv::writeFile(folder.filePath("secrets.json"), "{\"geheim\":1}");
        const QString archive = target.filePath("sommer.zip");

        Publish::zip(project, archive);

        QCOMPARE(archiveFiles(archive), packed);
        // The same selection is asked for without packing; this list is what a person can be shown
        // beforehand.
        QCOMPARE(Publish::selection(project).leftOut, leftOut);
    }

    // Downloads go with the site, and so does any other file of the site that a packed page,
    // style or script names; what stays home stays home even when named.
    void whatAPageNamesGoesWithIt_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("page"); // relative to the site folder
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("file"); // relative to the site folder
        QTest::addColumn<bool>("packed");
        // Empty if no entry is expected. For a file inside a left-out folder this is the folder,
        // as "src/" for src/app.ts.
        QTest::addColumn<QString>("home"); // its entry in the left-out list
        const QByteArray nothing = "<p>Nichts verlinkt.</p>";
        // Resolved from the page's own folder: "../lead.pdf" in danke/ is lead.pdf at the top of
        // the site.
        QTest::newRow("lead magnet on the thank-you page")
            << "" << "danke/index.html" << QByteArray("<p>Danke!</p><a href=\"../lead.pdf\" download>Leitfaden</a>")
            << "lead.pdf" << true << "";
        // A leading slash counts from the site folder, not from the project: "/kalender.ics" is
        // dist/kalender.ics.
        QTest::newRow("calendar file from the top")
            << "dist" << "danke/index.html" << QByteArray("<a href='/kalender.ics'>Termin</a>") << "kalender.ics" << true << "";
        // A contact card goes out by its type, with no page naming it.
        QTest::newRow("contact card, not named") << "" << "leer.html" << nothing << "kontakt.vcf" << true << "";
        // Without quotes the value ends at ">", and "?v=2#start" has to be cut off before the file
        // is looked up: danke/ plus "../downloads/paket.zip" gives downloads/paket.zip.
        QTest::newRow("archive, unquoted, query and fragment")
            << "dist" << "danke/index.html" << QByteArray("<a href=../downloads/paket.zip?v=2#start>Paket</a>")
            << "downloads/paket.zip" << true << "";
        // The apostrophe in "Sommer's" must not open a quoted string that swallows the srcset. The
        // list is split at its comma and the "2x" dropped. The first entry, bild.jxl, is never
        // written, so a named file that doesn't exist must not stop the packing.
        QTest::newRow("second entry of a srcset after an apostrophe")
            << "dist" << "angebot.html" << QByteArray("<p>Sommer's Angebot</p><img srcset=\"bild.jxl 1x, bild-gross.jxl 2x\">")
            << "bild-gross.jxl" << true << "";
        QTest::newRow("script fetches from the top")
            << "" << "assets/app.js" << QByteArray("fetch(\"/daten/liste.xml\").then((r) => r.text());")
            << "daten/liste.xml" << true << "";
        // A script's relative names are also tried from the page that loads it: the file is
        // karten/route.gpx at the top, not assets/karten/route.gpx.
        QTest::newRow("script names a file for its page")
            << "" << "assets/app.js" << QByteArray("const route = 'karten/route.gpx';") << "karten/route.gpx" << true << "";
        // A style's names count from the style's own folder: css/ plus "../texte/muster.txt" gives
        // texte/muster.txt.
        QTest::newRow("style url()")
            << "" << "css/stil.css" << QByteArray(".hinweis { background: url(../texte/muster.txt); }")
            << "texte/muster.txt" << true << "";
        // Decoded as UTF-8 before the lookup: %20 is a blank and %C3%A4 is ä.
        QTest::newRow("percent-encoded name")
            << "" << "karte.html" << QByteArray("<a href=\"Speisekarte%20M%C3%A4rz.docx\">Karte</a>")
            << "Speisekarte März.docx" << true << "";
        // The counterpart to the named archive above: a ZIP goes out only if something packed
        // refers to it.
        QTest::newRow("archive nobody names") << "" << "leer.html" << nothing << "backup.zip" << false << "backup.zip";
        QTest::newRow("text nobody names") << "dist" << "leer.html" << nothing << "notizen.txt" << false << "notizen.txt";
        QTest::newRow("named secrets of the project")
            << "" << "danke/index.html" << QByteArray("<a href=\"../secrets.json\">x</a>") << "secrets.json" << false
            << "secrets.json";
        // Data JSON does go out of a built folder, so here it is the file's name that holds it
        // back, even though a page links to it.
        QTest::newRow("named secrets of a build folder")
            << "dist" << "danke/index.html" << QByteArray("<a href=\"/secrets.json\">x</a>") << "secrets.json" << false
            << "secrets.json";
        QTest::newRow("named .env") << "" << "leer.html" << QByteArray("<a href=\".env\">x</a>") << ".env" << false << ".env";
        QTest::newRow("named database")
            << "dist" << "leer.html" << QByteArray("<a href=\"daten.sqlite\">x</a>") << "daten.sqlite" << false << "daten.sqlite";
        QTest::newRow("named source")
            << "" << "leer.html" << QByteArray("<script src=\"src/app.ts\"></script>") << "src/app.ts" << false << "src/";
        QTest::newRow("named working folder")
            << "" << "leer.html" << QByteArray("<a href=\"material/kunden.zip\">x</a>") << "material/kunden.zip" << false
            << "material/";
        QTest::newRow("named agent notes")
            << "" << "leer.html" << QByteArray("<a href=\"CLAUDE.md\">x</a>") << "CLAUDE.md" << false << "CLAUDE.md";
        // From dist/danke two steps up lead to the project folder, outside the site. The file is
        // not packed, and not listed either, because the list covers the site folder alone.
        QTest::newRow("named file beside the site folder")
            << "dist" << "danke/index.html" << QByteArray("<a href=\"../../notizen.zip\">x</a>") << "../notizen.zip" << false
            << "";
        // The leading slash starts at the site's top, and the ".." after it must not climb on into
        // the project.
        QTest::newRow("climbing above the top")
            << "dist" << "leer.html" << QByteArray("<a href=\"/../notizen.zip\">x</a>") << "../notizen.zip" << false << "";
    }
    void whatAPageNamesGoesWithIt()
    {
        QFETCH(QString, site);
        QFETCH(QString, page);
        QFETCH(QByteArray, text);
        QFETCH(QString, file);
        QFETCH(bool, packed);
        QFETCH(QString, home);
        QTemporaryDir folder;
        QTemporaryDir target;
        const Project project = siteProject(folder.path());
        // Has to follow siteProject(), which writes the index.html that this removes again for
        // "dist".
        const QString siteFolder = siteFolderOf(project, site);
        TestEnv::writeFile(siteFolder + "/" + page, text);
        TestEnv::writeFile(siteFolder + "/" + file, "inhalt");
        const QString archive = target.filePath("sommer.zip");

        Publish::zip(project, archive);

        const QStringList files = archiveFiles(archive);
        // A page that was not packed would have no say in what goes along, so the rows with named
        // files rest on this.
        QVERIFY(files.contains(page));
        const QString name = QFileInfo(file).fileName();
        QCOMPARE(files.contains(file), packed);
        // Looks for the bare file name at the end of every entry, so a file packed under another
        // path is caught as well, such as ../notizen.zip landing at the top.
        QVERIFY2(packed || !std::any_of(files.cbegin(), files.cend(), [&](const QString& f) { return f.endsWith(name); }),
                 qPrintable(files.join(' ')));
        const QStringList leftOut = Publish::selection(project).leftOut;
        // The file itself is listed only if it is its own entry. For src/app.ts the entry is
        // "src/", and for files outside the site there is none.
        QCOMPARE(leftOut.contains(file), !packed && home == file);
        if (!home.isEmpty())
            QVERIFY2(leftOut.contains(home), qPrintable(leftOut.join(' ')));
    }

    // A page names a file or a folder that links out of the site folder: neither goes.
    void namedLinksOutStayHome_data()
    {
        QTest::addColumn<QString>("link");   // in the site folder "dist"
        // Symbolic links keep the text they are given, so "../privat" counts from dist/ and leads
        // to privat/ in the project.
        QTest::addColumn<QString>("points"); // where the link points, relative to its folder
        QTest::addColumn<QString>("named");  // what the page names
        QTest::newRow("linked file") << "paket.zip" << "../privat/paket.zip" << "/paket.zip";
        // The named path looks as if it lay inside the site; only following the folder link shows
        // that it leads out.
        QTest::newRow("linked folder") << "extra" << "../privat" << "extra/paket.zip";
    }
    void namedLinksOutStayHome()
    {
        QFETCH(QString, link);
        QFETCH(QString, points);
        QFETCH(QString, named);
        QTemporaryDir folder;
        QTemporaryDir target;
        const Project project = siteProject(folder.path());
        const QString siteFolder = siteFolderOf(project, "dist");
        TestEnv::writeFile(project.path + "/privat/paket.zip", "privat");
        QVERIFY(QFile::link(points, siteFolder + "/" + link));
        TestEnv::writeFile(siteFolder + "/laden.html", "<a href=\"" + named.toUtf8() + "\">Paket</a>");
        const QString archive = target.filePath("sommer.zip");

        Publish::zip(project, archive);

        // index.html comes from siteFolderOf(); neither the link nor the file behind it joins the
        // two pages.
        QCOMPARE(archiveFiles(archive), (QStringList{"index.html", "laden.html"}));
        // A link is listed by its own name, so the linked folder is "extra" without the slash that
        // real folders get.
        QVERIFY(Publish::selection(project).leftOut.contains(link));
    }

    // A site folder that is a link to the project or to another of its folders shows the
    // project's own files: their data is no build output and stays home.
    void aLinkedSiteFolderKeepsTheDataHome_data()
    {
        QTest::addColumn<QString>("points");
        QTest::addColumn<QStringList>("home");
        // Names are relative to the folder the link shows. With "." that is the whole project, so
        // the file in app/ keeps its prefix; in the row below the same file is plain daten.json.
        QTest::newRow("dist -> .") << "." << QStringList{"app/daten.json", "credentials.json", "secrets.json"};
        QTest::newRow("dist -> app") << "app" << QStringList{"daten.json", "secrets.json"};
    }
    void aLinkedSiteFolderKeepsTheDataHome()
    {
        QFETCH(QString, points);
        QFETCH(QStringList, home);
        QTemporaryDir folder;
        QTemporaryDir target;
        const Project project = siteProject(folder.path());
        for (const char* file : {"secrets.json", "credentials.json", "app/secrets.json", "app/daten.json"})
            TestEnv::writeFile(folder.filePath(file), "{\"geheim\":1}");
        TestEnv::writeFile(folder.filePath("app/index.html"), "<h1>App</h1>");
        QVERIFY(QFile::link(points, folder.filePath("dist")));
        const QString archive = target.filePath("sommer.zip");

        Publish::zip(project, archive);

        const QStringList files = archiveFiles(archive);
        // Guards the next check, which an empty archive would pass as well.
        QVERIFY(files.contains("index.html"));
        QVERIFY2(files.filter(".json").isEmpty(), qPrintable(files.join(' ')));
        const QStringList leftOut = Publish::selection(project).leftOut;
        for (const QString& file : home)
            QVERIFY2(leftOut.contains(file), qPrintable(file));
    }

    // The site folder links to a folder beside the project: its diary must not go public.
    void aSiteFolderLinkedOutIsRefused()
    {
        QTemporaryDir folder;
        QTemporaryDir target;
        // The project sits one level down, so that privat/ can lie beside it and still vanish with
        // the temporary folder.
        const Project project = siteProject(folder.path() + "/projekt");
        TestEnv::writeFile(folder.filePath("privat/index.html"), "<h1>privat</h1>");
        TestEnv::writeFile(folder.filePath("privat/tagebuch.txt"), "geheim");
        QVERIFY(QFile::link("../privat", project.path + "/dist"));
        const QString archive = target.filePath("sommer.zip");

        // The project still has an index.html of its own at the top. The packing must stop with an
        // error all the same, not quietly fall back to that page.
        const QString error = errorOf([&] { Publish::zip(project, archive); });

        QVERIFY2(error.contains("„dist“ liegt außerhalb des Projektordners"), qPrintable(error));
        QVERIFY(!QFileInfo::exists(archive));
        QCOMPARE(stagingLeft(), QStringList());
        useLoginPath({TestEnv::fixture("bin")});
        QVERIFY(errorOf([&] { Publish::deploy(project); }).contains("außerhalb des Projektordners"));
    }

    void failuresLeaveNoStaging_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("withSite");
        QTest::addColumn<QString>("error");
        // A complete copy whose tool still reports a partial transfer is no success.
        QTest::newRow("copy exits 23") << "rsync" << QByteArray("/usr/bin/rsync \"$@\"\nexit 23") << true << kCopyFailed;
        QTest::newRow("pack fails midway")
            << "zip" << QByteArray("for a; do case \"$a\" in *.zip) echo halb > \"$a\";; esac; done\nexit 12") << true
            << kZipFailed;
        // This rsync leaves a mark in the home folder when it runs. The mark must be missing at
        // the end, which shows that the page is looked for before any copying starts.
        QTest::newRow("no index.html") << "rsync" << QByteArray("echo kopiert > \"$HOME/kopiert\"") << false << kNoSite;
    }
    void failuresLeaveNoStaging()
    {
        QFETCH(QString, tool);
        QFETCH(QByteArray, body);
        QFETCH(bool, withSite);
        QFETCH(QString, error);
        useLoginPath({standIn(tool, body)});
        QTemporaryDir folder;
        QTemporaryDir target;
        Project project = siteProject(folder.path());
        if (!withSite)
            QVERIFY(QFile::remove(folder.filePath("index.html")));
        const QString archive = target.filePath("sommer.zip");
        // An archive from an earlier run, which has to keep its bytes whatever goes wrong.
        TestEnv::writeFile(archive, "das alte Archiv");

        QCOMPARE(errorOf([&] { Publish::zip(project, archive); }), error);

        QCOMPARE(stagingLeft(), QStringList());
        QCOMPARE(TestEnv::readBytes(archive), QByteArray("das alte Archiv"));
        // A half-written file beside the archive, hidden or not, would show up here.
        QCOMPARE(QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"sommer.zip"});
        QVERIFY(!QFile::exists(TestEnv::home() + "/kopiert"));
    }

    void deployGivesTheAddress_data()
    {
        QTest::addColumn<bool>("vercelThere");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("result");
        QTest::newRow("production address, of two the later") << true << QByteArray() << "https://demo-abc123.vercel.app";
        QTest::newRow("not logged in")
            << true << QByteArray("anmelden")
            << "Vercel hat keine Adresse geliefert. Bist du angemeldet? (Einmal „vercel login“ im Terminal.)";
        QTest::newRow("no vercel") << false << QByteArray() << "Vercel ist nicht eingerichtet.";
    }
    void deployGivesTheAddress()
    {
        QFETCH(bool, vercelThere);
        QFETCH(QByteArray, answer);
        QFETCH(QString, result);
        // With an empty list the search path is just the system folders, where no vercel is
        // expected.
        useLoginPath(vercelThere ? QStringList{TestEnv::fixture("bin")} : QStringList());
        qputenv("VERCEL_FAKE_OUT", answer);
        const QString log = TestEnv::home() + "/vercel-log";
        qputenv("VERCEL_FAKE_LOG", log.toUtf8());
        QTemporaryDir folder;
        const Project project = siteProject(folder.path());

        QString address;
        const QString error = errorOf([&] { address = Publish::deploy(project); });
        // One column serves both endings: the address if nothing was thrown, otherwise the
        // message.
        QCOMPARE(error.isEmpty() ? address : error, result);

        QCOMPARE(stagingLeft(), QStringList());
        // Without the tool nothing has run that could have written the log.
        if (!vercelThere)
            return;
        // The staged copy, by the tool's own login: no token on the command line.
        const QString arguments = TestEnv::readText(log).trimmed();
        // The folder handed over is the staged copy, not the project: the temporary folder, then
        // nb-publish- with eight random characters, then the project's name in the form also used
        // for the ZIP. The temporary path is escaped because it may hold characters with a meaning
        // in a pattern.
        const QRegularExpression expected("^deploy --prod --yes --cwd " + QRegularExpression::escape(QDir::tempPath())
                                          + "/nb-publish-[A-Za-z0-9]{8}/bäckerei-sommer$");
        QVERIFY2(expected.match(arguments).hasMatch(), qPrintable(arguments));
        QVERIFY(!arguments.contains("token", Qt::CaseInsensitive));
    }

    void addressIsTheLastMatchingWord_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("address");
        // Split at blanks, the words after the address are "[3s]", "Tipp:", "vercel" and "--help".
        // None of them is an address, so the last match is still the one before them.
        QTest::newRow("hint after the address") << "Production: https://a.vercel.app [3s]\nTipp: vercel --help" << "https://a.vercel.app";
        // Line breaks and tabs separate words just as blanks do.
        QTest::newRow("the later of two") << "https://alt.vercel.app\n\thttps://neu.vercel.app" << "https://neu.vercel.app";
        QTest::newRow("not https") << "http://a.vercel.app" << "";
        // The word begins with the bracket, so it is passed over rather than trimmed.
        QTest::newRow("not at the word's start") << "(https://a.vercel.app)" << "";
        // It starts with https but its host does not end in .vercel.app, so a link to the
        // dashboard is not taken for the site.
        QTest::newRow("no site suffix") << "Inspect: https://vercel.com/team/demo/abc" << "";
        QTest::newRow("empty") << "" << "";
    }
    void addressIsTheLastMatchingWord()
    {
        QFETCH(QString, output);
        QFETCH(QString, address);
        // No address found comes back as an empty optional, which the rows write as an empty
        // string.
        QCOMPARE(Publish::siteAddress(output).value_or(QString()), address);
    }
};

NUBRIK_TEST(PublishTests);
#include "PublishTests.moc"
