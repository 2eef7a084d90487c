/*
 * Hands work over in a fixed sequence: choose the other agent, check it, write a German Markdown
 * note into the project's .nb folder, then start that agent with a prompt pointing at the note.
 * Only the writing leaves the main thread; its result decides whether the agent starts or a notice
 * appears. A task that is still running is stopped first, and the rest waits for the store's
 * change signal or a timeout. Between these steps a task travels by id and is looked up again,
 * since it may have changed or vanished meanwhile. A session linked to a task takes the task's
 * route.
 */
#include "Handoff.h"
#include "agents/AgentCheck.h"
#include "agents/AgentResolver.h"
#include "agents/AgentRun.h"
#include "core/AtomicFile.h"
#include "core/NubrikError.h"
#include "core/Text.h"
#include "core/WaitPool.h"
#include "projects/ProjectStore.h"
#include "platform/ChangedFiles.h"
#include "agents/AgentSession.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>
#include <functional>
#include <memory>

// The paths are relative, so they resolve only for an agent that works in the folder holding the
// note.
const QString Handoff::kPrompt =
    QStringLiteral("Lies .nb/HANDOFF.md und AGENTS.md, setze die Aufgabe fort, frag nach, wenn etwas unklar ist.");

namespace {
const QString kDomain = QStringLiteral("Handoff");
const QString kFailedTitle = QStringLiteral("Übergabe fehlgeschlagen");

// The local reference hides the function's own name, so the call below reaches the store's hook
// and does not recurse. Without a hook the message is dropped.
void notify(const QString& title, const QString& body)
{
    const auto& notify = ProjectStore::shared().upcalls.notify;
    if (notify)
        notify(title, body, false);
}

QString notStarted(Agent to)
{
    return label(to) + QStringLiteral(" konnte nicht gestartet werden. Die Übergabenotiz liegt in .nb/HANDOFF.md.");
}

// What git says has changed in the folder's own repository; nothing without one or without changes.
std::optional<QString> changes(const QString& folder)
{
    // Only an entry in the folder itself counts: a subfolder of a repository gets no list, as git
    // would otherwise answer for the repository around it. A worktree passes too, since its .git
    // is a file and exists() accepts both.
    if (!QFileInfo::exists(QDir(folder).filePath(QStringLiteral(".git"))))
        return std::nullopt;
    return Text::nonEmpty(ChangedFiles::read(folder));
}

// Details, last message, changed files and open points each get a fallback sentence when empty, so
// the reader can tell that nothing was known from a section that is missing. The finished list is
// joined with newlines and ends in one.
QString note(Agent from, Agent to, const QString& title, const QString& details,
             const std::optional<QString>& lastMessage, const QStringList& open, const std::optional<QString>& changed)
{
    const QString fence = QStringLiteral("```");
    QStringList lines{
        QStringLiteral("# Übergabe von ") + label(from) + QStringLiteral(" an ") + label(to),
        QString(),
        QStringLiteral("Erstellt von NUBRIK am ") + QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat)
            + QLatin1Char('.'),
        QString(),
        QStringLiteral("## Aufgabe"),
        title,
        QString(),
        QStringLiteral("## Akzeptanzkriterien und Details"),
        details.isEmpty() ? QStringLiteral("(keine angegeben)") : details,
        QString(),
        QStringLiteral("## Was schon erledigt ist (letzte Nachricht von ") + shortName(from) + QLatin1Char(')'),
        lastMessage && !lastMessage->isEmpty()
            ? *lastMessage
            : QStringLiteral("(keine Zusammenfassung vorhanden – bitte selbst im Projekt nachsehen)"),
        QString(),
        QStringLiteral("## Geänderte Dateien"),
    };
    if (changed)
        lines << fence << *changed << fence;
    else
        lines << QStringLiteral("(kein Git oder keine Änderungen)");
    lines << QString() << QStringLiteral("## Offene Punkte");
    if (open.isEmpty())
        lines << QStringLiteral("- (keine notiert)");
    for (const QString& point : open)
        lines << QStringLiteral("- ") + point;
    lines << QString() << QStringLiteral("Regeln: AGENTS.md (gilt für beide Agenten). Nichts erfinden, bei Unklarheit nachfragen.");
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// The session's own message wins. The task's stored result is used when the task has no session
// id, no lookup hook is set, the session is not found or it holds no message. A message that is
// present but empty still wins, and note() then writes its fallback.
std::optional<QString> lastMessageOf(const PipelineTask& task)
{
    const auto& lookup = ProjectStore::shared().upcalls.session;
    const AgentSession* session = task.sessionID && lookup ? lookup(*task.sessionID) : nullptr;
    return session && session->lastMessage ? session->lastMessage : task.result;
}

QStringList openPoints(const PipelineTask& task)
{
    QStringList points = task.feedback;
    for (const TaskComment& comment : task.comments.value_or(QList<TaskComment>{}))
        points << comment.text;
    return points;
}

// Writes the note in the wait pool, since git and the disk may take their time, then goes on with
// `then` on the main thread; a note that cannot be written reaches the user as a notice. The
// project store carries the answer home: it outlives whatever screen asked.
void writeThen(const QString& folder, Agent from, Agent to, const QString& title, const QString& details,
               const std::optional<QString>& lastMessage, const QStringList& open, std::function<void()> then)
{
    // The work captures copies, because the references passed in may be gone by the time the pool
    // runs it. Failure travels back as a value: nullopt means the note is written and `then` may
    // run, a text means it must not.
    WaitPool::run(
        &ProjectStore::shared(),
        [=]() -> std::optional<QString> {
            try {
                Handoff::write(folder, from, to, title, details, lastMessage, open);
                return std::nullopt;
            } catch (const NubrikError& error) {
                return error.message;
            }
        },
        [then = std::move(then)](const std::optional<QString>& failure) {
            if (failure)
                notify(kFailedTitle, *failure);
            else
                then();
        });
}

// Writes the note for the task as it now stands and starts the receiving agent on it. The open
// points come from before a stop, so the stopped run's own comment is not handed on as one.
void handOver(const QUuid& taskId, Agent from, Agent to, const QStringList& open)
{
    ProjectStore& store = ProjectStore::shared();
    // Fetched anew because a stop may have changed the session message or the result since the
    // user asked. If the task or its project is gone, the hand-over ends here without a note.
    const auto task = store.task(taskId);
    const auto project = task ? store.project(task->projectID) : std::nullopt;
    if (!project)
        return;
    writeThen(project->path, from, to, task->title, task->details, lastMessageOf(*task), open, [taskId, to] {
        // Looked up once more, as the task can be deleted while the note is being written; in that
        // case no agent starts and no notice appears.
        const auto written = ProjectStore::shared().task(taskId);
        if (written && !ProjectStore::shared().runner().run(*written, to, Handoff::kPrompt))
            notify(kFailedTitle, notStarted(to));
    });
}

// Calls `then` once the task has left "running" (or is gone), or `timedOut` after kStopWaitMs.
void whenNotRunning(const QUuid& taskId, const std::function<void()>& then, const std::function<void()>& timedOut)
{
    ProjectStore& store = ProjectStore::shared();
    // Serves as context for both the connection and the timer, so deleting it cancels whichever
    // has not fired. As a child of the store it cannot outlive it.
    auto* waiter = new QObject(&store);
    auto done = std::make_shared<bool>(false);
    const auto finishWith = [waiter, done](const std::function<void()>& step) {
        // deleteLater() acts only once control is back in the event loop, so another change signal
        // can arrive before that, even from within step(). The shared flag is set before the step
        // runs and lets only the first caller through.
        if (std::exchange(*done, true))
            return;
        waiter->deleteLater();
        step();
    };
    QObject::connect(&store, &ProjectStore::changed, waiter, [=, &store] {
        // A deleted task counts as stopped; handOver() then finds nothing and returns.
        const auto task = store.task(taskId);
        if (!task || task->stage != Stage::running)
            finishWith(then);
    });
    QTimer::singleShot(Handoff::kStopWaitMs, waiter, [=] { finishWith(timedOut); });
}
}

