/*
 * Finds the test mode a command line asks for by walking one fixed table, whose order, not that of
 * the arguments, decides between several flags. `select` and the lookup by mode share one overload
 * of `values`, so a flag with too few arguments counts as absent in both.
 */
#include "DiagnosticModes.h"

const QList<DiagnosticModes::Flag>& DiagnosticModes::flags()
{
    static const QList<Flag> table{
        {Mode::codexHooksTest, "--codex-hooks-test", 1},
        {Mode::notchTest, "--notchtest", 0},
        {Mode::funnelHackTest, "--funnelhack-test", 2},
        {Mode::funnelExport, "--funnel-export", 1},
        {Mode::baseTest, "--base-test", 1},
        {Mode::funnelSparse, "--funnel-sparse", 1},
        {Mode::funnelLive, "--funnel-live", 1},
        {Mode::funnelTest, "--funnel-test", 1},
        {Mode::selfTest, "--selftest", 0},
        {Mode::snapshot, "--snapshot", 1},
        {Mode::clickTest, "--clicktest", 1},
    };
    return table;
}

std::optional<QStringList> DiagnosticModes::values(const QStringList& arguments, const Flag& flag)
{
    const qsizetype at = arguments.indexOf(QLatin1String(flag.name));
    // A flag at 0 taking two values needs three arguments: with two, 0 + 2 >= 2 rejects it. What
    // the values say is not looked at, so a flag that follows counts as a value.
    if (at < 0 || at + flag.values >= arguments.size())
        return std::nullopt;
    return arguments.mid(at + 1, flag.values);
}

std::optional<QStringList> DiagnosticModes::values(const QStringList& arguments, Mode mode)
{
    for (const Flag& flag : flags())
        if (flag.mode == mode)
            return values(arguments, flag);
    return std::nullopt;
}

std::optional<DiagnosticModes::Mode> DiagnosticModes::select(const QStringList& arguments, const QSet<Mode>& available)
{
    // `--selftest --notchtest` gives `notchTest`, which stands earlier in the table.
    for (const Flag& flag : flags())
        if (available.contains(flag.mode) && values(arguments, flag))
            return flag.mode;
    return std::nullopt;
}

const QSet<DiagnosticModes::Mode>& DiagnosticModes::built()
{
    static const QSet<Mode> modes{Mode::codexHooksTest, Mode::notchTest,    Mode::funnelHackTest,
                                  Mode::funnelExport,   Mode::baseTest,     Mode::funnelSparse,
                                  Mode::funnelLive,     Mode::funnelTest,   Mode::selfTest,
                                  Mode::snapshot,       Mode::clickTest};
    return modes;
}
