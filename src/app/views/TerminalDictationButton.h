#pragma once
#include <QToolButton>

class AgentSession;

// Dictates a prompt into the terminal of a session. Stands in until dictation exists: it takes
// its place in the rows and stays hidden.
class TerminalDictationButton : public QToolButton {
    Q_OBJECT
public:
    TerminalDictationButton(AgentSession* session, bool compact, QWidget* parent = nullptr);
};