QString Handoff::write(const QString& folder, Agent from, Agent to, const QString& title, const QString& details,
                       const std::optional<QString>& lastMessage, const QStringList& open)
{
    // The error codes tell which step failed: 1 the folder, 2 the note, 3 the pointer in
    // AGENTS.md. mkpath() also succeeds when the folder already exists.
    const QString notes = QDir(folder).filePath(QStringLiteral(".nb"));
    if (!QDir().mkpath(notes))
        throw NubrikError(kDomain, 1, QStringLiteral("Der Ordner „%1“ konnte nicht angelegt werden.").arg(notes));
    const QString path = QDir(notes).filePath(QStringLiteral("HANDOFF.md"));
    QString why;
    const QString text = note(from, to, title, details, lastMessage, open, changes(folder));
    if (!AtomicFile::writeInside(folder, path, text.toUtf8(), &why))
        throw NubrikError(kDomain, 2, QStringLiteral("Die Übergabenotiz „%1“ konnte nicht geschrieben werden: %2").arg(path, why));
    // Comes last, so a failure here leaves the finished note on disk, yet writeThen() treats the
    // hand-over as failed and does not start the agent.
    if (!ProjectStore::writeAgentsPointer(folder, &why))
        throw NubrikError(kDomain, 3, why);
    return path;
}

