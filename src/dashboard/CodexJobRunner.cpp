/*
 * Uses a busy flag to admit one job at a time, runs it on a fresh thread and returns its text
 * through the application's event queue.
 */
#include "CodexJobRunner.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

CodexJobRunner::CodexJobRunner(QObject* parent)
    : QObject(parent)
    , hooksInstalled(CodexInstaller::isInstalled())
{
}

bool CodexJobRunner::run(ConnectionSettings::CodexJob job)
{
    if (running)
        return false;
    running = true;
    line.reset();
    Q_EMIT changed();
    QPointer<CodexJobRunner> self(this);
    QThread* thread = QThread::create([self, job = std::move(job)] {
        const QString text = ConnectionSettings::codexRun(ConnectionSettings::runCodexJob(job));
        // Posted to the application object, so the check for a deleted runner happens on the main
        // thread, where the runner lives.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, text] {
            if (self)
                self->finished(text);
        }, Qt::QueuedConnection);
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return true;
}

void CodexJobRunner::finished(const QString& text)
{
    line = text;
    running = false;
    hooksInstalled = CodexInstaller::isInstalled();
    Q_EMIT changed();
}
