#pragma once
#include <QAbstractButton>
#include <QPointer>

class AgentSession;

// Dictates a prompt and types it into the terminal of a live agent session; when the terminal
// is gone or no longer runs the agent, the text lands on the clipboard with a notification.
// The full form ("Diktat ins Terminal") sits on the session page, the compact one in rows.
class TerminalDictationButton : public QAbstractButton {
    Q_OBJECT
public:
    TerminalDictationButton(AgentSession* session, bool compact, QWidget* parent = nullptr);

    bool isMine() const;
    // The tooltip for a session with terminal device `tty` of agent `agentName` ("Claude").
    static QString help(bool hasTty, const QString& agentName);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void toggle();
    void refresh();
    QString title() const;

    QPointer<AgentSession> session;
    bool compact;
    QString id;
};
