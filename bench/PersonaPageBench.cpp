// The persona page made and painted once at 1000 × 820 with the fonts registered: the first
// page of the process (which also loads the font faces and the SVG reader) and the median of
// 20 more. Goal: median ≤ 100 ms.
#include "ScreenBench.h"
#include "maker/LiveEvents.h"
#include "maker/views/PersonaView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// Milliseconds to make the page, lay it out and paint it into an image.
double makeAndPaint(LiveEvents& live)
{
    QElapsedTimer timer;
    timer.start();
    PersonaView page(live);
    page.resize(1000, 820);
    // Laid out and polished as on screen, but painted only once, into the image.
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.show();
    QApplication::processEvents();
    QImage frame(page.size(), QImage::Format_ARGB32_Premultiplied);
    page.render(&frame);
    return double(timer.nsecsElapsed()) / 1e6;
}
}

int main(int argc, char** argv)
{
    BenchKit::ScreenBench bench(argc, argv, BenchKit::Folders::shared);
    LiveEvents live;

    const double first = makeAndPaint(live);
    std::vector<double> times;
    for (int i = 0; i < 20; ++i)
        times.push_back(makeAndPaint(live));
    std::sort(times.begin(), times.end());
    std::printf("persona page, first            %8.1f ms\n", first);
    std::printf("persona page, median / worst   %8.1f / %.1f ms  (goal: median 100 ms)\n", times[10], times.back());
    return times[10] <= 100 ? 0 : 1;
}