void Handoff::task(const PipelineTask& task)
{
    ProjectStore& store = ProjectStore::shared();
    if (!store.project(task.projectID))
        return;
    // An agent set on the task takes precedence over the one the resolver works out; the receiver
    // is the other one.
    const Agent from = task.agent.value_or(AgentResolver::agent(task));
    const Agent to = other(from);
    if (!AgentCheck::ensure(to))
        return;
    // The stage and the open points come from the store's copy, since the caller's may be older.
    // The argument stands in only when the task is gone, and handOver() then does nothing.
    const auto current = store.task(task.id);
    const QStringList open = openPoints(current.value_or(task));
    if (!current || current->stage != Stage::running) {
        handOver(task.id, from, to, open);
        return;
    }
    // The other agent may only start once this one no longer works on the task.
    const auto& stopRun = store.upcalls.stopRun;
    if (stopRun && stopRun(task.id)) {
        whenNotRunning(
            task.id, [=] { handOver(task.id, from, to, open); },
            [=] {
                notify(kFailedTitle, label(from) + QStringLiteral(" ließ sich nicht rechtzeitig stoppen. Bitte im "
                                                                  "Agenten-Verlauf stoppen und die Übergabe wiederholen."));
            });
        return;
    }
    // Reached when the task is marked running but the stop hook is missing or returns false. There
    // is no stop to wait for, so the stage is moved off running here and the hand-over goes on at
    // once.
    store.move(task.id, Stage::ready);
    handOver(task.id, from, to, open);
}

void Handoff::session(const AgentSession& session)
{
    // Going through task() gives a linked session the same stop and wait as a hand-over started
    // from the task.
    if (const auto linked = ProjectStore::shared().runner().taskForSession(session.id)) {
        task(*linked);
        return;
    }
    const Agent from = session.agent;
    const Agent to = other(from);
    if (!AgentCheck::ensure(to))
        return;
    // fileName() is empty for a path ending in a slash, so "/work/demo/" is cut to "/work/demo"
    // and gives "demo". The root "/" is left alone, has no last part, and makes the title use the
    // full path.
    QString folder = session.cwd;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const QString component = QFileInfo(folder).fileName();
    const QString title = session.lastPrompt && Text::nonEmpty(*session.lastPrompt)
        ? *session.lastPrompt
        : QStringLiteral("Sitzung in ") + (component.isEmpty() ? session.cwd : component) + QStringLiteral(" fortsetzen");
    // Without a task there are no details or open points, so the note shows its fallback sentences
    // there. The folder is copied for the later start, which may come after the session reference
    // has ended.
    writeThen(session.cwd, from, to, title, QString(), session.lastMessage, {}, [to, folder = session.cwd] {
        AgentRun::Options options;
        options.prompt = kPrompt;
        options.name = QStringLiteral("Übergabe");
        if (!AgentRun::start(to, folder, options))
            notify(kFailedTitle, notStarted(to));
    });
}
