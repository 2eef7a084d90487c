/*
 * Ignores the session and the compact flag, and starts hidden.
 */
#include "TerminalDictationButton.h"

TerminalDictationButton::TerminalDictationButton(AgentSession*, bool, QWidget* parent) : QToolButton(parent)
{
    setObjectName(QStringLiteral("terminalDictation"));
    setVisible(false);
}
