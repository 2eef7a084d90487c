#include "CodexHooksTest.h"
#include "SelfTest.h"
#include "core/NubrikError.h"

namespace {
const QString kNone = QStringLiteral("–");
// Writing, then three requests of at most 25 s each, and Codex's start.
constexpr double kInstallWait = 4 * CodexHooksTest::kTrustLimit;
constexpr double kTrustWait = 4 * CodexHooksTest::kTrustLimit;

struct Installed {
    std::optional<CodexInstaller::TrustResult> result;
    QString error; // the hook file could not be read or written
};

Installed install(const QString& command)
{
    try {
        return {CodexInstaller::installHooks(command), {}};
    } catch (const NubrikError& error) {
        return {std::nullopt, error.message};
    }
}

// Codex's own limits end every request long before the wait does; a wait that still runs out
// reads as a Codex that does not answer.
CodexInstaller::TrustResult silentCodex()
{
    return {0, 0, QStringLiteral("Codex antwortet nicht.")};
}
}

QString CodexHooksTest::firstLine(const QString& hooksPath, const CodexInstaller::TrustResult& result)
{
    return QStringList{QStringLiteral("hooks.json:"), hooksPath, QStringLiteral("eigene Hooks:"),
                       QString::number(result.ours), QStringLiteral("vertrauenswürdig:"), QString::number(result.trusted),
                       QStringLiteral("Fehler:"), result.error.value_or(kNone)}
        .join(QLatin1Char(' '));
}

QString CodexHooksTest::secondLine(const CodexInstaller::TrustResult& result)
{
    const QString verdict = result.error.value_or(passed(result) ? QStringLiteral("OK") : QStringLiteral("?"));
    return QStringList{QStringLiteral("zweiter Durchlauf: eigene"), QString::number(result.ours),
                       QStringLiteral("vertrauenswürdig"), QString::number(result.trusted), verdict}
        .join(QLatin1Char(' '));
}

bool CodexHooksTest::passed(const CodexInstaller::TrustResult& result)
{
    return !result.error && result.ours > 0 && result.trusted == result.ours;
}

bool CodexHooksTest::hasOwnHome()
{
    return !qEnvironmentVariableIsEmpty("CODEX_HOME");
}

void CodexHooksTest::run(const QString& command)
{
    if (!hasOwnHome()) {
        SelfTest::title(QStringLiteral("CODEX_HOME fehlt – abgebrochen, damit ~/.codex unberührt bleibt."));
        SelfTest::end(2);
    }
    const Installed installed =
        SelfTest::awaitOffMainThread([command] { return install(command); }, kInstallWait).value_or(Installed{silentCodex(), {}});
    if (!installed.result) {
        SelfTest::title(QStringLiteral("Fehler: ") + installed.error);
        SelfTest::end(1);
    }
    SelfTest::title(firstLine(CodexInstaller::hooksPath(), *installed.result));
    // The same command as installed: those are the entries this run calls its own.
    const CodexInstaller::TrustResult second =
        SelfTest::awaitOffMainThread([command] { return CodexInstaller::trust(std::nullopt, kTrustLimit, command); },
                                     kTrustWait)
            .value_or(silentCodex());
    SelfTest::title(secondLine(second));
    SelfTest::end(passed(*installed.result) && passed(second) ? 0 : 1);
}
