#include "SerialWriter.h"
#include "AtomicFile.h"

#include <QCoreApplication>
#include <QMetaObject>

SerialWriter& SerialWriter::shared()
{
    static SerialWriter writer;
    // Quitting writes what is asked for while the application, and the thread pool that
    // encoders use, still exist; a quit by SIGTERM ends the same way.
    static const bool flushAtQuit = [] {
        qAddPostRoutine([] { writer.flush(); });
        return true;
    }();
    Q_UNUSED(flushAtQuit);
    return writer;
}

SerialWriter::SerialWriter() : worker([this] { run(); }) {}

SerialWriter::~SerialWriter()
{
    {
        std::lock_guard guard(lock);
        stopping = true;
    }
    wake.notify_all();
    worker.join();
}

void SerialWriter::Chain::reopen()
{
    std::lock_guard guard(lock);
    ++round;
}

quint64 SerialWriter::Chain::asking()
{
    std::lock_guard guard(lock);
    return round;
}

QString SerialWriter::Chain::refusal(quint64 asked)
{
    std::lock_guard guard(lock);
    return brokenRound && asked <= *brokenRound ? reason : QString();
}

void SerialWriter::Chain::broken(quint64 asked, const QString& why)
{
    std::lock_guard guard(lock);
    if (brokenRound && asked < *brokenRound)
        return;
    brokenRound = asked;
    reason = why;
}

void SerialWriter::write(const QString& path, Encode encode, QObject* context, Done done,
                         std::optional<QFileDevice::Permissions> permissions, std::shared_ptr<Chain> chain)
{
    const quint64 round = chain ? chain->asking() : 0;
    {
        std::lock_guard guard(lock);
        if (!waiting.contains(path))
            order.push_back(path);
        waiting.insert(path, Job{std::move(encode), context, std::move(done), permissions, std::move(chain), round});
    }
    wake.notify_one();
}

void SerialWriter::flush()
{
    std::unique_lock guard(lock);
    idle.wait(guard, [this] { return order.empty() && !busy; });
}

// Takes the oldest waiting write until asked to stop with nothing left.
void SerialWriter::run()
{
    std::unique_lock guard(lock);
    for (;;) {
        wake.wait(guard, [this] { return stopping || !order.empty(); });
        if (order.empty())
            return;
        const QString path = order.front();
        order.pop_front();
        const Job job = waiting.take(path);
        busy = true;
        guard.unlock();
        perform(path, job);
        guard.lock();
        busy = false;
        if (order.empty())
            idle.notify_all();
    }
}

void SerialWriter::perform(const QString& path, const Job& job)
{
    QString error = job.chain ? job.chain->refusal(job.round) : QString();
    if (error.isEmpty()) {
        error = written(path, job);
        if (!error.isEmpty() && job.chain)
            job.chain->broken(job.round, error);
    }
    if (!job.done)
        return;
    // A context that is gone by now wants no answer; a queued call to it would be dropped anyway.
    if (QObject* context = job.context.data())
        QMetaObject::invokeMethod(context, [done = job.done, error] { done(error); }, Qt::QueuedConnection);
}

// Empty when written, else why not.
QString SerialWriter::written(const QString& path, const Job& job)
{
    QString error;
    if (!AtomicFile::write(path, job.encode(), &error, job.permissions) && error.isEmpty())
        error = QStringLiteral("%1 konnte nicht geschrieben werden.").arg(path);
    return error;
}
