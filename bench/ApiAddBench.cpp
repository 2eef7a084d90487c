// `add` through the hook server's "/api", as the command-line tool sends it, from 8 clients at
// once, each asking again as soon as it has its answer; an answer comes only once its task is
// in projects.json. Prints the 95th percentile of the answer times on a registry of 500 tasks
// (goal at most 50 ms) and on one of 20,000 tasks, about 60 MB (goal at most 2 s), and checks
// that the file holds every answered task.
// Run: <build>/bin/nubrik-api-add-bench
#include "BenchKit.h"
#include "LargeStore.h"
#include "LoopbackHttp.h"
#include "core/AppHome.h"
#include "core/AtomicFile.h"
#include "core/SerialWriter.h"
#include "projects/ProjectStore.h"
#include "sessions/HookServer.h"
#include "sessions/Store.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kClients = 8;

struct Case {
    int projects;      // of LargeStore::kTasksPerProject tasks each
    int addsPerClient;
    double goalMs;
};
constexpr std::array kCases{Case{5, 50, 50}, Case{200, 8, 2000}};

std::string addRequest(const QString& token, const QString& folder, const QString& title)
{
    const QByteArray body = QJsonDocument(QJsonObject{{"action", "add"}, {"cwd", folder}, {"title", title}})
                                .toJson(QJsonDocument::Compact);
    return "POST /api HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Nubrik-Token: " + token.toStdString()
        + "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n"
        + body.toStdString();
}

struct Outcome {
    std::vector<double> answersMs;
    int failures = 0;
};

// The clients ask one after the other each, all at once; the main thread answers meanwhile.
Outcome addFromClients(quint16 port, const QString& folder, int addsPerClient)
{
    Outcome outcome;
    std::mutex lock;
    std::atomic<int> running{kClients};
    QEventLoop loop;
    const QString token = AppHome::token();
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            for (int i = 0; i < addsPerClient; ++i) {
                const std::string raw = addRequest(token, folder, QStringLiteral("Neu %1-%2").arg(c).arg(i));
                const auto start = Clock::now();
                const std::string answer = LoopbackHttp::answer(port, raw);
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                const bool added = answer.rfind("HTTP/1.1 200 ", 0) == 0 && answer.find("\"id\"") != std::string::npos;
                std::lock_guard guard(lock);
                outcome.answersMs.push_back(ms);
                outcome.failures += added ? 0 : 1;
            }
            if (--running == 0)
                QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    }
    loop.exec();
    for (auto& client : clients)
        client.join();
    return outcome;
}

// Tasks in projects.json as it lies on disk, without waiting for the writer.
qsizetype tasksOnDisk()
{
    const auto bytes = AtomicFile::read(ProjectStore::fileURL());
    return bytes ? ProjectStore::Snapshot::decode(*bytes).tasks.size() : 0;
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

bool runCase(ProjectStore& store, quint16 port, const Case& c)
{
    store.restore({});
    LargeStore::fill(store, c.projects);
    store.save();
    SerialWriter::shared().flush();
    const qsizetype before = store.tasks().size();
    const Outcome outcome = addFromClients(port, store.projects().at(1).path, c.addsPerClient);
    const qsizetype added = kClients * c.addsPerClient;
    const qsizetype kept = tasksOnDisk();
    const double p95 = percentile(outcome.answersMs, 0.95);
    std::printf("%lld tasks, %d clients: %lld adds, p95 %.1f ms (goal <= %.0f); median %.1f ms, slowest %.1f ms; "
                "%d failed\n",
                static_cast<long long>(before), kClients, static_cast<long long>(added), p95, c.goalMs,
                percentile(outcome.answersMs, 0.5), percentile(outcome.answersMs, 1.0), outcome.failures);
    std::printf("projects.json held %lld of %lld tasks when the last answer came\n", static_cast<long long>(kept),
                static_cast<long long>(before + added));
    return p95 <= c.goalMs && outcome.failures == 0 && kept == before + added;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchKit::Home home(BenchKit::Folders::config);
    auto& store = ProjectStore::shared();
    HookServer server(0);
    server.setOnHook([](const QJsonObject& request, const HookServer::Reply& reply) { Store::shared().handle(request, reply); });
    server.start();
    bool met = true;
    for (const Case& c : kCases)
        met = runCase(store, server.listeningPort(), c) && met;
    return met ? 0 : 1;
}
