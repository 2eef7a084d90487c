// Any bytes as the Codex session log whose tail holds the rate limits. With an odd first
// byte the log is padded so the tail is cut inside the input, where a character or a line
// may be split. Reading never crashes, and what it finds are real percentages and times.
#include "FuzzCheck.h"
#include "agents/CodexInstaller.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>

namespace {
constexpr qsizetype kTailBytes = 400000;

QString logPath;

bool plausible(const std::optional<double>& percent)
{
    return !percent || std::isfinite(*percent);
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static QTemporaryDir codexHome;
    qputenv("CODEX_HOME", codexHome.path().toUtf8());
    QDir(codexHome.path()).mkpath(QStringLiteral("sessions"));
    logPath = codexHome.path() + QStringLiteral("/sessions/rollout.jsonl");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    QByteArray log = input;
    if (data[0] % 2 == 1 && !input.isEmpty()) {
        // One long line after the input, so the cut lands `cutFromStart` bytes into it.
        const qsizetype cutFromStart = data[1] % input.size();
        const qsizetype padding = kTailBytes - input.size() + cutFromStart;
        log += "\n{\"pad\":\"" + QByteArray(std::max<qsizetype>(0, padding - 12), 'x') + "\"}\n";
    }
    QFile file(logPath);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(log) == log.size());
    file.close();

    const auto limits = CodexInstaller::limits(logPath);
    if (!limits)
        return 0;
    FUZZ_CHECK(limits->fiveHour || limits->sevenDay);
    FUZZ_CHECK(plausible(limits->fiveHour) && plausible(limits->sevenDay));
    FUZZ_CHECK(!limits->fiveHourReset || limits->fiveHourReset->isValid());
    FUZZ_CHECK(!limits->sevenDayReset || limits->sevenDayReset->isValid());
    return 0;
}
