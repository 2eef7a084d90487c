// The folder field's verdict and the flow layout as screens run them on every redraw:
// FolderCheck::status of a folder with 20,000 entries and of a path ten levels below an
// existing folder (median at most 1 ms each), and FlowLayout's height for a width over 500
// chips (median at most 0.5 ms).
//
//   nubrik-form-bench [rounds, default 2000]

#include "ScreenBench.h"
#include "ui/FolderCheck.h"
#include "ui/views/FlowLayout.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {
double medianMilliseconds(int rounds, const std::function<void()>& work)
{
    std::vector<double> times;
    times.reserve(std::size_t(rounds));
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(BenchKit::msSince(timer));
    }
    return BenchKit::median(std::move(times));
}

void report(const char* what, double median, double limit)
{
    std::printf("%-46s median %.4f ms (limit %.1f ms) %s\n", what, median, limit, median <= limit ? "ok" : "TOO SLOW");
}
}

int main(int argc, char** argv)
{
    BenchKit::ScreenBench bench(argc, argv, BenchKit::Folders::shared, BenchKit::ScreenBench::Look::plain);
    const int rounds = BenchKit::rounds(argc, argv, 2000);

    QTemporaryDir root;
    const QString big = root.path() + "/gross";
    QDir().mkpath(big);
    for (int i = 0; i < 20000; ++i) {
        QFile file(big + QStringLiteral("/datei-%1.txt").arg(i));
        file.open(QIODevice::WriteOnly);
    }
    volatile int sink = 0;
    report("status, folder of 20,000 entries", medianMilliseconds(rounds, [&] {
               sink = sink + int(FolderCheck::status(big));
           }), 1.0);
    const QString deep = root.path() + "/a/b/c/d/e/f/g/h/i/j";
    report("status, ten levels below a folder", medianMilliseconds(rounds, [&] {
               sink = sink + int(FolderCheck::status(deep));
           }), 1.0);

    QWidget host;
    auto* flow = new FlowLayout(4, &host);
    for (int i = 0; i < 500; ++i)
        flow->addWidget(new QLabel(QStringLiteral("Seite %1").arg(i)));
    int width = 600;
    report("FlowLayout height for width, 500 chips", medianMilliseconds(rounds, [&] {
               sink = sink + flow->heightForWidth(width++ % 200 + 400);
           }), 0.5);
    return 0;
}
