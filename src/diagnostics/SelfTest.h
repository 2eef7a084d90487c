#pragma once
#include "CheckTally.h"
#include "core/WaitPool.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>
#include <functional>
#include <optional>

// The harness of the self test and the check-based test modes: one process-wide tally of
// checks, the summary that ends the process, a real HTTP request to a local server and a
// wait that keeps the main thread's event loop running. Main thread only.
namespace SelfTest {

// The checks counted so far in this process.
CheckTally& tally();
void check(bool passed, const QString& text);
void title(const QString& text);
// Prints the summary and ends the process: 0 when every check passed, else 1. Runs no
// destructors, so threads of servers the sections started cannot abort the exit.
[[noreturn]] void finish();
// Ends the process with `status` once pending saves and the output are written; no destructors.
[[noreturn]] void end(int status);

struct Reply {
    int status = -1; // the HTTP status; -1 without an answer
    QString text;    // the body as UTF-8; empty when there is none or it is not UTF-8
};
// Sends one request to 127.0.0.1:port without any proxy, every header exactly as given
// ("Host" too); the body only with POST. Waits at most 5 s with the event loop running;
// a refused connection, a time-out or any transport error give (-1, "").
Reply request(quint16 port, const QString& method, const QString& path, const QMap<QString, QString>& headers,
              const QString& body);

// Runs the event loop in slices of 20 ms until `until` holds or `seconds` have passed. A
// condition that holds at once returns without running the loop.
void spin(double seconds, const std::function<bool()>& until);

// Runs `work` on the pool for waiting work and keeps the event loop going until it is done or
// `seconds` have passed; nothing then.
template <typename Work>
auto awaitOffMainThread(Work work, double seconds) -> std::optional<decltype(work())>
{
    QFuture<decltype(work())> future = QtConcurrent::run(&WaitPool::shared(), std::move(work));
    spin(seconds, [&future] { return future.isFinished(); });
    if (!future.isFinished())
        return std::nullopt;
    return future.result();
}

// Hands a Codex hook payload ("_path" and "_agent" added) to the live store and gives the
// reply it got before returning; nothing for a permission request, which waits.
std::optional<QString> hook(QJsonObject payload);

// Runs the diagnostic mode of `SelfTest` the arguments ask for; with "--selftest" the suite,
// which ends the process. False when no such mode is asked for.
bool runIfRequested(const QStringList& arguments);

}
