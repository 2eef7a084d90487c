/*
 * Types dictated text into a terminal whose pane runs an agent, and otherwise copies it and
 * notifies. `toTerminal` hands `TerminalControl::send` two callbacks: `runsAgent`, which judges a
 * pane by its foreground command and then by its process's children, and one that falls back to
 * `toClipboard` when nothing was typed.
 */
#include "DictationDelivery.h"
#include "agents/TerminalControl.h"
#include "platform/Clipboard.h"
#include "platform/ProcessTable.h"
#include "platform/Tmux.h"
#include "sessions/Store.h"

#include <algorithm>
#include <optional>

namespace {
// The pane's process and the program tmux sees in its foreground.
struct PaneProcess {
    qint64 pid = 0;
    QString command;
};

std::optional<PaneProcess> paneProcess(const Tmux::Pane& pane)
{
    const Tmux::Result result = Tmux::run({QStringLiteral("display-message"), QStringLiteral("-p"), QStringLiteral("-t"),
                                           pane.id, QStringLiteral("#{pane_pid} #{pane_current_command}")});
    const QString line = result.output.trimmed();
    bool number = false;
    const qint64 pid = line.section(QLatin1Char(' '), 0, 0).toLongLong(&number);
    // A failed call or output without a leading number gives nothing, which `runsAgent` counts as
    // no agent.
    if (!result.ok || !number)
        return std::nullopt;
    // For "4242 claude" the pid is 4242 and the command "claude"; everything after the first space
    // is kept, so a name with spaces stays whole.
    return PaneProcess{pid, line.section(QLatin1Char(' '), 1)};
}

// A child of `parent` that is an agent: Nubrik starts agents from the pane's shell line, so
// tmux names the shell while the agent runs as its child.
bool hasAgentChild(qint64 parent)
{
    const QStringList names = ProcessTable::childNames(parent);
    return std::any_of(names.cbegin(), names.cend(), &DictationDelivery::isAgentCommand);
}

bool runsAgent(const Tmux::Pane& pane)
{
    const auto process = paneProcess(pane);
    return process && (DictationDelivery::isAgentCommand(process->command) || hasAgentChild(process->pid));
}
}

void DictationDelivery::toClipboard(const QString& text, const QString& body)
{
    if (Clipboard* clipboard = Clipboard::shared())
        clipboard->setText(text);
    notifyLink()(kCopiedTitle, body);
}

std::function<void(const QString&, const QString&)>& DictationDelivery::notifyLink()
{
    static std::function<void(const QString&, const QString&)> link = [](const QString& title, const QString& body) {
        Store::shared().notify(title, body, false);
    };
    // A reference to the one static function, so assigning to it changes how later notifications
    // are posted.
    return link;
}

void DictationDelivery::toTerminal(const QString& text, const QString& tty)
{
    TerminalControl::send(
        text, tty,
        [text](bool typed) {
            if (!typed)
                toClipboard(text, kNoTerminalBody);
        },
        runsAgent);
}

bool DictationDelivery::isAgentCommand(const QString& command)
{
    // Exact, case-sensitive match: a full path or "claude-x" is no agent.
    return command == QLatin1String("claude") || command == QLatin1String("codex") || command == QLatin1String("node");
}
