#include "PublishFixtures.h"
#include "SavedShell.h"
#include "TestRegistry.h"
#include "board/Publish.h"

#include <QRegularExpression>
#include <QTest>
#include <functional>

namespace {
const QString kCopyFailed = QStringLiteral("Die Seite konnte nicht kopiert werden.");
const QString kZipFailed = QStringLiteral("ZIP konnte nicht geschrieben werden.");
const QString kNoSite = QStringLiteral("Noch keine fertige Seite (index.html) gefunden.");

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
    std::unique_ptr<OwnTempFolder> temp;

private slots:
    void init()
    {
        TestEnv::freshHome();
        temp = std::make_unique<OwnTempFolder>();
        useLoginPath({});
        qunsetenv("VERCEL_FAKE_OUT");
    }
    void cleanup() { temp.reset(); }

    void zipHoldsOnlyTheSite_data()
    {
        QTest::addColumn<QString>("archiveName");
        QTest::addColumn<bool>("olderArchive");
        QTest::newRow("plain name") << "sommer.zip" << false;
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
            TestEnv::writeFile(target.filePath("alt.html"), "alt");
            QProcess old;
            old.setWorkingDirectory(target.path());
            old.start("zip", {"-q", archive, "alt.html"});
            QVERIFY(old.waitForFinished(30000));
            QCOMPARE(archiveFiles(archive), QStringList{"alt.html"});
        }

        Publish::zip(project, archive);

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
        QTest::newRow("site at the root")
            << ""
            << QStringList{"about.html", "assets/app.js", "assets/logo.svg", "data/menu.json.js", "docs/info.html",
                           "fonts/a.woff2", "index.html", "robots.txt", "site.webmanifest", "sitemap.xml", "sub/stil/b.css",
                           "video/intro.mp4"}
            << QStringList{".git/", "ADAPTION.md", "BRIEFING-INTERVIEW.md", "CLAUDE.md", "assets/node_modules/",
                           "backup.zip", "credentials.json", "data/menu.json", "database.sqlite", "docs/LEAD-QUELLEN.md",
                           "kunden.csv", "node_modules/", "package.json", "secrets.json", "src/", "stil/", "wp-config.php"};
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
        TestEnv::writeFile(folder.filePath("secrets.json"), "{\"geheim\":1}");
        const QString archive = target.filePath("sommer.zip");

        Publish::zip(project, archive);

        QCOMPARE(archiveFiles(archive), packed);
        QCOMPARE(Publish::selection(project).leftOut, leftOut);
    }

    // The site folder links to a folder beside the project: its diary must not go public.
    void aSiteFolderLinkedOutIsRefused()
    {
        QTemporaryDir folder;
        QTemporaryDir target;
        const Project project = siteProject(folder.path() + "/projekt");
        TestEnv::writeFile(folder.filePath("privat/index.html"), "<h1>privat</h1>");
        TestEnv::writeFile(folder.filePath("privat/tagebuch.txt"), "geheim");
        QVERIFY(QFile::link("../privat", project.path + "/dist"));
        const QString archive = target.filePath("sommer.zip");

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
        TestEnv::writeFile(archive, "das alte Archiv");

        QCOMPARE(errorOf([&] { Publish::zip(project, archive); }), error);

        QCOMPARE(stagingLeft(), QStringList());
        QCOMPARE(TestEnv::readBytes(archive), QByteArray("das alte Archiv"));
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
        useLoginPath(vercelThere ? QStringList{TestEnv::fixture("bin")} : QStringList());
        qputenv("VERCEL_FAKE_OUT", answer);
        const QString log = TestEnv::home() + "/vercel-log";
        qputenv("VERCEL_FAKE_LOG", log.toUtf8());
        QTemporaryDir folder;
        const Project project = siteProject(folder.path());

        QString address;
        const QString error = errorOf([&] { address = Publish::deploy(project); });
        QCOMPARE(error.isEmpty() ? address : error, result);

        QCOMPARE(stagingLeft(), QStringList());
        if (!vercelThere)
            return;
        // The staged copy, by the tool's own login: no token on the command line.
        const QString arguments = TestEnv::readText(log).trimmed();
        const QRegularExpression expected("^deploy --prod --yes --cwd " + QRegularExpression::escape(QDir::tempPath())
                                          + "/nb-publish-[A-Za-z0-9]{8}/bäckerei-sommer$");
        QVERIFY2(expected.match(arguments).hasMatch(), qPrintable(arguments));
        QVERIFY(!arguments.contains("token", Qt::CaseInsensitive));
    }

    void addressIsTheLastMatchingWord_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("address");
        QTest::newRow("hint after the address") << "Production: https://a.vercel.app [3s]\nTipp: vercel --help" << "https://a.vercel.app";
        QTest::newRow("the later of two") << "https://alt.vercel.app\n\thttps://neu.vercel.app" << "https://neu.vercel.app";
        QTest::newRow("not https") << "http://a.vercel.app" << "";
        QTest::newRow("not at the word's start") << "(https://a.vercel.app)" << "";
        QTest::newRow("no site suffix") << "Inspect: https://vercel.com/team/demo/abc" << "";
        QTest::newRow("empty") << "" << "";
    }
    void addressIsTheLastMatchingWord()
    {
        QFETCH(QString, output);
        QFETCH(QString, address);
        QCOMPARE(Publish::siteAddress(output).value_or(QString()), address);
    }
};

NUBRIK_TEST(PublishTests);
#include "PublishTests.moc"
