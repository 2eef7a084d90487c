// The notch's running line in a 580 px strip: the paint time of single frames, the CPU the
// running line takes over a stretch of real time (60 s unless the first argument says other
// seconds), and the repaints while the pointer rests on it. Goals: a frame ≤ 1 ms, ≤ 2 % of
// one core, no repaint while hovered.
#include "ScreenBench.h"
#include "maker/views/PersonaTicker.h"
#include "platform/ReduceMotion.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
}

int main(int argc, char** argv)
{
    BenchKit::ScreenBench bench(argc, argv, BenchKit::Folders::shared, BenchKit::ScreenBench::Look::fonts);
    const int seconds = BenchKit::rounds(argc, argv, 60);

    ReduceMotion::shared().setReduced(false);
    PersonaTicker ticker;
    ticker.resize(580, PersonaTicker::kHeight);
    ticker.show();
    runFor(300); // until the window is exposed
    QEvent leave(QEvent::Leave); // the offscreen pointer starts over the strip
    QApplication::sendEvent(&ticker, &leave);
    PaintCounter counter;
    ticker.installEventFilter(&counter);

    QImage warm(ticker.size(), QImage::Format_ARGB32_Premultiplied);
    ticker.render(&warm); // the row and the symbols are drawn once
    std::vector<double> times;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer timer;
        timer.start();
        QImage frame(ticker.size(), QImage::Format_ARGB32_Premultiplied);
        ticker.render(&frame);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("frame, median / worst of 200   %8.3f / %.3f ms  (goal 1 ms)\n", times[100], times.back());

    // The offscreen platform shows nothing, so each frame is drawn here as the screen would.
    int drawn = 0;
    QTimer frames;
    QObject::connect(&frames, &QTimer::timeout, [&] {
        QImage frame(ticker.size(), QImage::Format_ARGB32_Premultiplied);
        if (!ticker.isRunning())
            return;
        ticker.render(&frame);
        ++drawn;
    });
    frames.start(PersonaTicker::kFrameMs);
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runFor(seconds * 1000);
    const double share = (cpuSeconds() - cpuBefore) / (double(wall.elapsed()) / 1000) * 100;
    std::printf("running %3d s: CPU of one core %8.2f %%   (goal 2 %%), %d frames\n", seconds, share, drawn);

    frames.stop();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&ticker, &enter);
    QApplication::processEvents();
    counter.paints = 0;
    runFor(5000);
    std::printf("hovered 5 s: repaints          %8d     (goal 0)\n", counter.paints);
    return 0;
}
