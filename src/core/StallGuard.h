#pragma once
#include <QString>
#include <QStringList>
#include <chrono>

// Watches the main thread in debug builds (and wherever NUBRIK_STALL_GUARD=1 is set): when
// its event loop has not come round for over 100 ms, a watching thread takes a sample of
// the main thread's stack and logs the names of the functions it is stuck in, so that the
// next screen or store that blocks shows up in the log of a test or a session.
namespace StallGuard {
constexpr std::chrono::milliseconds kLimit{100};

// True in debug builds, and when NUBRIK_STALL_GUARD is "1".
bool wanted();
// Starts watching the calling thread, which must be the main thread with its application
// made; later calls do nothing.
void install();
// The log line for a stall of `ms` milliseconds seen in `frames` (innermost first, each
// called by the next).
QString report(qint64 ms, const QStringList& frames);
}
