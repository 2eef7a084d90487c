/*
 * Runs a child process on a shared I/O thread and hands its output to the receiver's thread as
 * JSON objects. create() moves the object to that thread, start() launches the child there, and
 * readOutput() turns its bytes into objects for the Outbox. A mutex guards what the Outbox holds,
 * since the I/O thread fills it and deliver() empties it on the receiver's thread. finish() adds
 * the exit status after the last read, so the receiver gets it behind the objects.
 */
#include "FunnelScanProcess.h"

#include "platform/ProcessGroup.h"

#include <QJsonDocument>
#include <QProcess>
#include <QThread>
#include <deque>
#include <mutex>

namespace {
// Started on first use and shared by all FunnelScanProcess objects, so a slow launch of one holds
// up reading for the others.
QThread* ioThread()
{
    static QThread* thread = [] {
        auto* made = new QThread;
        made->setObjectName(QStringLiteral("nubrik.scan"));
        made->start();
        return made;
    }();
    return thread;
}
}

// Parsed objects and the end on their way to the receiver. One delivery is queued at a time and
// takes one batch; while more wait it queues the next, which the receiver's loop runs only
// after the events that came in meanwhile.
class FunnelScanProcess::Outbox : public std::enable_shared_from_this<Outbox> {
public:
    Outbox(QObject* receiver, Handlers handlers) : receiver(receiver), handlers(std::move(handlers)) {}

    void add(QList<QJsonObject> objects)
    {
        std::lock_guard lock(mutex);
        waiting.insert(waiting.end(), std::make_move_iterator(objects.begin()), std::make_move_iterator(objects.end()));
        postOnce();
    }
    void end(int status)
    {
        std::lock_guard lock(mutex);
        ended = status;
        postOnce();
    }

private:
    // Called with the mutex held. While a delivery is queued, further calls do nothing; the queued
    // call holds the Outbox through shared_from_this(), so it can outlive the process object.
    void postOnce()
    {
        if (std::exchange(posted, true))
            return;
        QMetaObject::invokeMethod(receiver, [self = shared_from_this()] { self->deliver(); }, Qt::QueuedConnection);
    }
    void deliver()
    {
        QList<QJsonObject> batch;
        std::optional<int> status;
        {
            std::lock_guard lock(mutex);
            const auto count = std::min<std::size_t>(waiting.size(), kBatch);
            batch.reserve(qsizetype(count));
            std::move(waiting.begin(), waiting.begin() + qsizetype(count), std::back_inserter(batch));
            waiting.erase(waiting.begin(), waiting.begin() + qsizetype(count));
            // The status waits until the queue is empty: 450 objects and an end go out as 200, 200
            // and 50, the status with the 50.
            if (waiting.empty())
                status = std::exchange(ended, std::nullopt);
            posted = false;
            if (!waiting.empty())
                postOnce();
        }
        // The handlers run without the lock, so the I/O thread can add objects while they work.
        if (!batch.isEmpty())
            handlers.objects(batch);
        if (status)
            handlers.ended(*status);
    }

    QObject* const receiver;
    const Handlers handlers;
    std::mutex mutex;
    std::deque<QJsonObject> waiting;
    std::optional<int> ended;
    bool posted = false;
};

std::shared_ptr<FunnelScanProcess> FunnelScanProcess::create(QObject* receiver, Handlers handlers)
{
    auto* made = new FunnelScanProcess(receiver, std::move(handlers));
    made->moveToThread(ioThread());
    // The last reference may be dropped on another thread; deleteLater() leaves the deletion to
    // the I/O thread, where the QProcess lives.
    return std::shared_ptr<FunnelScanProcess>(made, [](FunnelScanProcess* gone) { gone->deleteLater(); });
}

FunnelScanProcess::FunnelScanProcess(QObject* receiver, Handlers handlers)
    : outbox(std::make_shared<Outbox>(receiver, std::move(handlers)))
{
}

std::optional<QString> FunnelScanProcess::start(const QString& program, const QStringList& arguments,
                                                const QProcessEnvironment& environment)
{
    std::optional<QString> error;
    // The caller waits until startHere() has returned, which keeps the captured references valid.
    // Calling this from the I/O thread itself would deadlock.
    QMetaObject::invokeMethod(
        this, [&] { error = startHere(program, arguments, environment); }, Qt::BlockingQueuedConnection);
    return error;
}

std::optional<QString> FunnelScanProcess::startHere(const QString& program, const QStringList& arguments,
                                                    const QProcessEnvironment& environment)
{
    process = new QProcess(this);
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessEnvironment(environment);
    process->setStandardErrorFile(QProcess::nullDevice());
    ProcessGroup::leadOwnGroup(*process);
    connect(process, &QProcess::readyReadStandardOutput, this, &FunnelScanProcess::readOutput);
    connect(process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus exit) {
        // An end by SIGTERM, number 15, becomes status 143.
        finish(exit == QProcess::CrashExit ? 128 + code : code);
    });
    process->start();
    if (!process->waitForStarted(-1))
        return process->errorString();
    // Set before `running`, because signal() uses the leader as soon as it sees `running` true.
    leader = process->processId();
    running = true;
    return std::nullopt;
}

void FunnelScanProcess::write(const QByteArray& bytes)
{
    QMetaObject::invokeMethod(this, [this, bytes] {
        if (process && process->state() == QProcess::Running)
            process->write(bytes);
    });
}

bool FunnelScanProcess::signal(int signalNumber) const
{
    return running.load() && ProcessGroup::signal(leader.load(), signalNumber);
}

void FunnelScanProcess::readOutput()
{
    QByteArray output = process->readAllStandardOutput();
    if (overlong) {
        const qsizetype end = output.indexOf('\n');
        if (end < 0)
            return;
        output.remove(0, end + 1);
        overlong = false;
    }
    pending.append(output);
    QList<QJsonObject> objects;
    qsizetype lineStart = 0;
    for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n', lineStart)) {
        const qsizetype length = end - lineStart;
        const QJsonDocument line = length > kMaxLine ? QJsonDocument() : QJsonDocument::fromJson(pending.sliced(lineStart, length));
        lineStart = end + 1;
        if (line.isObject())
            objects.append(line.object());
    }
    pending.remove(0, lineStart);
    // 300,000 bytes without a line feed pass the limit of 262,144 and are discarded. The next read
    // then drops everything up to the first line feed and parses what follows it as usual.
    if (pending.size() > kMaxLine) {
        pending.clear();
        overlong = true;
    }
    if (!objects.isEmpty())
        outbox->add(std::move(objects));
}

void FunnelScanProcess::finish(int status)
{
    // Lines that arrived with the end still count; a last line without a line feed does not.
    readOutput();
    pending.clear();
    running = false;
    outbox->end(status);
}
