/*
 * Drives a private tmux server through short-lived client processes. The functions that act on the
 * server go through run(), which adds the socket name and an empty configuration and waits for the
 * client to end. Windows are created with a fixed output format, which parsePane() turns into a
 * Pane whose ids later calls use as targets. The socket name is shared by all calls, so changing
 * it sends later commands to another server and leaves earlier Pane values without meaning there.
 */
#include "Tmux.h"
#include "core/NubrikError.h"
#include "platform/ProcessGroup.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace {
const QString kSession = QStringLiteral("nubrik");
const QString kPaneFormat = QStringLiteral("#{pane_id} #{window_id} #{pane_tty}");
constexpr int kTimeoutMs = 10000;
constexpr int kGraceMs = 500;

QString& currentSocket()
{
    static QString name = QStringLiteral("nubrik");
    return name;
}

// Field order must match kPaneFormat: "%3 @3 /dev/pts/3" gives id, windowId and tty. Any other
// number of fields is refused.
std::optional<Tmux::Pane> parsePane(const QString& line)
{
    const QStringList fields = line.split(' ');
    if (fields.size() != 3)
        return std::nullopt;
    return Tmux::Pane{fields[0], fields[1], fields[2]};
}

// tmux expands formats in a window's folder and name ("#(…)" runs a command) and ends a
// command at an argument's final ";": both must reach it as plain text.
QString formatLiteral(const QString& text)
{
    // The folder "a#b;" becomes "a##b\;": tmux turns the doubled sign back into one and takes the
    // escaped semicolon as text.
    return Tmux::argumentLiteral(QString(text).replace(u'#', QStringLiteral("##")));
}

// "-P" prints the new pane in kPaneFormat, which newWindow() reads from the output. "--" keeps a
// shell line that begins with a dash from being read as an option.
QStringList newWindowOptions(const QString& folder, const QString& name, const QString& shellLine)
{
    return {"-P", "-F", kPaneFormat, "-c", formatLiteral(folder), "-n", formatLiteral(name), "--",
            Tmux::argumentLiteral(shellLine)};
}

Tmux::Result newSession(const QString& folder, const QString& name, const QString& shellLine)
{
    // The terminal programs take the title, so the one showing the session can be found again.
    return Tmux::run(QStringList{"start-server", ";", "set-option", "-g", "default-shell", "/bin/sh", ";",
                                 "set-option", "-g", "set-titles", "on", ";",
                                 "set-option", "-g", "set-titles-string", formatLiteral(Tmux::titlePrefix()) + "#W", ";",
                                 "new-session", "-d", "-s", kSession}
                     + newWindowOptions(folder, name, shellLine));
}

Tmux::Result newWindowInSession(const QString& folder, const QString& name, const QString& shellLine)
{
    // "=" asks for the exact session name, as tmux would otherwise accept a mere prefix match. The
    // final ":" marks the target as a session, leaving the window index to tmux.
    return Tmux::run(QStringList{"new-window", "-t", "=" + kSession + ":"} + newWindowOptions(folder, name, shellLine));
}
}

QProcessEnvironment Tmux::clientEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("TMUX");
    environment.remove("TMUX_PANE");
    return environment;
}

QString Tmux::socketName()
{
    return currentSocket();
}

void Tmux::setSocketName(const QString& name)
{
    currentSocket() = name;
}

QString Tmux::sessionName()
{
    return kSession;
}

QString Tmux::argumentLiteral(const QString& text)
{
    if (!text.endsWith(u';'))
        return text;
    // Only a final semicolon matters: "ls;" becomes "ls\;", while "a;b" stays as it is.
    return text.chopped(1) + QStringLiteral("\\;");
}

