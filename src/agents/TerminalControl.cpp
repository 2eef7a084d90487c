#include "TerminalControl.h"
#include "agents/AgentEnv.h"
#include "core/AppEvents.h"
#include "core/NubrikError.h"
#include "core/WaitQueue.h"
#include "platform/TerminalEmulator.h"
#include "platform/Tmux.h"
#include "platform/Shell.h"
#include "platform/WindowActivation.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
struct Notice {
    QString title;
    QString body;
};

enum class Delivery { typed, refused, lost };

// One queue for every tmux command, so the commands for a pane keep their order.
WaitQueue& tmuxQueue()
{
    static WaitQueue queue;
    return queue;
}

void logError(const QString& message)
{
    qWarning().noquote() << "NUBRIK tmux error:" << message;
}

QString windowName(const QString& folder)
{
    const QString name = QFileInfo(folder).fileName();
    return name.isEmpty() ? folder : name;
}

// The line the user types to watch the agents when no terminal program could be opened.
QString attachLine()
{
    return "tmux -L " + Shell::quote(Tmux::socketName()) + " attach -t " + Shell::quote(Tmux::sessionName());
}

// The terminals already showing the session follow its current window by itself, but may be
// minimised or behind others: the main thread brings them forward (their clients' ids here).
// A terminal program opened anew comes up in front by itself. Nothing when no terminal shows it.
std::optional<QList<qint64>> showSession()
{
    const QList<qint64> clients = Tmux::clientPids();
    if (!clients.isEmpty())
        return clients;
    if (TerminalEmulator::open(Tmux::attachArguments(), Tmux::clientEnvironment()))
        return QList<qint64>();
    return std::nullopt;
}

void bringForward(const std::optional<QList<qint64>>& clients)
{
    for (const qint64 pid : clients.value_or(QList<qint64>()))
        TerminalControl::seams().raise(pid);
}

// Said when a window runs but no terminal shows it.
Notice unseen(TerminalControl::Purpose purpose)
{
    using Purpose = TerminalControl::Purpose;
    const QString title = TerminalEmulator::commandLine({}) ? QStringLiteral("Terminalprogramm nicht gestartet")
                                                            : QStringLiteral("Kein Terminalprogramm gefunden");
    switch (purpose) {
    case Purpose::install:
        return {title, "Die Installation läuft trotzdem. Zum Zusehen im Terminal eingeben: " + attachLine()};
    case Purpose::login:
        return {title, "Die Anmeldung wartet auf deine Eingabe. Dazu im Terminal eingeben: " + attachLine()};
    case Purpose::agent:
        break;
    }
    return {title, "Der Agent läuft trotzdem. Zum Zusehen im Terminal eingeben: " + attachLine()};
}

std::optional<Tmux::Pane> paneForDevice(const QString& tty)
{
    const auto path = TerminalControl::devicePath(tty);
    return path ? Tmux::paneWithTty(*path) : std::nullopt;
}

