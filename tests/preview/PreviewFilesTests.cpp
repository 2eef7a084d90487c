/*
 * Builds small projects on disk and checks what the preview makes of them: which folder is the
 * site, which pages are listed, which file answers an address, and whether a change is noticed.
 * The tests pass the project folder, and PreviewFiles and PreviewAnswer find the site root in it
 * themselves, so listing and serving must follow the same root. Files, links and times have to be
 * in place before the call under test, since it reads the disk. The last test needs no disk and
 * checks how notes become a prompt.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "preview/PreviewAnswer.h"
#include "preview/PreviewFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>
#include <sys/stat.h>

namespace {
// Writes each file (its path as its content) below `folder`.
void writeSite(const QString& folder, const QStringList& files)
{
    for (const QString& file : files)
        TestEnv::writeFile(folder + "/" + file, file.toUtf8());
}

void setTime(const QString& path, const QDateTime& time)
{
    // ReadWrite keeps the content; WriteOnly would truncate the file. The file has to be open for
    // setFileTime to work.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}
}

class PreviewFilesTests : public QObject {
    Q_OBJECT
    QString site;

private slots:
    // A new folder name per row keeps earlier files out of the site. Whatever a test puts beside
    // it, such as ../geheim.txt, lies directly in the home and is not separated this way.
    void init()
    {
        site = TestEnv::home() + "/projekt-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QDir().mkpath(site);
    }

    void pagesComeInDisplayOrder_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("pages");
        // index.html leads although danke.html sorts before it. The pages in node_modules, .nb and
        // reference are left out, and notiz.txt is no page.
        QTest::newRow("start page first, tools skipped")
            << QStringList{"danke.html", "index.html", "stil/muster.html", "node_modules/x/index.html", ".nb/a.html",
                           "reference/r.html", "notiz.txt"}
            << QStringList{"index.html", "danke.html", "stil/muster.html"};
        QTest::newRow("code points, case-sensitive start page")
            << QStringList{"about.html", "a/x.html", "alpha.html", "Zeta.html", "INDEX.HTM", "\U0001F600.html", "\uFB00.html"}
            << QStringList{"INDEX.HTM", "Zeta.html", "a/x.html", "about.html", "alpha.html", "\uFB00.html", "\U0001F600.html"};
        QTest::newRow("three levels at most")
            << QStringList{"index.html", "a/b/c.html", "a/b/c/d.html", "blog/index.html"}
            << QStringList{"index.html", "a/b/c.html", "blog/index.html"};
        // Once dist is the root, the paths are relative to it and alt.html outside it disappears
        // from the list.
        QTest::newRow("a built site is served from its folder")
            << QStringList{"index.html", "alt.html", "dist/index.html", "dist/kurs.html"}
            << QStringList{"index.html", "kurs.html"};
        QTest::newRow("no site") << QStringList{"README.md"} << QStringList{};
    }
    void pagesComeInDisplayOrder()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, pages);
        writeSite(site, files);
        QCOMPARE(PreviewFiles::pages(site), pages);
    }

    void aSiteFolderTheAgentCreatesTakesOver()
    {
        writeSite(site, {"index.html"});
        QCOMPARE(PreviewFiles::siteRoot(site), site);
        writeSite(site, {"dist/index.html"});
        // The same call now gives another folder, so the root must be looked up afresh and not
        // remembered from the first call.
        QCOMPARE(PreviewFiles::siteRoot(site), site + "/dist");
        const PreviewAnswer answer = PreviewAnswer::forRequest(QUrl("nbvorschau://projekt/"), site);
        QCOMPARE(answer.file, QFileInfo(site + "/dist/index.html").canonicalFilePath());
    }

    // A linked site folder may point anywhere inside the project, never out of it.
    void aSiteFolderLinkedOutShowsNothing_data()
    {
        QTest::addColumn<QString>("linkTarget");
        QTest::addColumn<bool>("shown");
        QTest::newRow("out of the project") << "../privat" << false;
        QTest::newRow("inside the project") << "build/out" << true;
    }
    void aSiteFolderLinkedOutShowsNothing()
    {
        QFETCH(QString, linkTarget);
        QFETCH(bool, shown);
        writeSite(site + "/" + linkTarget, {"index.html", "tagebuch.html"});
        // A relative link is resolved from the folder that holds it, here the site. So ../privat
        // lies beside the project and build/out within it, matching where writeSite has just put
        // the pages.
        QVERIFY(QFile::link(linkTarget, site + "/dist"));

        const PreviewFiles::Site found = PreviewFiles::scan(site);
        QCOMPARE(found.pages, shown ? QStringList({"index.html", "tagebuch.html"}) : QStringList());
        // The refusal is set exactly when the link leads out, which tells this case from a project
        // that simply has no pages.
        QCOMPARE(found.refusal.has_value(), !shown);
        if (!shown)
            QVERIFY2(found.refusal->contains("außerhalb des Projektordners"), qPrintable(*found.refusal));
        // The page exists behind the link in both rows, so a 404 comes from the refusal and not
        // from a missing file.
        const PreviewAnswer answer = PreviewAnswer::forRequest(QUrl("nbvorschau://projekt/tagebuch.html"), site);
        QCOMPARE(answer.status, shown ? 200 : 404);
    }

    void aWalkStopsAtItsLimit()
    {
        writeSite(site, {"a.html", "b.html", "c/d.html", "c/e.html", "node_modules/f.js"});
        QStringList seen;
        PreviewFiles::walk(site, 3, [&](const QString& relative, const QByteArray&) { seen.append(relative); });
        QCOMPARE(seen.size(), 3);
        // The list is not cleared, so the three entries of the first walk stay in it. The checks
        // below ask for presence alone and are not disturbed by duplicates.
        PreviewFiles::walk(site, 100, [&](const QString& relative, const QByteArray&) { seen.append(relative); });
        QVERIFY(!seen.contains("node_modules/f.js") && !seen.contains("node_modules"));
        QVERIFY(seen.contains("c/e.html"));
    }

    void requestsAreAnsweredFromTheSiteOnly_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("served"); // relative to the site; empty: the not-found page
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("top") << "nbvorschau://projekt/" << "index.html" << QByteArray("text/html; charset=utf-8");
        QTest::newRow("start page") << "nbvorschau://projekt/index.html" << "index.html" << QByteArray("text/html; charset=utf-8");
        QTest::newRow("without extension") << "nbvorschau://projekt/danke" << "danke.html" << QByteArray("text/html; charset=utf-8");
        QTest::newRow("folder") << "nbvorschau://projekt/blog" << "blog/index.html" << QByteArray("text/html; charset=utf-8");
        // Four levels deep, this page would be missing from the page list, yet it is served when
        // asked for.
        QTest::newRow("deep page") << "nbvorschau://projekt/a/b/c/d.html" << "a/b/c/d.html"
                                   << QByteArray("text/html; charset=utf-8");
        QTest::newRow("stylesheet") << "nbvorschau://projekt/stil/a.css" << "stil/a.css" << QByteArray("text/css; charset=utf-8");
        QTest::newRow("picture") << "nbvorschau://projekt/bild.png" << "bild.png" << QByteArray("image/png");
        QTest::newRow("data") << "nbvorschau://projekt/daten.json" << "daten.json" << QByteArray("application/json");
        QTest::newRow("unknown type") << "nbvorschau://projekt/daten.xyz" << "daten.xyz"
                                      << QByteArray("application/octet-stream");
        // %25 becomes a percent sign and %20 a space. Decoding has to happen once: the resulting
        // name contains a bare percent sign.
        QTest::newRow("encoded name") << "nbvorschau://projekt/rabatt%25%20jetzt.html" << "rabatt% jetzt.html"
                                      << QByteArray("text/html; charset=utf-8");
        // The answer names the link's target, because the path is made canonical.
        QTest::newRow("link inside") << "nbvorschau://projekt/start.html" << "index.html" << QByteArray("text/html; charset=utf-8");
        QTest::newRow("missing") << "nbvorschau://projekt/fehlt.html" << "" << QByteArray("text/html; charset=utf-8");
        QTest::newRow("folder without start page") << "nbvorschau://projekt/leer" << "" << QByteArray("text/html; charset=utf-8");
        // The encoded slashes become real ones after decoding, so the path has to be checked in
        // its decoded form.
        QTest::newRow("encoded climb") << "nbvorschau://projekt/..%2f..%2f..%2fetc/hosts" << ""
                                       << QByteArray("text/html; charset=utf-8");
        // One decoding turns %252e into the literal text %2e, which names no file. A second one
        // would produce ../etc/hosts.
        QTest::newRow("doubly encoded climb") << "nbvorschau://projekt/%252e%252e%252fetc%252fhosts" << ""
                                              << QByteArray("text/html; charset=utf-8");
        // This file exists, as do .env and .git/config below; their 404 shows that they are
        // refused, not that they are missing.
        QTest::newRow("to the parent") << "nbvorschau://projekt/..%2fgeheim.txt" << "" << QByteArray("text/html; charset=utf-8");
        QTest::newRow("link out") << "nbvorschau://projekt/raus.txt" << "" << QByteArray("text/html; charset=utf-8");
        QTest::newRow("hidden file") << "nbvorschau://projekt/.env" << "" << QByteArray("text/html; charset=utf-8");
        QTest::newRow("hidden folder") << "nbvorschau://projekt/.git/config" << "" << QByteArray("text/html; charset=utf-8");
        // Opening a FIFO for reading blocks until a writer comes, so it has to be turned down
        // despite its .html name before anything opens it.
        QTest::newRow("fifo") << "nbvorschau://projekt/rohr.html" << "" << QByteArray("text/html; charset=utf-8");
    }
    void requestsAreAnsweredFromTheSiteOnly()
    {
        QFETCH(QString, address);
        QFETCH(QString, served);
        QFETCH(QByteArray, type);
        writeSite(site, {"index.html", "danke.html", "blog/index.html", "a/b/c/d.html", "stil/a.css", "bild.png",
                         "daten.json", "daten.xyz", "rabatt% jetzt.html", ".env", ".git/config"});
        QDir(site).mkpath("leer");
        TestEnv::writeFile(site + "/../geheim.txt", "geheim");
        QVERIFY(QFile::link(site + "/../geheim.txt", site + "/raus.txt"));
        QVERIFY(QFile::link(site + "/index.html", site + "/start.html"));
        QCOMPARE(mkfifo(QFile::encodeName(site + "/rohr.html").constData(), 0600), 0);

        const PreviewAnswer answer = PreviewAnswer::forRequest(QUrl(address), site);
        QCOMPARE(answer.type, type);
        if (served.isEmpty()) {
            QCOMPARE(answer.status, 404);
            QCOMPARE(answer.file, std::nullopt);
            QCOMPARE(answer.body, PreviewAnswer::notFoundPage);
            // The Content-Length expected below is the literal 100 for this page, so a changed
            // text needs both numbers changed.
            QCOMPARE(answer.body.size(), 100);
        } else {
            QCOMPARE(answer.status, 200);
            QCOMPARE(answer.file, QFileInfo(site + "/" + served).canonicalFilePath());
            // A found file is handed on by its path and the body stays empty; the length header
            // comes from the size on disk.
            QVERIFY(answer.body.isEmpty());
        }
        const qint64 length = served.isEmpty() ? 100 : QFileInfo(site + "/" + served).size();
        const QList<QPair<QByteArray, QByteArray>> headers{
            {"Content-Type", type}, {"Content-Length", QByteArray::number(length)}, {"Cache-Control", "no-store"}};
        // Comparing lists fixes the order of the headers as well as their values.
        QCOMPARE(answer.headers, headers);
    }

    // The stamp is the newest modification time among the files that count for the page, so it
    // misses changes that add no newer time. The fingerprint has to catch those too.
    void theStampFollowsWhatThePageShows_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("stampMoves");
        QTest::addColumn<bool>("fingerprintMoves");
        QTest::newRow("stylesheet saved") << "save stil/a.css" << true << true;
        QTest::newRow("new picture") << "save bild.webp" << true << true;
        QTest::newRow("text file saved") << "save notiz.txt" << false << false;
        QTest::newRow("git file saved") << "save .git/HEAD" << false << false;
        // index.html is the newest file and remains, so the stamp stays where it was.
        QTest::newRow("stylesheet deleted") << "delete stil/a.css" << false << true;
        // index.html drops from +10 to -600 seconds and the stylesheet at 0 becomes the newest.
        // The stamp falls, which does not count as moving.
        QTest::newRow("older copy restored") << "restore index.html" << false << true;
    }
    void theStampFollowsWhatThePageShows()
    {
        QFETCH(QString, change);
        QFETCH(bool, stampMoves);
        QFETCH(bool, fingerprintMoves);
        // Starting an hour back keeps all times set here in the past, even the one 60 seconds
        // later.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-3600);
        const QStringList files{"index.html", "stil/a.css", "notiz.txt", ".git/HEAD"};
        writeSite(site, files);
        for (const QString& file : files)
            setTime(site + "/" + file, before.addSecs(file == QLatin1String("index.html") ? 10 : 0));
        const PreviewFiles::Watch first = PreviewFiles::watch(site);
        // The stamp is in seconds with the milliseconds as fraction: 1500 ms would be 1.5.
        QCOMPARE(first.stamp, double(before.addSecs(10).toMSecsSinceEpoch()) / 1000);

        const auto [verb, file] = std::pair(change.section(' ', 0, 0), change.section(' ', 1));
        if (verb == "save") {
            TestEnv::writeFile(site + "/" + file, "neu");
            // Writing has just set the time to now, so the wanted time must be set afterwards.
            setTime(site + "/" + file, before.addSecs(60));
        } else if (verb == "delete") {
            QVERIFY(QFile::remove(site + "/" + file));
        } else {
            TestEnv::writeFile(site + "/" + file, "alte Fassung");
            setTime(site + "/" + file, before.addSecs(-600));
        }
        const PreviewFiles::Watch second = PreviewFiles::watch(site);
        QCOMPARE(second.stamp > first.stamp, stampMoves);
        QCOMPARE(second.fingerprint != first.fingerprint, fingerprintMoves);
        // The stamp asked for alone must equal the one that comes with the fingerprint.
        QCOMPARE(PreviewFiles::stamp(site), second.stamp);
    }

    void theStampIsZeroWithoutASite()
    {
        QCOMPARE(PreviewFiles::stamp(site + "/fehlt"), 0.0);
        QVERIFY(PreviewFiles::pages(site + "/fehlt").isEmpty());
    }

    void notesBecomeOnePrompt_data()
    {
        QTest::addColumn<QList<PreviewFiles::Note>>("notes");
        QTest::addColumn<QString>("lines");
        QTest::newRow("none") << QList<PreviewFiles::Note>{} << "";
        QTest::newRow("with a spot") << QList{PreviewFiles::Note::make("index.html", "h1", "kürzer")}
                                     << "1. [index.html · h1] kürzer";
        // An empty spot drops the separating dot along with it. Numbers start at 1 in list order,
        // and no newline follows the last note.
        QTest::newRow("general and numbered")
            << QList{PreviewFiles::Note::make("index.html", "", "kürzer"),
                     PreviewFiles::Note::make("danke.html", "footer > a", "Link fehlt")}
            << "1. [index.html] kürzer\n2. [danke.html · footer > a] Link fehlt";
    }
    void notesBecomeOnePrompt()
    {
        QFETCH(QList<PreviewFiles::Note>, notes);
        QFETCH(QString, lines);
        // The introduction ends with a newline even when there are no notes.
        QCOMPARE(PreviewFiles::feedback(notes),
                 "Anmerkungen aus der Vorschau. Setze jede um, prüfe danach mit `nubrik2 check` und fasse kurz zusammen:\n"
                     + lines);
    }
};

NUBRIK_TEST(PreviewFilesTests);
#include "PreviewFilesTests.moc"
