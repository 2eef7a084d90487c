#pragma once
#include <QSet>
#include <QStringList>
#include <optional>

// The diagnostic modes of the `nubrik` executable: flags that run a test bench instead of
// the app and end the process. Knows every flag, how many values it takes and the fixed
// order in which start-up tries them; which modes exist in this build is `built()`.
namespace DiagnosticModes {

// In the order start-up tries them: an earlier mode wins over a later one.
enum class Mode {
    codexHooksTest,
    notchTest,
    funnelHackTest,
    funnelExport,
    baseTest,
    funnelSparse,
    funnelLive,
    funnelTest,
    selfTest,
    snapshot,
    clickTest,
};

struct Flag {
    Mode mode;
    const char* name;
    int values; // arguments taken right behind the flag
};
// Every mode's flag, in dispatch order.
const QList<Flag>& flags();

// The values behind the first occurrence of `flag` in `arguments` (the executable's own path
// left out); nothing when the flag is absent or too few arguments follow it.
std::optional<QStringList> values(const QStringList& arguments, const Flag& flag);
// The same for the flag of `mode`.
std::optional<QStringList> values(const QStringList& arguments, Mode mode);

// The first mode in dispatch order, among `available`, whose flag is present with its values.
std::optional<Mode> select(const QStringList& arguments, const QSet<Mode>& available);

// The modes this build runs; the flags of the others start the app like any unknown argument.
const QSet<Mode>& built();

}
