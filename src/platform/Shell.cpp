#include "Shell.h"
#include "core/WaitPool.h"
#include "core/Text.h"

#include <QProcess>
#include <QtConcurrent>

QString Shell::run(const QString& command, const QString& folder)
{
    QProcess process;
    process.setProgram(QStringLiteral("/bin/sh"));
    process.setArguments({QStringLiteral("-c"), command});
    process.setWorkingDirectory(folder);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(-1))
        return {};
    process.waitForFinished(-1);
    return Text::strictUtf8(process.readAllStandardOutput()).value_or(QString());
}

void Shell::runAsync(const QString& command, const QString& folder, QObject* context,
                     std::function<void(const QString& output)> done)
{
    // A watcher owned by the context goes with it, so a result for a gone context is
    // dropped without ever touching it (a continuation bound to the context would still
    // try to reach it).
    auto* watcher = new QFutureWatcher<QString>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, done = std::move(done)] {
        done(watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(&WaitPool::shared(), [command, folder] { return run(command, folder); }));
}

QString Shell::quote(const QString& text)
{
    QString inner = text;
    inner.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}
