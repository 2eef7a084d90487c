/*
 * Runs one shell command as a child process and streams its output to a receiver on another
 * thread. create() places the object on the shared I/O thread, start() does its work there while
 * the caller waits, and QProcess signals then drive the reading until finish() reports the exit
 * status. The process, the log and the line buffer are used on the I/O thread; other threads read
 * just the atomics `leader` and `running`.
 */
#include "BackgroundRunProcess.h"

#include "core/AtomicFile.h"
#include "platform/ProcessGroup.h"

#include <QProcess>
#include <QThread>

namespace {
// One thread serves the pipes of every run; it lives as long as the process.
QThread* ioThread()
{
    static QThread* thread = [] {
        auto* made = new QThread;
        made->setObjectName(QStringLiteral("nubrik.runs"));
        made->start();
        return made;
    }();
    return thread;
}
}

std::shared_ptr<BackgroundRunProcess> BackgroundRunProcess::create(Agent agent, QObject* receiver, Handlers handlers)
{
    auto* made = new BackgroundRunProcess(agent, receiver, std::move(handlers));
    made->moveToThread(ioThread());
    // Whichever thread drops the last reference, deleteLater lets the object and its child
    // QProcess go on the I/O thread they belong to.
    return std::shared_ptr<BackgroundRunProcess>(made, [](BackgroundRunProcess* gone) { gone->deleteLater(); });
}

BackgroundRunProcess::BackgroundRunProcess(Agent agent, QObject* receiver, Handlers handlers)
    : agent(agent), receiver(receiver), handlers(std::move(handlers))
{
}

// The lambda may refer to the caller's locals because the call blocks until it has run. Calling
// this from the I/O thread itself would deadlock.
std::optional<QString> BackgroundRunProcess::start(const QString& command, const QString& folder,
                                                   const QProcessEnvironment& environment, const QString& logPath)
{
    std::optional<QString> error;
    QMetaObject::invokeMethod(
        this, [&] { error = startHere(command, folder, environment, logPath); }, Qt::BlockingQueuedConnection);
    return error;
}

std::optional<QString> BackgroundRunProcess::startHere(const QString& command, const QString& folder,
                                                       const QProcessEnvironment& environment, const QString& logPath)
{
    log.setFileName(logPath);
    // Without a log the run still works and shows its steps.
    if (log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered, AtomicFile::kPrivate))
        log.setPermissions(AtomicFile::kPrivate);

    process = new QProcess(this);
    process->setProgram(QStringLiteral("/bin/sh"));
    process->setArguments({QStringLiteral("-c"), command});
    process->setWorkingDirectory(folder);
    process->setProcessEnvironment(environment);
    process->setStandardInputFile(QProcess::nullDevice());
    // Has to be set before the start, so that a later signal reaches the shell and the processes
    // it launched.
    ProcessGroup::leadOwnGroup(*process);
    connect(process, &QProcess::readyReadStandardOutput, this, &BackgroundRunProcess::readOutput);
    connect(process, &QProcess::readyReadStandardError, this, &BackgroundRunProcess::readErrors);
    connect(process, &QProcess::finished, this, [this](int status) { finish(status); });

    process->start();
    // Waits without a time limit. A process that fails to start emits no finished signal, so the
    // returned text is the sole report and `ended` is not called.
    if (!process->waitForStarted(-1)) {
        log.close();
        return process->errorString();
    }
    // Stored before `running`, since signal() tests `running` first and then relies on a valid
    // process id.
    leader = process->processId();
    running = true;
    return std::nullopt;
}

bool BackgroundRunProcess::signal(int signalNumber) const
{
    return running.load() && ProcessGroup::signal(leader.load(), signalNumber);
}

// With "ab" pending and "c\nde" arriving, the search starts at 2, finds the line feed at 3 and
// parses "abc"; "de" stays pending with `scanned` at 2. Bytes already searched are not searched
// again.
void BackgroundRunProcess::readOutput()
{
    const QByteArray chunk = process->readAllStandardOutput();
    if (chunk.isEmpty())
        return;
    if (log.isOpen())
        log.write(chunk);
    pending.append(chunk);
    QList<AgentStreamParser::Parsed> parsed;
    qsizetype lineStart = 0;
    for (qsizetype end = pending.indexOf('\n', scanned); end >= 0; end = pending.indexOf('\n', lineStart)) {
        parsed.append(AgentStreamParser::parse(pending.sliced(lineStart, end - lineStart), agent));
        lineStart = end + 1;
    }
    // Removes all finished lines at once, which spares moving the rest of the buffer for each
    // line.
    pending.remove(0, lineStart);
    scanned = pending.size();
    if (!parsed.isEmpty())
        post([sink = handlers.lines, parsed] { sink(parsed); });
}

void BackgroundRunProcess::readErrors()
{
    // The decoder keeps a character split between two chunks for the next one.
    const QString text = errorDecoder.decode(process->readAllStandardError());
    if (!text.isEmpty())
        post([sink = handlers.errorText, text] { sink(text); });
}

// Both pipes are drained before anything is closed, and `ended` is posted last, so the receiver
// has all output when it learns of the end.
void BackgroundRunProcess::finish(int status)
{
    readOutput();
    readErrors();
    // The process is gone: a last line without a line feed is complete now.
    if (!pending.isEmpty()) {
        const QList<AgentStreamParser::Parsed> last{AgentStreamParser::parse(pending, agent)};
        pending.clear();
        post([sink = handlers.lines, last] { sink(last); });
    }
    log.close();
    // Cleared before `ended` is posted: the receiver then finds isRunning() false, and signal() no
    // longer aims at a process id the system may reuse.
    running = false;
    post([sink = handlers.ended, status] { sink(status); });
}

// Queued calls run on the receiver's thread in posting order. The callers copy the handler into
// the work, so it can still run after this object is gone.
void BackgroundRunProcess::post(std::function<void()> work)
{
    QMetaObject::invokeMethod(receiver, std::move(work), Qt::QueuedConnection);
}
