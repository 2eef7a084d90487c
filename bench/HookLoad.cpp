// Load client for the hook server: posts 2 KB hook bodies with the token, one request
// per connection, from N concurrent clients, and prints requests per second and the
// p50/p99 latency. With --hold K it first opens K permission requests and keeps them
// waiting for the whole run.
//
//   nubrik-hook-load --port 47824 --clients 16 --requests 50000 [--hold 50]
//
// The token is read from ~/.nubrik2/token of $HOME, never from the command line.
#include "LoopbackHttp.h"
#include "core/AppHome.h"

#include <QFile>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
using namespace LoopbackHttp;
using Clock = std::chrono::steady_clock;

struct Options {
    int port = 47824;
    int clients = 1;
    int requests = 20000;
    int hold = 0;
};

// Reads the arguments as pairs of name and number. An unknown name is skipped together with its
// value, and a last name without a value is ignored. `atoi` turns text into 0, so "--clients abc"
// gives 1 client through the lower bound.
Options parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (name == "--port")
            options.port = value;
        else if (name == "--clients")
            options.clients = std::max(1, value);
        else if (name == "--requests")
            options.requests = std::max(1, value);
        else if (name == "--hold")
            options.hold = std::max(0, value);
    }
    return options;
}

// Builds the whole request once, and the same bytes are then sent for every call. The x's fill the
// body up to 2,044 bytes and three closing characters follow, 2,047 in all. The part before them
// must stay shorter than 2,044, because the unsigned subtraction would wrap around.
std::string request(const std::string& token, const std::string& event)
{
    std::string body = R"({"hook_event_name":")" + event + R"(","session_id":"bench","tool_name":"Bash","tool_input":{"command":")";
    body += std::string(2048 - body.size() - 4, 'x') + "\"}}";
    return "POST /hook HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Nubrik-Token: " + token + "\r\nX-Nubrik-Agent: claude\r\n"
        + "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Expects the values in ascending order. With 20,000 values a share of 0.50 picks index 10,000,
// and the upper bound keeps a share of 1 inside the list.
double percentile(std::vector<double>& sorted, double share)
{
    if (sorted.empty())
        return 0;
    return sorted[std::min(sorted.size() - 1, size_t(share * double(sorted.size())))];
}
}

int main(int argc, char** argv)
{
    const Options options = parseOptions(argc, argv);
    QFile tokenFile(AppHome::tokenPath());
    if (!tokenFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "Kein Token in %s\n", qUtf8Printable(AppHome::tokenPath()));
        return 1;
    }
    // A line break at the end of the token file would otherwise split the header line that carries
    // the token.
    const std::string token = tokenFile.readAll().trimmed().toStdString();
    const std::string hook = request(token, "PreToolUse");

    // Only connections whose request was sent are kept, so the "held" number printed at the end
    // can be lower than `--hold`.
    std::vector<int> held;
    const std::string permission = request(token, "PermissionRequest");
    for (int i = 0; i < options.hold; ++i) {
        const int fd = connectTo(options.port);
        if (fd >= 0 && sendAll(fd, permission))
            held.push_back(fd);
    }
    // Gives the server a moment to take in the held requests before the clock starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    // Hands out request numbers to all clients, so the total is exact however fast each one is.
    // With 3 clients and 10 requests, numbers 0 to 9 are sent, and each client stops on drawing
    // 10, 11 or 12.
    std::atomic<int> next{0};
    std::atomic<int> failures{0};
    // One list per client, created before the threads start, lets each thread append without a
    // lock. The outer vector must not be resized while they run.
    std::vector<std::vector<double>> latencies(size_t(options.clients));
    const auto begin = Clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < options.clients; ++c) {
        // `c` is copied because the loop goes on changing it. Everything else is shared by
        // reference, which holds because the threads are joined before `main` leaves.
        clients.emplace_back([&, c] {
            while (next.fetch_add(1) < options.requests) {
                const auto start = Clock::now();
                // A failed exchange is counted and its duration still goes into the latencies, so
                // the percentiles cover failures too.
                if (!exchange(options.port, hook))
                    ++failures;
                latencies[size_t(c)].push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            }
        });
    }
    // The lists may be read only after every thread has ended.
    for (auto& client : clients)
        client.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();

    std::vector<double> all;
    for (const auto& list : latencies)
        all.insert(all.end(), list.begin(), list.end());
    std::sort(all.begin(), all.end());
    std::printf("clients %d, held %zu: %d requests in %.2f s = %.0f req/s, p50 %.0f us, p99 %.0f us, failures %d\n",
                options.clients, held.size(), options.requests, seconds, options.requests / seconds,
                percentile(all, 0.50), percentile(all, 0.99), failures.load());
    // Closed only now, so that these requests stay open through the whole measurement.
    for (const int fd : held)
        ::close(fd);
    return failures.load() == 0 ? 0 : 1;
}