Tmux::Result Tmux::run(const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(clientEnvironment());
    process.setStandardInputFile(QProcess::nullDevice());
    // Its own group, so a quit that abandons waits ends a hanging client at once.
    ProcessGroup::leadOwnGroup(process);
    process.start("tmux", QStringList{"-L", socketName(), "-f", "/dev/null"} + arguments);
    if (!process.waitForStarted())
        return {false, {}, QStringLiteral("tmux ist nicht installiert. Bitte mit „sudo apt install tmux“ nachinstallieren.")};
    if (!ProcessGroup::finishWithin(process, kTimeoutMs, kGraceMs))
        return {false, {}, QStringLiteral("tmux antwortet nicht.")};
    QString output = QString::fromUtf8(process.readAllStandardOutput());
    if (output.endsWith('\n'))
        output.chop(1);
    // The exit code means something only after a normal exit, so a crashed client is ruled out
    // first.
    const bool ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return {ok, output, QString::fromUtf8(process.readAllStandardError()).trimmed()};
}

Tmux::Pane Tmux::newWindow(const QString& folder, const QString& name, const QString& shellLine)
{
    // Any failure here leads to an attempt at a new session, which in turn fails if the session
    // exists. The error thrown is that of the last attempt, and output that parsePane() refuses
    // throws too.
    Result result = newWindowInSession(folder, name, shellLine);
    if (!result.ok)
        result = newSession(folder, name, shellLine);
    // Another process may have started the session in between.
    if (!result.ok)
        result = newWindowInSession(folder, name, shellLine);
    if (const auto pane = result.ok ? parsePane(result.output) : std::nullopt)
        return *pane;
    throw NubrikError("Tmux", 1, "Das Terminal-Fenster ließ sich nicht öffnen: " + result.error);
}

std::optional<Tmux::Pane> Tmux::paneWithTty(const QString& ttyPath)
{
    // "-a" covers the panes of all sessions on this server. If the command fails, the answer is
    // the same as for an unknown device.
    const Result result = run({"list-panes", "-a", "-F", kPaneFormat});
    if (!result.ok)
        return std::nullopt;
    for (const QString& line : result.output.split('\n')) {
        const auto pane = parsePane(line);
        if (pane && pane->tty == ttyPath)
            return pane;
    }
    return std::nullopt;
}

bool Tmux::select(const Pane& pane)
{
    // Both steps go in one client call, since select-pane alone would not switch the session to
    // that window.
    return run({"select-window", "-t", pane.windowId, ";", "select-pane", "-t", pane.id}).ok;
}

bool Tmux::typeLiteral(const Pane& pane, const QString& text)
{
    // "-l" turns off the lookup of key names, and "--" lets the text begin with a dash. The line
    // is not submitted until pressEnter() follows.
    return run({"send-keys", "-t", pane.id, "-l", "--", argumentLiteral(text)}).ok;
}

bool Tmux::pressEnter(const Pane& pane)
{
    return run({"send-keys", "-t", pane.id, "Enter"}).ok;
}

bool Tmux::hasClient()
{
    return !clientPids().isEmpty();
}

// A failed call, for instance with no session, gives an empty list, so hasClient() then says
// false.
QList<qint64> Tmux::clientPids()
{
    const Result result = run({"list-clients", "-t", "=" + kSession, "-F", "#{client_pid}"});
    QList<qint64> pids;
    if (!result.ok)
        return pids;
    // toLongLong() gives 0 for text that is not a number, which the test drops.
    for (const QString& line : result.output.split('\n', Qt::SkipEmptyParts))
        if (const qint64 pid = line.toLongLong(); pid > 0)
            pids.append(pid);
    return pids;
}

QString Tmux::titlePrefix()
{
    return QStringLiteral("NUBRIK – ");
}

QStringList Tmux::attachArguments()
{
    // Repeats the socket and configuration options of run(), because this list is started
    // elsewhere; with another socket name it would look for the session on a different server.
    return {"tmux", "-L", socketName(), "-f", "/dev/null", "attach-session", "-t", "=" + kSession};
}

void Tmux::killServer()
{
    run({"kill-server"});
}
