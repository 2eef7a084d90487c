/*
 * Runs node, npm, claude and codex with --version to learn what is installed, and keeps the last
 * results for the getters. A refresh passes through three steps: runChecks gathers everything on
 * the wait pool into a local Results, a queued call carries that back, and publish stores it on
 * the thread this object lives in and signals the change. ensure reads none of these stored
 * results; it looks for the executable itself.
 */
#include "AgentCheck.h"
#include "core/WaitPool.h"
#include "agents/CodexInstaller.h"

#include "agents/AgentEnv.h"
#include "core/AppEvents.h"
#include "core/Defaults.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <QtConcurrent>

namespace {

constexpr double kVersionTimeout = 8;
constexpr double kAuthTimeout = 10;

// Needs digits on both sides of a dot, so "v20.11.1" and "2.1.351" match while a lone "2025" does
// not.
const QRegularExpression& versionNumber()
{
    static const QRegularExpression number(QStringLiteral("\\bv?\\d+\\.\\d+"));
    return number;
}

// "2.1.351 (Claude Code)" reads "2.1.351": the step names the product already, and its text
// puts the version in brackets itself. A bracket that holds the only number stays.
QString withoutBracketedName(const QString& line)
{
    static const QRegularExpression trailingBracket(QStringLiteral("\\s*\\([^()]*\\)$"));
    const QRegularExpressionMatch bracket = trailingBracket.match(line);
    if (!bracket.hasMatch())
        return line;
    // For "tool (1.2.3)" the rest is "tool", which has no number, so the whole line is kept.
    const QString rest = line.left(bracket.capturedStart());
    return versionNumber().match(rest).hasMatch() ? rest : line;
}

// A start that fails gives the empty text, which lacks the marker and so reads as logged out. The
// marker is looked for with and without the space after the colon.
bool claudeLoggedIn(const QString& executable)
{
    const QString output = AgentEnv::run(executable, {QStringLiteral("auth"), QStringLiteral("status"), QStringLiteral("--json")},
                                         kAuthTimeout, AgentEnv::toolEnvironment());
    // Read as text on purpose: only the marker counts, whatever else the tool prints.
    return output.contains(QLatin1String("\"loggedIn\": true")) || output.contains(QLatin1String("\"loggedIn\":true"));
}

}

AgentCheck& AgentCheck::shared()
{
    static AgentCheck instance;
    return instance;
}

AgentCheck::Tool AgentCheck::tool(Agent agent) const
{
    return agent == Agent::claude ? claudeTool : codexTool;
}

void AgentCheck::refresh(bool freshPATH)
{
    if (isChecking)
        return;
    isChecking = true;
    Q_EMIT changed();
    // runChecks is static and blocks on processes, so it runs on the pool and leaves the members
    // alone; only the queued publish writes the results.
    WaitPool::shared().start([this, freshPATH] {
        const Results results = runChecks(freshPATH);
        QMetaObject::invokeMethod(this, [this, results] { publish(results); }, Qt::QueuedConnection);
    });
}

AgentCheck::Results AgentCheck::runChecks(bool freshPATH)
{
    // Must come before the first check, because every lookup below uses the search path this
    // renews. It blocks until the probe is over.
    if (freshPATH)
        AgentEnv::probeAgain();
    Results results;
    results.node = check(QStringLiteral("node"), {QStringLiteral("--version")});
    results.npm = check(QStringLiteral("npm"), {QStringLiteral("--version")});
    results.claude = check(QStringLiteral("claude"), {QStringLiteral("--version")});
    if (results.claude.installed)
        if (const auto executable = AgentEnv::find(QStringLiteral("claude")))
            results.claude.loggedIn = claudeLoggedIn(*executable);
    results.codex = check(QStringLiteral("codex"), {QStringLiteral("--version")});
    // Login is judged by the file's presence alone, so no process is started and the flag can be
    // true even when codex is not installed.
    results.codex.loggedIn = QFileInfo::exists(CodexInstaller::home() + QStringLiteral("/auth.json"));
    return results;
}

AgentCheck::Tool AgentCheck::check(const QString& name, const QStringList& versionArgs)
{
    const auto executable = AgentEnv::find(name);
    if (!executable)
        return {};
    const QString output = AgentEnv::run(*executable, versionArgs, kVersionTimeout, AgentEnv::toolEnvironment());
    // Being found is enough to count as installed: a tool that prints nothing keeps installed true
    // and has no version.
    Tool tool;
    tool.installed = true;
    tool.version = versionLine(output);
    tool.versionOutput = output.trimmed();
    return tool;
}

std::optional<QString> AgentCheck::versionLine(const QString& output)
{
    QStringList lines;
    for (const QString& line : output.split(QLatin1Char('\n')))
        if (const QString simple = line.simplified(); !simple.isEmpty())
            lines.append(simple);
    if (lines.isEmpty())
        return std::nullopt;
    // With "warning: old config" followed by "10.2.4", the second line is chosen. If no line has a
    // number, the first non-empty one is shown.
    const auto named = std::find_if(lines.cbegin(), lines.cend(),
                                    [](const QString& line) { return versionNumber().match(line).hasMatch(); });
    QString shown = withoutBracketedName(named != lines.cend() ? *named : lines.first());
    // A line of 70 characters keeps 59 and gains the ellipsis, which makes exactly 60.
    if (shown.size() > kVersionLength)
        shown = shown.left(kVersionLength - 1) + QChar(0x2026);
    return shown;
}

void AgentCheck::publish(const Results& results)
{
    nodeTool = results.node;
    npmTool = results.npm;
    claudeTool = results.claude;
    codexTool = results.codex;
    // A stored default is left alone. Otherwise codex is chosen only when it is the sole agent
    // installed; both or neither give claude.
    if (!Defaults::shared().stored(kDefaultAgent)) {
        const bool onlyCodex = !claudeTool.installed && codexTool.installed;
        Defaults::shared().set(kDefaultAgent, rawValue(onlyCodex ? Agent::codex : Agent::claude));
    }
    // Both flags are set before the signal, so a slot that reads them sees the finished state.
    wasChecked = true;
    isChecking = false;
    Q_EMIT changed();
}

bool AgentCheck::ensure(Agent agent)
{
    const QString name = rawValue(agent);
    if (AgentEnv::find(name))
        return true;
    // Looks at the files again on the known search path; asking the login shell for a fresh one
    // would hold the main thread for seconds, so the setup assistant's own check does that.
    AgentEnv::forgetLookups();
    if (AgentEnv::find(name))
        return true;
    Q_EMIT AppEvents::shared().openSetupAssistant(name);
    return false;
}
