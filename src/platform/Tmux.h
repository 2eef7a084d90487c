#pragma once
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

// Nubrik's own tmux server ("tmux -L nubrik -f /dev/null", default shell /bin/sh). Its one
// session holds a window per interactive agent, the way a terminal program holds tabs;
// the user's terminal emulator shows that session.
namespace Tmux {

struct Result {
    bool ok = false;
    QString output; // standard output without the final line break
    QString error;  // standard error, or why tmux did not run
};

struct Pane {
    QString id;       // "%3"
    QString windowId; // "@3"
    QString tty;      // "/dev/pts/3"
    bool operator==(const Pane&) const = default;
};

// The server's socket name: "nubrik" unless changed (tests run a private server).
QString socketName();
void setSocketName(const QString& name);
QString sessionName();

// Nubrik's environment without the variables of a tmux it may itself run in: those would
// reach the agents, and an attaching client would refuse to nest.
QProcessEnvironment clientEnvironment();

// `text` as one plain argument: tmux would take a final ";" as the end of its command.
QString argumentLiteral(const QString& text);

// Runs one tmux client command against the server; never through a shell.
Result run(const QStringList& arguments);

// Opens a window named `name` in `folder` whose process is `shellLine` under /bin/sh -c;
// all three reach tmux as plain text, never as formats.
// It becomes the session's current window; the server starts when none runs.
// Throws NubrikError when tmux is missing or refuses.
Pane newWindow(const QString& folder, const QString& name, const QString& shellLine);

// The pane whose terminal device is `ttyPath` (for example "/dev/pts/3").
std::optional<Pane> paneWithTty(const QString& ttyPath);
// Makes the pane's window the current one and the pane its active pane.
bool select(const Pane& pane);
// Types `text` literally: key names such as "C-c" or "Enter" stay plain text.
bool typeLiteral(const Pane& pane, const QString& text);
bool pressEnter(const Pane& pane);
// Whether a terminal shows the session right now.
bool hasClient();
// The process ids of the clients that show the session (each runs in a terminal program).
QList<qint64> clientPids();
// What the terminal programs showing the session are titled: this and the current window's name.
QString titlePrefix();
// The argument list that shows the session in a terminal.
QStringList attachArguments();
void killServer();

}
