// The desktop widget under a busy writer: ~/.nubrik2/widget.json replaced 1,000 times at 10
// a second while a large widget window (offscreen, in a temporary home) watches it. Prints the
// time from each write to the first paint that shows it (or a later one), the CPU time used
// while nothing changes, resident memory after 100 and after 1,000 changes, and the time of
// one paint of the large size. How to build and run it: bench/README.md.
#include "ScreenBench.h"
#include "widget/WidgetFeed.h"
#include "core/AppHome.h"
#include "core/AtomicFile.h"
#include "core/JsonWriter.h"
#include "widget/WidgetTimeline.h"
#include "widget/views/WidgetWindow.h"
#include "ProcessMemory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {
// At 100 ms apart, the 1,000 writes alone take about 100 s; the 2 s drain and the idle phase come
// on top.
constexpr int kWrites = 1000;
constexpr int kIntervalMs = 100;
constexpr int kIdleSeconds = 10;
constexpr int kPaints = 2000;

// User and system time of all threads of this process, so the writer's share is in it too. Only
// the difference between two calls means anything.
double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Only `waiting` differs from one snapshot to the next. It doubles as the sequence number that
// TimedWindow reads back from the drawn headline, so the rest can stay constant.
WidgetSnapshot demo(qint64 waiting)
{
    WidgetSnapshot s;
    s.waiting = waiting;
    s.running = 2;
    for (int i = 1; i <= 4; ++i)
        s.rows.append({QStringLiteral("Ergebnis %1 mit einem längeren Titel").arg(i), QStringLiteral("Projekt %1").arg(i),
                       QStringLiteral("nubrik2://project/0A1B2C3D-0000-4000-8000-00000000ABC%1").arg(i)});
    s.runs = {{QStringLiteral("Bildergalerie lazy laden"), QStringLiteral("sonnenkorn-web"), QStringLiteral("nubrik2://runs")},
              {QStringLiteral("Tests für das Formular"), QStringLiteral("yoga-raum"), QStringLiteral("nubrik2://runs")}};
    s.claude = 42;
    s.codex = 91;
    s.voice = QStringLiteral("an");
    return s;
}

// Notes each paint: when it happened and which write it shows.
class TimedWindow : public WidgetWindow {
public:
    TimedWindow(const QElapsedTimer& clock)
        : WidgetWindow([](const QUrl&) { return true; }, false), clock(clock)
    {
    }
    // In the order of painting; main relies on that order to find the first paint that shows a
    // write.
    QList<std::pair<qint64, qint64>> paints; // (ms, waiting shown)

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The base class draws first, so the time noted below includes the drawing and the face is
        // the one just painted.
        WidgetWindow::paintEvent(event);
        // The number is the headline's first word. A headline that starts with anything else
        // parses to 0, which matches no write, since writes count from 1.
        paints.append({clock.elapsed(), paintedFace().headline.section(QLatin1Char(' '), 0, 0).toLongLong()});
    }

private:
    // Held by reference, so the clock must outlive the window; main declares it first and stamps
    // the writes with the same one.
    const QElapsedTimer& clock;
};

void printPaintTime()
{
    // Built once outside the loop, so the times cover the drawing and not the making of the face.
    const WidgetFace face = WidgetFace::of(WidgetSize::large, demo(3));
    // Device pixels: at ratio 2 this is a face of 364 × 382 logical units.
    QImage image(728, 764, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    QList<double> times;
    for (int i = 0; i < kPaints; ++i) {
        QElapsedTimer one;
        one.start();
        QPainter painter(&image);
        WidgetPainter::paint(painter, face);
        painter.end();
        times.append(double(one.nsecsElapsed()) / 1e6);
    }
    times.removeFirst(); // the first one reads the symbols
    std::sort(times.begin(), times.end());
    // With the first removed, 1,999 sorted times remain: the median is index 999 and the 99th
    // percentile index 1979.
    std::printf("one paint of the large size at 2x: median %.3f ms, 99th percentile %.3f ms, longest %.3f ms "
                "(goal: at most 4 ms)\n",
                times[times.size() / 2], times[times.size() * 99 / 100], times.last());
}
}

