// The funnel-hack page over 50 scanned projects and the result view of a 30-step scan: each
// opened (built, shown and painted once, scans read cold) and then scrolled 40 px a frame.
// Prints each time beside its goal (open ≤ 100 ms, scroll frame ≤ 16 ms).
#include "app/Brand.h"
#include "app/views/BrandStyle.h"
#include "core/Defaults.h"
#include "funnelscan/FunnelHack.h"
#include "funnelscan/ScanResultCache.h"
#include "funnelscan/views/FunnelHackResultView.h"
#include "funnelscan/views/FunnelHackView.h"
#include "projects/ProjectRoot.h"
#include "projects/ProjectStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdio>

namespace {
constexpr int kProjects = 50;
constexpr int kSteps = 30;

void report(const char* what, double ms, double goal)
{
    std::printf("%-44s %8.2f ms  (goal %5.1f ms) %s\n", what, ms, goal, ms <= goal ? "ok" : "OVER");
}

double since(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

QJsonObject step(int index)
{
    const char* kinds[] = {"landing-optin", "optin", "danke", "sales", "checkout", "upsell"};
    return {{"id", QString("%1").arg(index + 1, 2, 10, QChar('0'))},
            {"dir", QString("steps/%1").arg(index + 1, 2, 10, QChar('0'))},
            {"url", QString("https://www.example.com/schritt-%1").arg(index)},
            {"title", "Live-Webinar am Dienstag: so gelingt dein Brot"},
            {"kind", kinds[index % 6]},
            {"kindLabel", QString("Schritt %1").arg(index)},
            {"via", "cta"},
            {"files", QJsonObject{{"aboveTheFold", QJsonObject{{"desktop", "atf-desktop.png"}, {"mobile", "atf-mobile.png"}}}}},
            {"summary", QJsonObject{{"sections", QJsonArray{"Hero", "Angebot", "Stimmen", "Formular"}}}}};
}

// A scan of `steps` steps with both first-screen pictures per step.
void writeScan(const QString& folder, const QString& url, int steps, const QImage& desktop, const QImage& mobile)
{
    QJsonArray list;
    for (int i = 0; i < steps; ++i) {
        list.append(step(i));
        const QString dir = folder + QString("/steps/%1/").arg(i + 1, 2, 10, QChar('0'));
        QDir().mkpath(dir);
        desktop.save(dir + "atf-desktop.png");
        mobile.save(dir + "atf-mobile.png");
    }
    const QJsonObject scan{
        {"schemaVersion", 1}, {"startUrl", url}, {"steps", list}, {"stop", QJsonObject{{"reason", "no-next"}}},
        {"design", QJsonObject{{"roles", QJsonObject{{"text", "#2b2118"}, {"accent", "#e4572e"}, {"bg", "#fbf7f2"}}},
                               {"typography", QJsonObject{{"h1", QJsonObject{{"family", "Gotham"}, {"size", 48}, {"weight", 700}}}}}}},
        {"tech", QJsonObject{{"tracking", QJsonArray{"GA4", "Meta Pixel"}}, {"totalMegabytes", 3.26}}}};
    QFile file(folder + "/funnel.json");
    file.open(QIODevice::WriteOnly);
    file.write(QJsonDocument(scan).toJson());
}

// The worst repaint of `scroll`'s viewport while it moves 40 px a frame to its end (at most 200 frames).
double worstScrollFrame(QScrollArea& scroll)
{
    QScrollBar* bar = scroll.verticalScrollBar();
    double worst = 0;
    QElapsedTimer timer;
    for (int frame = 0; frame < 200 && bar->value() < bar->maximum(); ++frame) {
        timer.start();
        bar->setValue(bar->value() + 40);
        QApplication::processEvents();
        scroll.viewport()->repaint();
        worst = std::max(worst, since(timer));
    }
    return worst;
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        qputenv(name, home.path().toUtf8());
    QApplication app(argc, argv);
    Brand::registerFonts();
    BrandStyle::applyApplication();
    Defaults::shared().set(ProjectRoot::kSetting, home.path() + "/Projekte");

    QImage desktop(480, 300, QImage::Format_RGB32);
    desktop.fill(QColor(0xf3, 0xe3, 0xd3));
    QImage mobile(140, 300, QImage::Format_RGB32);
    mobile.fill(QColor(0xd8, 0xee, 0xe0));
    QString longest;
    for (int i = 0; i < kProjects; ++i) {
        const QString url = QString("https://funnel-%1.example/webinar").arg(i);
        const QString folder = FunnelHack::createProject(url, Agent::claude).path + "/funnelhack";
        writeScan(folder, url, i == 0 ? kSteps : 3 + i % 5, desktop, mobile);
        if (i == 0)
            longest = folder;
    }

    QElapsedTimer timer;
    timer.start();
    FunnelHackView page;
    page.resize(1000, 900);
    page.show();
    page.repaint();
    report("open the page (50 scanned projects)", since(timer), 100);
    report("scroll the page (worst frame)", worstScrollFrame(*page.findChild<QScrollArea*>()), 16);

    timer.start();
    const auto scan = ScanResultCache::load(longest);
    if (!scan || scan->steps.size() != kSteps)
        return 1;
    FunnelHackResultView result(*scan);
    result.resize(980, 780);
    result.show();
    result.repaint();
    report("open the result view (30 steps)", since(timer), 100);
    // The first-screen pictures arrive from the pool while it scrolls, as they would for a user.
    report("scroll the result view (worst frame)", worstScrollFrame(*result.findChild<QScrollArea*>()), 16);
    return 0;
}
