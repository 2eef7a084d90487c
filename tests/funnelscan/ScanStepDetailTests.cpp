/*
 * Checks the step detail's texts and buttons, the size of its sheet, which screenshots it agrees
 * to open and how a video reaches the default browser. The text tests feed static functions with
 * made-up paths, while the screenshot and browser tests build real files and scripts. The browser
 * test also changes PATH, which cleanup() restores from the value saved before the first test.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "funnelscan/ScanStepDetailModel.h"
#include "funnelscan/views/ScanStepDetail.h"
#include "ui/views/SheetDialog.h"
#include "platform/DesktopOpener.h"

#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace {
using Video = FunnelScanResult::Video;

// A step that has nothing but videos, so the buttons can depend on the map alone.
FunnelScanResult::Step withVideos(const QMap<QString, Video>& videos)
{
    FunnelScanResult::Step step;
    step.videoInfo = videos;
    return step;
}

// Joins the four properties with bars, so one comparison covers them all. A button without a
// tooltip leaves two bars side by side: "Video Handy|iphone||app".
QStringList labels(const QList<ScanStepDetailModel::VideoButton>& buttons)
{
    QStringList out;
    for (const auto& button : buttons)
        out.append(button.label + "|" + button.icon + "|" + button.toolTip + "|" + (button.inApp ? "app" : "browser"));
    return out;
}
}

// The step detail's video buttons, captions, sections line and the default browser.
class ScanStepDetailTests : public QObject {
    Q_OBJECT
    QByteArray savedPath;

private slots:
    void initTestCase() { savedPath = qgetenv("PATH"); }
    void init() { TestEnv::freshHome(); }
    // Runs after a failed check too, so a test that stops halfway does not pass its PATH on to the
    // next.
    void cleanup() { qputenv("PATH", savedPath); }

    // An empty format means that the device has no video. MP4 stays in the app; frames and WebM go
    // to the browser, with a longer label and a tooltip that names the reason.
    void videoButtons_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("mp4 for mobile only") << "" << "mp4" << QStringList{"Video Handy|iphone||app"};
        QTest::newRow("mp4 for both")
            << "mp4" << "mp4" << QStringList{"Video Desktop|play.rectangle||app", "Video Handy|iphone||app"};
        QTest::newRow("frames on the desktop")
            << "frames" << "" << QStringList{"Video Desktop im Browser öffnen|safari|Bildfolge mit player.html|browser"};
        QTest::newRow("webm on the desktop")
            << "webm" << ""
            << QStringList{"Video Desktop im Browser öffnen|safari|WebM-Video: läuft im Browser (bzw. in index.html)|browser"};
        QTest::newRow("no video") << "" << "" << QStringList{};
    }
    void videoButtons()
    {
        QFETCH(QString, desktop);
        QFETCH(QString, mobile);
        QFETCH(QStringList, buttons);
        QMap<QString, Video> videos;
        // A missing video must be missing from the map, since an entry with an empty format would
        // be a different input. The path, such as "/s/d.mp4", is not created, so the buttons
        // cannot depend on the file being there.
        if (!desktop.isEmpty())
            videos.insert("desktop", {"/s/d." + desktop, desktop, {}, {}});
        if (!mobile.isEmpty())
            videos.insert("mobile", {"/s/m." + mobile, mobile, {}, {}});
        QCOMPARE(labels(ScanStepDetailModel::videoButtons(withVideos(videos))), buttons);
    }

    void captionsAndSections()
    {
        // The format is put in capitals, while the other two parts stay as they are. Empty parts
        // leave no separator behind.
        QCOMPARE(ScanStepDetailModel::caption({"/v.mp4", "mp4", {}, {}}), "MP4");
        QCOMPARE(ScanStepDetailModel::caption({"/v.mp4", "mp4", "webcodecs", "avc1.42001f"}), "MP4 · webcodecs · avc1.42001f");
        FunnelScanResult::Step step;
        // With no sections the label stays, including its trailing blank.
        QCOMPARE(ScanStepDetailModel::sectionsLine(step), "Sektionen: ");
        step.sections = {"Hero", "Angebot", "Formular"};
        QCOMPARE(ScanStepDetailModel::sectionsLine(step), "Sektionen: Hero → Angebot → Formular");
    }

    // The step's sheet opens at its own size over a high window and no higher than a low one, so
    // its title bar and "Schließen" stay on a small screen.
    void stepSheetFitsTheWindowItCovers_data()
    {
        QTest::addColumn<int>("windowHeight");
        QTest::addColumn<int>("sheetHeight");
        QTest::newRow("high window") << 900 << 640;
        QTest::newRow("low window") << 560 << 560;
    }
    // The sheet is 640 high by itself: below 900 it keeps that, below 560 it is cut to 560. Its
    // width of 780 fits the 1000 of the window in both rows.
    void stepSheetFitsTheWindowItCovers()
    {
        QFETCH(int, windowHeight);
        QFETCH(int, sheetHeight);
        QWidget window;
        window.resize(1000, windowHeight);
        FunnelScanResult::Step step;
        step.kindLabel = QStringLiteral("Landingpage");
        // The pointer turns null if the sheet deletes itself first, so the delete at the end
        // cannot free it twice.
        const QPointer<SheetDialog> sheet = SheetDialog::present(new ScanStepDetail(step, TestEnv::home()), &window);
        QCOMPARE(sheet->size(), QSize(780, sheetHeight));
        QCOMPARE(sheet->windowTitle(), QStringLiteral("Landingpage"));
        delete sheet;
    }

    // Times are in milliseconds and cut to whole seconds: 3999 gives 0:03, and 125999 gives 125
    // seconds, shown as 2:05. A negative value, used for an unknown length, reads as zero.
    void playerTimes_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing loaded") << qint64(0) << qint64(0) << "0:00 / 0:00";
        QTest::newRow("whole seconds, rounded down") << qint64(3999) << qint64(12000) << "0:03 / 0:12";
        QTest::newRow("past a minute") << qint64(65000) << qint64(125999) << "1:05 / 2:05";
        QTest::newRow("unknown length") << qint64(-1) << qint64(-1) << "0:00 / 0:00";
    }
    void playerTimes()
    {
        QFETCH(qint64, position);
        QFETCH(qint64, duration);
        QFETCH(QString, text);
        QCOMPARE(ScanStepDetailModel::timeText(position, duration), text);
    }

    // Tries one real image inside the scan and three files that must be refused: a script with an
    // image's name, a link that leads out of the scan, and a path that climbs out with "..".
    void screenshotsOpenOnlyImagesInTheScan()
    {
        QTemporaryDir dir;
        const QString scan = dir.path() + "/funnelhack";
        // The name ends in .png but the content is a shell script, so going by the suffix alone
        // would let it through.
        TestEnv::writeFile(scan + "/steps/01/notiz.png", "#!/bin/sh\n");
        QVERIFY(QDir().mkpath(scan + "/steps/01"));
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(scan + "/steps/01/desktop.png"));
        QVERIFY(image.save(dir.path() + "/draussen.png"));
        // The target is a proper image, so only its place outside the scan can be the reason to
        // refuse the link.
        QVERIFY(QFile::link(dir.path() + "/draussen.png", scan + "/steps/01/link.png"));
        QVERIFY(ScanStepDetailModel::opensScreenshot(scan + "/steps/01/desktop.png", scan));
        QVERIFY(!ScanStepDetailModel::opensScreenshot(scan + "/steps/01/notiz.png", scan));
        QVERIFY(!ScanStepDetailModel::opensScreenshot(scan + "/steps/01/link.png", scan));
        QVERIFY(!ScanStepDetailModel::opensScreenshot(scan + "/../draussen.png", scan));
    }

    // The file's path contains a blank and must still arrive as one argument. %u, %U and %f are
    // replaced by it, %i disappears, %% becomes a plain percent sign, and a line without a file
    // code gets the path at its end. An unclosed quote or an empty line gives an empty list, so
    // there is nothing to start.
    void execLines_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("address code") << "firefox-esr %u" << QStringList{"firefox-esr", "/v/a b.webm"};
        QTest::newRow("list code, other codes dropped")
            << "/usr/bin/chromium %U %i --x=%%" << QStringList{"/usr/bin/chromium", "/v/a b.webm", "--x=%"};
        QTest::newRow("quoted program and escapes")
            << "\"/opt/my browser/run\" \"--say=\\\"hi\\\"\" %f" << QStringList{"/opt/my browser/run", "--say=\"hi\"", "/v/a b.webm"};
        QTest::newRow("no code: file appended") << "browser --new-window" << QStringList{"browser", "--new-window", "/v/a b.webm"};
        QTest::newRow("unclosed quote") << "\"browser %u" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void execLines()
    {
        QFETCH(QString, exec);
        QFETCH(QStringList, arguments);
        QCOMPARE(DesktopOpener::execArguments(exec, "/v/a b.webm"), arguments);
    }

    void theDefaultBrowserOpensTheVideo()
    {
        QTemporaryDir tools;
        const QString record = tools.path() + "/geoeffnet";
        // Answers only if the third argument asks for the https handler, so a query for another
        // type, such as the video's own, finds no browser.
        TestEnv::writeFile(tools.path() + "/xdg-mime", "#!/bin/sh\n[ \"$3\" = x-scheme-handler/https ] && echo testbrowser.desktop\n");
        TestEnv::writeFile(tools.path() + "/testbrowser",
                           "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + record.toUtf8() + "\n");
        for (const char* tool : {"/xdg-mime", "/testbrowser"})
            QFile::setPermissions(tools.path() + tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The file name must equal the one that the xdg-mime script prints, or the lookup ends
        // without an Exec line.
        TestEnv::writeFile(qEnvironmentVariable("XDG_DATA_HOME") + "/applications/testbrowser.desktop",
                           "[Desktop Entry]\nType=Application\nName=Test\nExec=testbrowser --neu %u\n");
        // The tools come first so that they win over an installed xdg-mime; the saved path stays
        // behind them for other programs.
        qputenv("PATH", (tools.path() + ":" + savedPath).toUtf8());

        ScanStepDetailModel::openInBrowser({"/s/steps/01/video.webm", "webm", {}, {}});
        // Waits for content and not for the file, because the shell creates it empty before the
        // first argument is written. A new QFileInfo in each round avoids a remembered size.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(record).size() > 0, 10000);
        // The option keeps its place before the file, and the file arrives as a plain path, not as
        // a file address.
        QCOMPARE(TestEnv::readText(record), "--neu\n/s/steps/01/video.webm\n");
    }
};

NUBRIK_TEST(ScanStepDetailTests);
#include "ScanStepDetailTests.moc"