int main(int argc, char** argv)
{
    // The platform and the folders have to be set before QApplication is built, which picks its
    // platform plugin from the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    BenchKit::installModules();
    QApplication app(argc, argv);
    printPaintTime();

    QElapsedTimer clock;
    clock.start();
    TimedWindow window(clock);
    window.setWidgetSize(WidgetSize::large);
    AppHome::ensureSupportDir();
    WidgetTimeline timeline;
    // The window gets its data only through the timeline, never from the writer, so a latency
    // spans noticing the file, loading it and painting.
    QObject::connect(&timeline, &WidgetTimeline::loaded, &window, [&] { window.setSnapshot(timeline.current()); });
    timeline.start();
    window.showInPlace();

    QList<qint64> written; // ms of write i + 1
    double memoryAt100 = 0;
    QTimer writer;
    writer.setInterval(kIntervalMs);
    writer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&writer, &QTimer::timeout, [&] {
        // Write n is stored at index n - 1 of `written`; the matching below depends on this.
        const qint64 waiting = written.size() + 1;
        AtomicFile::write(WidgetFeed::file(), JsonWriter::write(demo(waiting).toJson(), {false, true}));
        // Taken after the write returns, so the time spent writing the file is not part of the
        // latency.
        written.append(clock.elapsed());
        if (waiting == 100)
            memoryAt100 = ProcessMemory::residentMb();
        if (waiting == kWrites) {
            writer.stop();
            // Leaves the last change two seconds to be painted before the loop ends.
            QTimer::singleShot(2000, &app, &QCoreApplication::quit);
        }
    });
    const double cpuBefore = cpuSeconds();
    writer.start();
    app.exec();
    const double cpuWriting = cpuSeconds() - cpuBefore;
    const double memoryAtEnd = ProcessMemory::residentMb();

    QList<qint64> latencies;
    for (int i = 0; i < written.size(); ++i) {
        // A paint may cover several writes: if 7 and 8 arrive before one paint that shows 8, both
        // are measured to that paint.
        const auto shown = std::find_if(window.paints.begin(), window.paints.end(),
                                        [&](const auto& paint) { return paint.second >= i + 1; });
        // A write that no paint ever showed adds no latency, which makes this list shorter than
        // `written`.
        if (shown != window.paints.end())
            latencies.append(shown->first - written[i]);
    }
    std::sort(latencies.begin(), latencies.end());
    const auto late = std::count_if(latencies.begin(), latencies.end(), [](qint64 ms) { return ms > 250; });

    // The writer has stopped but the window and the timeline are still alive, so what is measured
    // here is their cost of waiting.
    const double cpuIdleBefore = cpuSeconds();
    QTimer::singleShot(kIdleSeconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    const double cpuIdle = cpuSeconds() - cpuIdleBefore;

    std::printf("writes: %lld, drawn: %lld, paints: %lld\n", qint64(written.size()), qint64(latencies.size()),
                qint64(window.paints.size()));
    // Without this check the median and the last element would be read from an empty list.
    if (!latencies.isEmpty())
        std::printf("write to paint: median %lld ms, 99th percentile %lld ms, longest %lld ms, over 250 ms: %lld "
                    "(goal: each within 250 ms)\n",
                    latencies[latencies.size() / 2], latencies[latencies.size() * 99 / 100], latencies.last(),
                    qint64(late));
    std::printf("CPU while writing (writer included): %.3f s over %d changes, %.3f ms each\n", cpuWriting, kWrites,
                1000 * cpuWriting / kWrites);
    // Timers and the clock itself cost a trace even when nothing is drawn.
    std::printf("CPU over %d s without changes: %.4f %% of one core (goal: none, under 0.01 %%)\n", kIdleSeconds,
                100 * cpuIdle / kIdleSeconds);
    std::printf("resident memory after 100 changes: %.1f MB, after %d: %.1f MB (goal: under 60 MB, not growing)\n",
                memoryAt100, kWrites, memoryAtEnd);
    // The exit code tells only whether every write was shown; missed time, CPU or memory goals
    // appear in the printed lines alone.
    return latencies.size() == written.size() ? 0 : 1;
}
