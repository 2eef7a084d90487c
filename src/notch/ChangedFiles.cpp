#include "ChangedFiles.h"
#include "core/Text.h"
#include "core/WaitPool.h"
#include "platform/ProcessGroup.h"

#include <QDeadlineTimer>
#include <QProcess>

namespace {
constexpr int kGraceMs = 1000;

struct GitOutput {
    bool ok = false;
    QString text;
};

// One git call in `folder`; not ok when it cannot start, fails or outlives the deadline.
GitOutput git(const QString& folder, const QStringList& arguments, const QDeadlineTimer& deadline)
{
    QProcess process;
    process.setProgram(QStringLiteral("git"));
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    environment.insert(QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0"));
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    ProcessGroup::leadOwnGroup(process);
    process.start();
    if (!process.waitForStarted(int(qMax<qint64>(deadline.remainingTime(), 0))))
        return {};
    if (!ProcessGroup::finishWithin(process, int(qMax<qint64>(deadline.remainingTime(), 0)), kGraceMs))
        return {};
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return {true, Text::strictUtf8(process.readAllStandardOutput()).value_or(QString())};
}
}

QString ChangedFiles::read(const QString& folder, int limitMs)
{
    const QDeadlineTimer deadline(limitMs);
    const QString noMonitor = QStringLiteral("core.fsmonitor=false");
    const GitOutput status = git(folder, {QStringLiteral("-c"), noMonitor, QStringLiteral("status"), QStringLiteral("--short")}, deadline);
    if (!status.ok)
        return {};
    const GitOutput stat = git(folder,
                               {QStringLiteral("--no-pager"), QStringLiteral("-c"), noMonitor, QStringLiteral("diff"),
                                QStringLiteral("--stat"), QStringLiteral("--no-ext-diff"), QStringLiteral("--no-textconv")},
                               deadline);
    if (deadline.hasExpired())
        return {};
    return (status.text + QLatin1Char('\n') + stat.text).trimmed();
}

void ChangedFiles::request(const QString& folder, QObject* context, std::function<void(const QString& text)> done)
{
    WaitPool::run(context, [folder] { return read(folder); }, std::move(done));
}
