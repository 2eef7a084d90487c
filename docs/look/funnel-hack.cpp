// Renders the funnel-hack page with its form and three scanned projects
// (docs/look/funnel-hack-page.png), the result view of a sample scan
// (docs/look/funnel-hack-result.png), the detail of its first step
// (docs/look/funnel-hack-step.png) and the player of an MP4 scroll video, loaded and not started
// (docs/look/funnel-hack-player.png), from scans written into a temporary home folder.
#include "LookApp.h"
#include "ui/Brand.h"
#include "core/Defaults.h"
#include "funnel/scan/FunnelHack.h"
#include "funnelscan/FunnelHackPageModel.h"
#include "funnelscan/ScanResultCache.h"
#include "funnelscan/views/FunnelHackResultView.h"
#include "funnelscan/views/FunnelHackView.h"
#include "funnelscan/views/ScanStepDetail.h"
#include "funnelscan/views/ScanVideoPlayer.h"
#include "projects/ProjectRoot.h"
#include "projects/ProjectStore.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QPainter>
#include <cstdio>

namespace {
// A made-up page of `height` pixels: a coloured hero, a button, then paler content rows.
void page(const QString& path, int width, int height, const QColor& hero)
{
    // QImage::save does not create missing folders, so the path is made first. writeScan relies on
    // this too: its video files and funnel.json go into folders that exist only because page() ran
    // before.
    QDir().mkpath(QFileInfo(path).path());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0xfb, 0xf7, 0xf2));
    QPainter painter(&image);
    // The hero takes the top third, and the two bars on it are placed as fractions of the height
    // so they stay inside at every size used. At height 300 the hero ends at 100, the headline
    // spans 25 to 35 and the button 50 to 62.
    painter.fillRect(0, 0, width, height / 3, hero);
    painter.fillRect(width / 10, height / 12, width * 6 / 10, height / 30, QColor(0x2b, 0x21, 0x18));
    painter.fillRect(width / 10, height / 6, width / 3, height / 24, QColor(0xe4, 0x57, 0x2e));
    // Twelve rows, a twentieth of the height apart, cycle through 70, 60 and 50 percent of the
    // width. At height 300 the last one starts at 100 + 20 + 165 = 285 and is 8 high, so it still
    // fits.
    for (int row = 0; row < 12; ++row)
        painter.fillRect(width / 10, height / 3 + 20 + row * height / 20, width * (7 - row % 3) / 10, 8,
                         QColor(0x2b, 0x21, 0x18, 70));
    painter.end();
    image.save(path);
}

// The %1 stands for the scanned address and occurs twice, as startUrl and as the url of step 01;
// one arg() call fills both. Any further percent sign followed by a digit would be taken as a
// placeholder as well. The dir and file names must match what writeScan puts on disk.
const char* kScan = R"({"schemaVersion":1,"startUrl":"%1","optin":{"used":true},"stop":{"reason":"no-next"},
"steps":[
{"id":"01","dir":"steps/01","url":"%1","title":"Brot wie vom Bäcker – der Online-Kurs","kind":"landing-optin",
 "kindLabel":"Landingpage mit Opt-in","files":{"desktop":"desktop.png","mobile":"mobile.png",
 "aboveTheFold":{"desktop":"atf-desktop.png","mobile":"atf-mobile.png"},
 "video":{"desktop":{"file":"scroll-desktop.webm","format":"webm","encoder":"webcodecs","codec":"vp09.00.10.08"},
          "mobile":{"file":"scroll-mobile.mp4","format":"mp4","encoder":"webcodecs","codec":"avc1.42001f"}}},
 "summary":{"sections":["Hero","Angebot","Formular"],"countdown":true}},
{"id":"02","dir":"steps/02","title":"Danke! Fast geschafft.","kind":"danke","kindLabel":"Danke-Seite","via":"form-submit",
 "files":{"aboveTheFold":{"desktop":"atf-desktop.png","mobile":"atf-mobile.png"}},"summary":{"sections":["Hero","Video"]}},
{"id":"03","dir":"steps/03","title":"Jetzt Platz sichern","kind":"checkout","kindLabel":"Checkout","via":"cta",
 "files":{"aboveTheFold":{"desktop":"atf-desktop.png","mobile":"atf-mobile.png"}},"summary":{"sections":["Bestellung","Preis"]}}],
"design":{"roles":{"text":"#2b2118","accent":"#e4572e","bg":"#fbf7f2"},
 "palette":[{"hex":"#fbf7f2","share":0.52},{"hex":"#2b2118","share":0.21},{"hex":"#e4572e","share":0.125},
            {"hex":"#f3e3d3","share":0.09},{"hex":"#8a6d52","share":0.004}],
 "typography":{"h1":{"family":"Gotham","size":48,"weight":700},"body":{"family":"Inter","size":17,"weight":400},
               "button":{"family":"Inter","size":16,"weight":600}},
 "spacing":{"section":96,"gap":24,"container":1140}},
