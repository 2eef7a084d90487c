// The funnel-hack page over 50 scanned projects and the result view of a 30-step scan: each
// opened (built, shown and painted once, scans read cold) and then scrolled 40 px a frame.
// Prints each time beside its goal (open ≤ 100 ms, scroll frame ≤ 16 ms), and the main thread's
// own CPU time for it, which a busy machine does not inflate.
#include "ScreenBench.h"
#include "core/Defaults.h"
#include "funnel/scan/FunnelHack.h"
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
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {
constexpr int kProjects = 50;
constexpr int kSteps = 30;

// Wall time and this thread's CPU time since `start()`.
class Clock {
public:
    void start()
    {
        wall.start();
        cpuStart = cpuNow();
    }
    double ms() const { return double(wall.nsecsElapsed()) / 1e6; }
    double cpuMs() const { return cpuNow() - cpuStart; }

private:
    static double cpuNow()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }
    QElapsedTimer wall;
    double cpuStart = 0;
};

struct Measure {
    double ms = 0;
    double cpuMs = 0;
};

void report(const char* what, Measure measure, double goal)
{
    std::printf("%-40s %8.2f ms  (CPU %7.2f ms; goal %5.1f ms) %s\n", what, measure.ms, measure.cpuMs, goal,
                measure.ms <= goal ? "ok" : "OVER");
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

// The scroll bar with the longest way to go among the view's scroll areas (the page scrolls
// down, the result view's funnel map sideways), and its area.
std::pair<QScrollArea*, QScrollBar*> longestScroll(QWidget& view)
{
    std::pair<QScrollArea*, QScrollBar*> best{nullptr, nullptr};
    for (QScrollArea* area : view.findChildren<QScrollArea*>())
        for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
            if (!best.second || bar->maximum() > best.second->maximum())
                best = {area, bar};
    return best;
}

// The worst frame while the view's longest scroll moves 40 px a frame to its end (at most 200 frames).
Measure worstScrollFrame(QWidget& view)
{
    QApplication::processEvents(); // pending layout first, so the range is known
    const auto [area, bar] = longestScroll(view);
    QScrollArea& scroll = *area;
    Measure worst;
    Clock clock;
    QList<double> times;
    for (int frame = 0; frame < 200 && bar->value() < bar->maximum(); ++frame) {
        clock.start();
        bar->setValue(bar->value() + 40);
        QApplication::processEvents();
        scroll.viewport()->repaint();
        times.append(clock.ms());
        worst.ms = std::max(worst.ms, clock.ms());
        worst.cpuMs = std::max(worst.cpuMs, clock.cpuMs());
    }
    std::sort(times.begin(), times.end());
    std::printf("  (%lld frames over %d px, median %.2f ms)\n", qsizetype(times.size()), bar->maximum(),
                times.isEmpty() ? 0.0 : times[times.size() / 2]);
    return worst;
}
}

int main(int argc, char** argv)
{
    BenchKit::ScreenBench bench(argc, argv, BenchKit::Folders::shared);
    Defaults::shared().set(ProjectRoot::kSetting, bench.home.path() + "/Projekte");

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

    Clock clock;
    clock.start();
    FunnelHackView page;
    page.resize(1000, 900);
    page.show();
    page.repaint();
    report("open the page (50 scanned projects)", {clock.ms(), clock.cpuMs()}, 100);
    report("scroll the page (worst frame)", worstScrollFrame(page), 16);

    clock.start();
    const auto scan = ScanResultCache::load(longest);
    if (!scan || scan->steps.size() != kSteps)
        return 1;
    FunnelHackResultView result(*scan);
    result.resize(980, 780);
    result.show();
    result.repaint();
    report("open the result view (30 steps)", {clock.ms(), clock.cpuMs()}, 100);
    // The first-screen pictures arrive from the pool while it scrolls, as they would for a user.
    report("scroll the result view (worst frame)", worstScrollFrame(result), 16);
    return 0;
}
