/*
 * Runs command lines through /bin/sh, blocking or on a pool thread, and quotes text for use in
 * them.
 */
#include "Shell.h"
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
    // Output that is not valid UTF-8 comes back empty, just as when the shell does not start; the
    // exit code is not consulted.
    return Text::strictUtf8(process.readAllStandardOutput()).value_or(QString());
}

void Shell::runAsync(const QString& command, const QString& folder, QObject* context,
                     std::function<void(const QString& output)> done)
{
    // The answer is delivered on the thread of `context`.
    QtConcurrent::run([command, folder] { return run(command, folder); })
        .then(context, [done = std::move(done)](const QString& output) { done(output); });
}

QString Shell::quote(const QString& text)
{
    QString inner = text;
    // A single quote cannot be escaped inside single quotes, so each one closes, escapes and
    // reopens them: it's becomes 'it'\''s'.
    inner.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}
