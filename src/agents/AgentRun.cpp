/*
 * Builds the shell line for an agent start and hands it to the layers wired in through upcalls().
 * start() checks the agent, builds the line, drops a repeat, then tries a background run when
 * there is a prompt and otherwise opens a terminal window. confirmNewSession() is not called by
 * start(), so a caller that wants the question must ask it first. The upcalls record and the table
 * of recent starts are shared function statics without a lock.
 */
#include "AgentRun.h"

#include "agents/AgentCheck.h"
#include "core/AppEvents.h"
#include "records/Project.h"
#include "platform/Shell.h"
#include "agents/AgentSession.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace {

constexpr qint64 kDuplicateWindowMs = 8000;

// Start key → time of that start; pruned on every check, so it stays tiny.
QHash<QString, QDateTime>& recent()
{
    static QHash<QString, QDateTime> starts;
    return starts;
}

QString quotedList(const QStringList& values)
{
    // Each value is quoted by itself before joining, so the blanks between values stay outside the
    // quotes and separate the words.
    QStringList quoted;
    for (const QString& value : values)
        quoted.append(Shell::quote(value));
    return quoted.join(QLatin1Char(' '));
}

// A prompt always stands after "--", so one that begins with "-" is never read as an option.
void appendPrompt(QStringList& words, const std::optional<QString>& prompt)
{
    // An empty prompt adds nothing, not even the "--".
    if (prompt && !prompt->isEmpty())
        words << QStringLiteral("--") << Shell::quote(*prompt);
}

void appendOption(QStringList& words, const char* flag, const std::optional<QString>& value)
{
    // Only a missing value drops the flag; a present but empty one is still written out. Flag and
    // value form a single list entry.
    if (value)
        words << QLatin1String(flag) + QLatin1Char(' ') + Shell::quote(*value);
}

QStringList claudeWords(const AgentRun::Options& options)
{
    QStringList words{QStringLiteral("claude")};
    appendOption(words, "--session-id", options.sessionID);
    appendOption(words, "-n", options.name);
    appendOption(words, "--model", options.model);
    appendOption(words, "--permission-mode", options.permissionMode);
    appendOption(words, "-w", options.worktree);
    // All tool rules share one flag: allowNubrik with an extra tool "Read" gives --allowedTools
    // followed by two quoted words. The prompt has to come after this open list, where its "--"
    // ends it.
    QStringList tools;
    if (options.allowNubrik)
        tools << QStringLiteral("Bash(nubrik2:*)");
    tools << options.extraClaudeTools;
    if (!tools.isEmpty())
        words << QStringLiteral("--allowedTools ") + quotedList(tools);
    appendPrompt(words, options.prompt);
    return words;
}

QStringList codexWords(const AgentRun::Options& options)
{
    QStringList words{QStringLiteral("codex")};
    words << AgentRun::codexMode(options.permissionMode);
    // The key belongs to the workspace-write sandbox, the one codexMode picks for "acceptEdits".
    if (options.allowNubrik)
        words << QStringLiteral("-c sandbox_workspace_write.network_access=true");
    appendPrompt(words, options.prompt);
    return words;
}

// "~" expanded, "." and ".." resolved, no trailing "/".
QString standardized(const QString& folder)
{
    QString path = folder;
    // Only "~" alone or before a slash is expanded; "~name/x" stays as it is. mid(1) keeps the
    // slash, so "~/a/../b" ends as the home folder plus "/b".
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    return QDir::cleanPath(path);
}

QString folderName(const QString& folder)
{
    // The file name is empty for a path that ends in "/", and then the whole path is shown.
    const QString name = QFileInfo(folder).fileName();
    return name.isEmpty() ? folder : name;
}

QString confirmationText(const QList<AgentSession*>& running)
{
    // The list must not be empty. The text names the first session's folder, which may lie below
    // the folder asked about, and that session is also the one confirmNewSession switches to.
    const AgentSession& first = *running.first();
    QString text = label(first.agent) + QStringLiteral(" arbeitet bereits in „") + folderName(first.cwd) + QStringLiteral("“");
    if (running.size() >= 2)
        text += QStringLiteral(" (insgesamt %1 Sitzungen)").arg(running.size());
    return text + QStringLiteral(". Dorthin wechseln oder eine neue Sitzung starten?");
}

// Returns false on every path, because going to a running session means that no new one starts;
// confirmNewSession passes this on as its answer.
bool switchTo(const AgentSession& session)
{
    const auto& focus = AgentRun::upcalls().focusTerminal;
    // The callback captures this copy and not the session, so it does not matter whether the
    // session still exists when the answer comes.
    const QString id = session.id;
    if (!session.tty || !focus) {
        Q_EMIT AppEvents::shared().openDashboard(id);
        return false;
    }
    focus(*session.tty, [id](bool shown) {
        if (!shown)
            Q_EMIT AppEvents::shared().openDashboard(id);
    });
    return false;
}

}

AgentRun::Upcalls& AgentRun::upcalls()
{
    // Each std::function is empty until it is assigned, which is why callers test an entry before
    // using it.
    static Upcalls wired;
    return wired;
}

