/*
 * A timer in the main thread's event loop keeps storing the current time, and a detached thread
 * compares that time with the clock. When the beat is overdue beyond the limit, the watcher
 * signals the main thread, whose handler writes its own return addresses into a shared array. The
 * watcher then turns them into names and logs one line for that stall.
 */
#include "StallGuard.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kBeat{20};
constexpr std::chrono::milliseconds kLook{10};
constexpr int kMaxFrames = 48;
// The signal handler and the signal trampoline stand above the frames that matter.
constexpr int kHandlerFrames = 2;
constexpr int kLoggedFrames = 8;
const int kSampleSignal = SIGURG;

std::atomic<qint64> lastBeat{0};
// Cleared when the application goes: the watcher must not log while the process ends.
std::atomic_bool watching{false};
void* sampledFrames[kMaxFrames];
// Handshake between handler and watcher: -1 means no sample yet, and a stored count means the
// frames before it are filled.
std::atomic<int> sampledCount{-1};

qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

void takeSample(int)
{
    // The signal can land between a failed call and the code that reads its errno, so the handler
    // must leave errno as it found it.
    const int saved = errno;
    sampledCount.store(::backtrace(sampledFrames, kMaxFrames));
    errno = saved;
}

QString frameName(void* address)
{
    Dl_info info{};
    if (::dladdr(address, &info) == 0 || !info.dli_sname)
        return QStringLiteral("%1 (%2)").arg(quintptr(address), 0, 16).arg(info.dli_fname ? info.dli_fname : "?");
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    const QString name = QString::fromUtf8(status == 0 && demangled ? demangled : info.dli_sname);
    std::free(demangled);
    return name;
}

// Asks the main thread for its stack and waits briefly for the handler to fill it in.
QStringList sampleMainThread(pthread_t main)
{
    sampledCount.store(-1);
    if (::pthread_kill(main, kSampleSignal) != 0)
        return {};
    // Gives the handler about 50 ms. If the count is still -1 after that, the loop below adds
    // nothing and the report says "(unbekannt)".
    for (int i = 0; i < 50 && sampledCount.load() < 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QStringList frames;
    const int count = sampledCount.load();
    for (int i = kHandlerFrames; i < count && frames.size() < kLoggedFrames; ++i)
        frames.append(frameName(sampledFrames[i]));
    return frames;
}

void watch(pthread_t main)
{
    bool reported = false;
    while (watching.load()) {
        std::this_thread::sleep_for(kLook);
        // A beat is only due 20 ms after the last one, so that time is not counted: a beat 130 ms
        // old gives 110 and is reported, one 115 ms old gives 95 and is not.
        const qint64 stalled = nowMs() - lastBeat.load() - kBeat.count();
        if (stalled <= StallGuard::kLimit.count()) {
            reported = false;
            continue;
        }
        // One line per stall: the flag clears only once a beat has brought the delay back within
        // the limit.
        if (reported)
            continue;
        reported = true;
        const QStringList frames = sampleMainThread(main);
        if (watching.load())
            qWarning().noquote() << StallGuard::report(stalled, frames);
    }
}
}

bool StallGuard::wanted()
{
#ifndef NDEBUG
    return true;
#else
    return qEnvironmentVariable("NUBRIK_STALL_GUARD") == QLatin1String("1");
#endif
}

void StallGuard::install()
{
    static bool installed = false;
    if (installed || !QCoreApplication::instance())
        return;
    installed = true;
    // backtrace loads its unwinder on first use; that must not happen inside the handler.
    void* warmUp[2];
    ::backtrace(warmUp, 2);
    struct sigaction action {};
    action.sa_handler = takeSample;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(kSampleSignal, &action, nullptr);

    // Must precede the thread's start, or the initial 0 would look like a huge stall.
    lastBeat.store(nowMs());
    watching.store(true);
    qAddPostRoutine([] { watching.store(false); });
    auto* beat = new QTimer(QCoreApplication::instance());
    beat->setTimerType(Qt::PreciseTimer);
    QObject::connect(beat, &QTimer::timeout, [] { lastBeat.store(nowMs()); });
    beat->start(kBeat);
    std::thread(watch, ::pthread_self()).detach();
}

QString StallGuard::report(qint64 ms, const QStringList& frames)
{
    return QStringLiteral("Hauptthread steht seit %1 ms, in: %2")
        .arg(ms)
        .arg(frames.isEmpty() ? QStringLiteral("(unbekannt)") : frames.join(QLatin1String(" < ")));
}
