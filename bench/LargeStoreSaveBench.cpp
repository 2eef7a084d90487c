// The engine under a large registry (200 projects, 20,000 tasks, about 60 MB): while five
// `add` actions save back to back, a client sends hook events one after another to the hook
// server, whose requests the live store answers on the main thread. Prints the slowest
// answer while the saves run (goal at most 50 ms), the longest main-thread stall (a 1 ms
// timer's largest lateness, goal at most 16 ms) and the encoding time of one full save.
// Run: <build>/bin/nubrik-large-store-bench
#include "BenchKit.h"
#include "LargeStore.h"
#include "LoopbackHttp.h"
#include "core/AppHome.h"
#include "core/SerialWriter.h"
#include "projects/ProjectStore.h"
#include "sessions/HookServer.h"
#include "sessions/Store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kAdds = 5;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string hookRequest(const QString& token)
{
    const std::string body = R"({"hook_event_name":"PostToolUse","session_id":"bench","cwd":"/home/nutzer/Projects/projekt-1","tool_name":"Bash"})";
    return "POST /hook HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Nubrik-Token: " + token.toStdString()
        + "\r\nX-Nubrik-Agent: claude\r\nContent-Type: application/json\r\nContent-Length: "
        + std::to_string(body.size()) + "\r\n\r\n" + body;
}

double encodeMs(const ProjectStore& store)
{
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        const auto start = Clock::now();
        const QByteArray bytes = ProjectStore::Snapshot{store.projects(), store.tasks()}.encode();
        best = std::min(best, msSince(start));
    }
    return best;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchKit::Home home(BenchKit::Folders::config);
    auto& store = ProjectStore::shared();
    LargeStore::fill(store);
    store.save();
    SerialWriter::shared().flush();
    std::printf("projects.json: %lld tasks, %.1f MB; one full save encodes in %.0f ms\n",
                (long long)store.tasks().size(), QFileInfo(ProjectStore::fileURL()).size() / 1e6, encodeMs(store));

    HookServer server(0);
    server.setOnHook([](const QJsonObject& request, const HookServer::Reply& reply) { Store::shared().handle(request, reply); });
    server.start();

    // The client records every answer's time while the saves run.
    std::atomic_bool measuring{false};
    std::atomic_bool stop{false};
    std::atomic_bool clientDone{false};
    std::mutex lock;
    std::vector<double> answers;
    std::atomic<int> failures{0};
    const std::string raw = hookRequest(AppHome::token());
    std::thread client([&] {
        while (!stop) {
            const auto start = Clock::now();
            if (!LoopbackHttp::exchange(server.listeningPort(), raw))
                ++failures;
            if (measuring) {
                std::lock_guard guard(lock);
                answers.push_back(msSince(start));
            }
        }
        clientDone = true;
    });

    qint64 longestStall = 0;
    QElapsedTimer tick;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (measuring)
            longestStall = std::max(longestStall, tick.elapsed() - 1);
        tick.start();
    });
    tick.start();
    probe.start(1);

    const Project project = store.projects().at(1);
    Clock::time_point savesStarted;
    QTimer::singleShot(500, [&] {
        measuring = true;
        tick.start();
        savesStarted = Clock::now();
        // Five requests in a row, each its own event as when they come from the hook server.
        for (int i = 0; i < kAdds; ++i)
            QMetaObject::invokeMethod(
                &app,
                [&, i] {
                    store.api({{"action", "add"}, {"cwd", project.path}, {"title", QStringLiteral("Neu %1").arg(i)}},
                              [](const QString&) {});
                },
                Qt::QueuedConnection);
        // The end of the saves is waited for off the main thread, then measuring stops.
        QMetaObject::invokeMethod(
            &app,
            [&] {
                std::thread([&] {
                    SerialWriter::shared().flush();
                    QMetaObject::invokeMethod(&app, [&] {
                        measuring = false;
                        std::printf("the saves took %.0f ms\n", msSince(savesStarted));
                        QTimer::singleShot(200, &app, &QCoreApplication::quit);
                    });
                }).detach();
            },
            Qt::QueuedConnection);
    });
    app.exec();
    stop = true;
    // The client's last request is answered on the main thread too.
    while (!clientDone)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    client.join();

    std::sort(answers.begin(), answers.end());
    const double slowest = answers.empty() ? 0 : answers.back();
    std::printf("%zu hook events answered while saving, slowest %.1f ms (goal <= 50), median %.2f ms; %d failed\n",
                answers.size(), slowest, answers.empty() ? 0 : answers[answers.size() / 2], int(failures));
    std::printf("longest main-thread stall %lld ms (goal <= 16)\n", static_cast<long long>(longestStall));
    return slowest <= 50 && longestStall <= 16 ? 0 : 1;
}