bool AgentRun::start(Agent agent, const QString& folder, const Options& options)
{
    // Checked before the duplicate test, so a start refused here is not recorded and an immediate
    // retry is not dropped as a repeat.
    if (!AgentCheck::ensure(agent))
        return false;
    const QString line = command(agent, options);
    // This call also records the start, so it must run once per attempt. The key is the finished
    // line, so another prompt or task id makes a different start.
    if (isDuplicate(folder, line, QDateTime::currentDateTimeUtc())) {
        qInfo().noquote() << QStringLiteral("NUBRIK: doppelter Start ignoriert (") + folder + QLatin1Char(')');
        return false;
    }
    const Upcalls& wired = upcalls();
    const bool hasPrompt = options.prompt && !options.prompt->isEmpty();
    // A false answer falls through to the terminal window. Without a prompt the background is not
    // tried at all.
    if (hasPrompt && wired.startInBackground && wired.startInBackground(agent, folder, options))
        return true;
    if (!wired.runInNewWindow) {
        qWarning().noquote() << QStringLiteral("NUBRIK: kein Terminal verfügbar, Start abgebrochen (") + folder + QLatin1Char(')');
        return false;
    }
    wired.runInNewWindow(folder, line);
    return true;
}

QString AgentRun::command(Agent agent, const Options& options)
{
    QStringList words;
    // An assignment in front of the program name sets the variable for that one command. A codex
    // start with a task, mode "plan" and a prompt reads: NUBRIK2_TASK=id codex --sandbox read-only
    // -- prompt.
    if (options.taskID)
        words << QStringLiteral("NUBRIK2_TASK=") + options.taskID->toString(QUuid::WithoutBraces).toLower();
    words << (agent == Agent::claude ? claudeWords(options) : codexWords(options));
    return words.join(QLatin1Char(' '));
}

QStringList AgentRun::codexMode(const std::optional<QString>& permissionMode)
{
    // The mode names are claude's; a missing or unlisted one adds no flag and leaves codex to its
    // own settings.
    const QString mode = permissionMode.value_or(QString());
    if (mode == QLatin1String("acceptEdits"))
        return {QStringLiteral("--sandbox workspace-write"), QStringLiteral("--ask-for-approval on-request")};
    if (mode == QLatin1String("plan"))
        return {QStringLiteral("--sandbox read-only")};
    if (mode == QLatin1String("auto"))
        return {QStringLiteral("--approve-for-me")};
    return {};
}

bool AgentRun::isSessionID(const QString& id)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_-]*$"));
    return plain.match(id).hasMatch();
}

std::optional<QString> AgentRun::resumeCommand(Agent agent, const QString& sessionID, const std::optional<QString>& prompt)
{
    if (!isSessionID(sessionID))
        return std::nullopt;
    // The id may come from an agent's event: for codex it is positional, so it too follows "--".
    QStringList words = agent == Agent::claude
        ? QStringList{QStringLiteral("claude --resume"), Shell::quote(sessionID)}
        : QStringList{QStringLiteral("codex resume --"), Shell::quote(sessionID)};
    // The codex line already has its "--" before the id, so only claude needs one here.
    if (prompt) {
        if (agent == Agent::claude)
            words << QStringLiteral("--");
        words << Shell::quote(*prompt);
    }
    return words.join(QLatin1Char(' '));
}

std::optional<QString> AgentRun::model(Agent agent, const Project& project, const std::optional<BuildStep>& step, bool routine)
{
    // An unset saver counts as off. No model means that claudeWords leaves out --model.
    const bool saves = agent == Agent::claude && project.saver.value_or(false);
    if (saves && (step == BuildStep::pages || routine))
        return QStringLiteral("sonnet");
    return std::nullopt;
}

bool AgentRun::isDuplicate(const QString& folder, const QString& command, const QDateTime& now)
{
    // The separator keeps folder and command apart: without it "/a" with "bc" and "/ab" with "c"
    // would share a key.
    const QString key = folder + QChar(0x0001) + command;
    auto& starts = recent();
    // An entry 7999 ms old stays, one 8000 ms old goes.
    starts.removeIf([&](const auto& entry) { return entry.value().msecsTo(now) >= kDuplicateWindowMs; });
    // A repeat does not renew the stored time: after a start at 0 ms, one at 5000 is refused and
    // one at 8000 goes through.
    if (starts.contains(key))
        return true;
    starts.insert(key, now);
    return false;
}

QList<AgentSession*> AgentRun::runningSessions(const QString& folder)
{
    const auto& source = upcalls().liveSessions;
    if (!source)
        return {};
    const QString base = standardized(folder);
    QList<AgentSession*> running;
    for (AgentSession* session : source()) {
        if (session->state == SessionState::ended)
            continue;
        // The added slash keeps "/a/proj2" from counting as a folder below "/a/proj". Only the
        // folder asked about is standardized; each session's cwd is compared as it stands.
        if (session->cwd == base || session->cwd.startsWith(base + QLatin1Char('/')))
            running.append(session);
    }
    return running;
}

bool AgentRun::confirmNewSession(const QString& folder)
{
    const QList<AgentSession*> running = runningSessions(folder);
    if (running.isEmpty())
        return true;
    const Confirmation question{
        QStringLiteral("Es läuft schon eine Sitzung für dieses Projekt"),
        confirmationText(running),
        {QStringLiteral("Dorthin wechseln"), QStringLiteral("Neu starten"), QStringLiteral("Abbrechen")},
    };
    const auto& ask = upcalls().ask;
    // The case numbers are positions in the button list above, so both must change together.
    // Cancel, no choice and a missing ask all end in the default.
    switch (ask ? ask(question) : -1) {
    case 0: return switchTo(*running.first());
    case 1: return true;
    default: return false;
    }
}
