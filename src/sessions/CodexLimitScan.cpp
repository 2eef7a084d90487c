/*
 * Reads limits on the global thread pool and hands the result back through a queued call to
 * `done`, which emits the signals and then starts the parked request, if there is one.
 */
#include "CodexLimitScan.h"
#include "agents/CodexInstaller.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

CodexLimitScan::CodexLimitScan(QObject* parent)
    : QObject(parent)
{
}

void CodexLimitScan::request(const std::optional<QString>& transcript)
{
    if (running)
        waiting = transcript;
    else
        start(transcript);
}

void CodexLimitScan::start(const std::optional<QString>& transcript)
{
    running = true;
    QPointer<CodexLimitScan> self(this);
    QThreadPool::globalInstance()->start([self, transcript] {
        std::optional<RateLimits> limits = CodexInstaller::limits(transcript);
        // Without a transcript the first call already was the general read, so repeating it would
        // gain nothing.
        if (!limits && transcript)
            limits = CodexInstaller::limits();
        // Handed to the application object so that a scan that outlived this one is dropped.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, limits] {
            if (self)
                self->done(limits);
        }, Qt::QueuedConnection);
    });
}

void CodexLimitScan::done(const std::optional<RateLimits>& limits)
{
    running = false;
    if (limits)
        emit found(*limits);
    emit finished();
    if (waiting) {
        // The outer optional says that a request waits, the inner whether it named a log.
        const std::optional<QString> next = *waiting;
        waiting.reset();
        start(next);
    }
}
