/*
 * Sends text to the terminal with the given tty if an agent runs there, and otherwise copies it to
 * the clipboard and posts a notification.
 */
#include "DictationDelivery.h"
#include "agents/TerminalControl.h"
#include "platform/Clipboard.h"
#include "platform/Tmux.h"
#include "sessions/Store.h"

namespace {
// The program in the foreground of the pane, as tmux sees it.
QString currentCommand(const Tmux::Pane& pane)
{
    const Tmux::Result result = Tmux::run({QStringLiteral("display-message"), QStringLiteral("-p"), QStringLiteral("-t"),
                                           pane.id, QStringLiteral("#{pane_current_command}")});
    // The output ends in a line break, which would defeat the exact comparison in isAgentCommand;
    // a failed call gives an empty name, which matches no agent.
    return result.ok ? result.output.trimmed() : QString();
}

bool agentRunsIn(const QString& tty)
{
    const auto device = TerminalControl::devicePath(tty);
    if (!device)
        return false;
    const auto pane = Tmux::paneWithTty(*device);
    return pane && DictationDelivery::isAgentCommand(currentCommand(*pane));
}
}

void DictationDelivery::toClipboard(const QString& text, const QString& body)
{
    if (Clipboard* clipboard = Clipboard::shared())
        clipboard->setText(text);
    // Posted even when there is no clipboard object.
    notifyLink()(kCopiedTitle, body);
}

std::function<void(const QString&, const QString&)>& DictationDelivery::notifyLink()
{
    // Returned by reference, so a caller can replace the function for all later notifications.
    static std::function<void(const QString&, const QString&)> link = [](const QString& title, const QString& body) {
        Store::shared().notify(title, body, false);
    };
    return link;
}

bool DictationDelivery::toTerminal(const QString& text, const QString& tty)
{
    // The order matters: text is sent only after an agent was found, so it doesn't land in a plain
    // shell prompt. A failed send also falls through to the clipboard.
    if (agentRunsIn(tty) && TerminalControl::send(text, tty))
        return true;
    toClipboard(text, kNoTerminalBody);
    return false;
}

bool DictationDelivery::isAgentCommand(const QString& command)
{
    return command == QLatin1String("claude") || command == QLatin1String("codex") || command == QLatin1String("node");
}
