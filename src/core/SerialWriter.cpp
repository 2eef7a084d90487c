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

void SerialWriter::write(const QString& path, Encode encode, QObject* context, Done done,
                         std::optional<QFileDevice::Permissions> permissions)
{
    {
        std::lock_guard guard(lock);
        if (!waiting.contains(path))
            order.push_back(path);
        waiting.insert(path, Job{std::move(encode), context, std::move(done), permissions});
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
    QString error;
    if (!AtomicFile::write(path, job.encode(), &error, job.permissions) && error.isEmpty())
        error = QStringLiteral("%1 konnte nicht geschrieben werden.").arg(path);
    if (!job.done)
        return;
    // A context that is gone by now wants no answer; a queued call to it would be dropped anyway.
    if (QObject* context = job.context.data())
        QMetaObject::invokeMethod(context, [done = job.done, error] { done(error); }, Qt::QueuedConnection);
}