bool isLineBreak(QChar c)
{
    return c == '\n' || c == '\r' || c == '\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

struct Opening {
    bool started = false;
    std::optional<Notice> notice;
    std::optional<QList<qint64>> shownBy;
};

struct Typing {
    Delivery delivery = Delivery::refused;
    std::optional<QList<qint64>> shownBy;
};

// Opens the window and shows the session; what went wrong as the notice to give. Only an
// agent's window is opened where no terminal can show it.
Opening openWindow(const QString& folder, const QString& shellLine, TerminalControl::Purpose purpose)
{
    if (purpose != TerminalControl::Purpose::agent && !TerminalEmulator::commandLine({}) && !Tmux::hasClient())
        return {};
    try {
        Tmux::newWindow(folder, windowName(folder), shellLine);
    } catch (const NubrikError& error) {
        logError(error.message);
        return {false, Notice{"Terminal-Fenster nicht geöffnet", error.message}, std::nullopt};
    }
    const auto shownBy = showSession();
    if (!shownBy)
        return {true, unseen(purpose), std::nullopt};
    return {true, std::nullopt, shownBy};
}

// The window searches the agents' search path, as headless runs do: the tmux server has the
// app's own, which lacks folders such as ~/.local/bin that did not exist at login. The shell
// kept afterwards has it too. The exec on its own line keeps the shell even after a command
// ending in a comment.
QString windowShellLine(const QString& folder, const QString& command)
{
    return "PATH=" + Shell::quote(AgentEnv::path()) + "; export PATH; cd " + Shell::quote(folder) + " && " + command
           + "\nexec /bin/sh";
}

void startWindow(const QString& folder, const QString& command, TerminalControl::Purpose purpose,
                 TerminalControl::Answer started)
{
    // Off the main thread, which never waits for the login shell's search path.
    tmuxQueue().run(
        &AppEvents::shared(),
        [folder, command, purpose] { return openWindow(folder, windowShellLine(folder, command), purpose); },
        [started](const Opening& opening) {
            bringForward(opening.shownBy);
            if (opening.notice)
                emit AppEvents::shared().userNotice(opening.notice->title, opening.notice->body);
            if (started)
                started(opening.started);
        });
}

Typing typeLine(const QString& line, const QString& tty, const TerminalControl::PaneCheck& accepts)
{
    if (line.isEmpty())
        return {};
    const auto pane = paneForDevice(tty);
    if (!pane || (accepts && !accepts(*pane)))
        return {};
    // Enter as a second call: in the same call an agent could take it as part of a paste.
    if (!Tmux::select(*pane) || !Tmux::typeLiteral(*pane, line) || !Tmux::pressEnter(*pane))
        return {Delivery::lost, std::nullopt};
    return {Delivery::typed, showSession()};
}
}

TerminalControl::Seams& TerminalControl::seams()
{
    static Seams wired{
        .raise = [](qint64 pid) { WindowActivation::activateTerminalOf(pid, Tmux::titlePrefix()); },
    };
    return wired;
}

void TerminalControl::runInNewWindow(const QString& folder, const QString& command)
{
    startWindow(folder, command, Purpose::agent, {});
}

void TerminalControl::runWhereSeen(const QString& folder, const QString& command, Purpose purpose, Answer started)
{
    startWindow(folder, command, purpose, std::move(started));
}

void TerminalControl::focus(const QString& tty, Answer answer)
{
    tmuxQueue().run(
        QCoreApplication::instance(),
        [tty]() -> std::optional<QList<qint64>> {
            const auto pane = paneForDevice(tty);
            if (!pane || !Tmux::select(*pane))
                return std::nullopt;
            return showSession();
        },
        [answer](const std::optional<QList<qint64>>& shownBy) {
            bringForward(shownBy);
            if (answer)
                answer(shownBy.has_value());
        });
}

void TerminalControl::send(const QString& text, const QString& tty, Answer answer, PaneCheck accepts)
{
    const QString line = typedLine(text);
    tmuxQueue().run(
        QCoreApplication::instance(), [line, tty, accepts] { return typeLine(line, tty, accepts); },
        [tty, answer](const Typing& typing) {
            if (typing.delivery == Delivery::lost)
                logError("Text für " + *devicePath(tty) + " kam nicht an.");
            bringForward(typing.shownBy);
            if (answer)
                answer(typing.delivery == Delivery::typed);
        });
}

std::optional<QString> TerminalControl::devicePath(const QString& tty)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern("tty[A-Za-z0-9]+|pts/[0-9]+"));
    QString name = tty;
    if (name.startsWith("/dev/"))
        name.remove(0, 5);
    if (!pattern.match(name).hasMatch())
        return std::nullopt;
    return "/dev/" + name;
}

QString TerminalControl::typedLine(const QString& text)
{
    const QString unified = QString(text).replace("\r\n", "\n");
    QString line;
    line.reserve(unified.size());
    for (const QChar c : unified) {
        if (isLineBreak(c))
            line += ' ';
        else if (c.category() != QChar::Other_Control)
            line += c;
    }
    return line.trimmed();
}