"tech":{"tracking":["GA4","Meta Pixel"],"email":["Brevo"],"builder":["WordPress"],"lcpMedian":1834,"totalMegabytes":3.26}})";

// Creates a project for the address, fills its funnelhack folder with pictures, videos and
// funnel.json, and returns that folder for loading. The list of heroes needs at least three
// colours, one per step, since the loop reads indexes 0 to 2.
QString writeScan(const QString& url, const QList<QColor>& heroes)
{
    const Project project = FunnelHack::createProject(url, Agent::claude);
    const QString scan = project.path + "/funnelhack";
    for (int i = 0; i < 3; ++i) {
        // Index 0 becomes steps/01/, the dir that kScan names for its first step. The literal zero
        // in the pattern suits single-digit steps only.
        const QString dir = scan + QString("/steps/0%1/").arg(i + 1);
        page(dir + "atf-desktop.png", 480, 300, heroes[i]);
        page(dir + "atf-mobile.png", 140, 300, heroes[i]);
        page(dir + "desktop.png", 1040, 2400, heroes[i]);
        page(dir + "mobile.png", 360, 2600, heroes[i]);
    }
    // Opening for writing is enough to create the files, which stay empty. They give the names
    // listed in kScan something to point at; the player picture in main uses a real video instead.
    for (const char* video : {"/steps/01/scroll-desktop.webm", "/steps/01/scroll-mobile.mp4"}) {
        QFile file(scan + video);
        file.open(QIODevice::WriteOnly);
    }
    // The file object closes when the function returns, so the JSON is completely written before
    // main loads the folder.
    QFile json(scan + "/funnel.json");
    json.open(QIODevice::WriteOnly);
    json.write(QString::fromUtf8(kScan).arg(url).toUtf8());
    return scan;
}

// Keeps handling events for the full 1.5 seconds instead of stopping at the first idle moment, so
// work that finishes later through timers or queued signals still reaches the widget. Four
// pictures therefore take at least six seconds.
void settle()
{
    QDeadlineTimer deadline(1500);
    while (!deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// The widget is shown before settling, because layout and show events only arrive for a visible
// widget. The result is false when the picture could not be saved.
bool render(QWidget& widget, const QDir& out, const QString& name, QSize size)
{
    widget.resize(size);
    widget.show();
    settle();
    return LookApp::save(widget, out, name, Brand::bg);
}
}

int main(int argc, char** argv)
{
    const LookApp look(argc, argv);
    // The project root has to point into the temporary home before the first writeScan call, which
    // creates a project.
    Defaults::shared().set(ProjectRoot::kSetting, look.home() + "/Projekte");
    const QList<QColor> heroes{QColor(0xf3, 0xe3, 0xd3), QColor(0xd8, 0xee, 0xe0), QColor(0xe8, 0xd8, 0xf0)};
    // Only this scan's folder is kept, for the result, step and player pictures that follow the
    // page. The other two just fill the project list, and all three must be on disk before the
    // page view is built.
    const QString sample = writeScan("https://www.example.com/webinar", heroes);
    writeScan("https://ofenglueck.example/kurs", heroes);
    writeScan("https://yoga-am-see.example/", heroes);

    FunnelHackView pageView;
    bool ok = render(pageView, look.out(), "funnel-hack-page.png", QSize(1000, 980));

    const FunnelScanResult result = *ScanResultCache::load(sample);
    FunnelHackResultView resultView(result);
    // render() stands left of the && so that it runs even after an earlier failure; swapped, one
    // failed picture would skip the rest.
    ok = render(resultView, look.out(), "funnel-hack-result.png", QSize(980, 780)) && ok;

    ScanStepDetail detail(result.steps.first(), result.folder);
    // Passing the widget's own size keeps the dimensions it chose in its constructor.
    ok = render(detail, look.out(), "funnel-hack-step.png", detail.size()) && ok;

    // The fixture folder is a string literal macro, joined with the file name at compile time. The
    // scroll-mobile.mp4 of the sample scan is empty and could not be loaded here.
    ScanVideoPlayer player({QStringLiteral(NUBRIK_LOOK_FIXTURES "/videos/scroll.mp4"), QStringLiteral("mp4"),
                            QStringLiteral("webcodecs"), QStringLiteral("avc1.42001f")});
    ok = render(player, look.out(), "funnel-hack-player.png", player.sizeHint()) && ok;
    if (!ok)
        std::fprintf(stderr, "Konnte die Bilder nicht nach %s schreiben.\n", qPrintable(look.out().absolutePath()));
    return ok ? 0 : 1;
}
