#include "Git.h"
#include "core/Text.h"
#include "platform/ProcessGroup.h"

#include <QProcess>
#include <limits>

namespace {
constexpr int kGraceMs = 1000;

// Subcommands that may show a diff and so run an external diff or a textconv driver.
bool showsDiffs(const QString& subcommand)
{
    static const QStringList diffing{QStringLiteral("diff"), QStringLiteral("log"), QStringLiteral("show")};
    return diffing.contains(subcommand);
}

// The caller's arguments behind the settings that keep the repository's programs from running.
QStringList guarded(const QStringList& arguments)
{
    QStringList all{QStringLiteral("--no-pager"), QStringLiteral("-c"), QStringLiteral("core.fsmonitor=false"),
                    QStringLiteral("-c"), QStringLiteral("core.hooksPath=/dev/null")};
    qsizetype at = 0;
    // Options of the caller's own ("-c name=value") stand before the subcommand.
    while (at < arguments.size() && arguments[at] == QLatin1String("-c") && at + 1 < arguments.size()) {
        all << arguments[at] << arguments[at + 1];
        at += 2;
    }
    if (at < arguments.size()) {
        all << arguments[at];
        if (showsDiffs(arguments[at]))
            all << QStringLiteral("--no-ext-diff") << QStringLiteral("--no-textconv");
        all << arguments.mid(at + 1);
    }
    return all;
}

int remainingMs(const QDeadlineTimer& deadline)
{
    return int(qBound(qint64(0), deadline.remainingTime(), qint64(std::numeric_limits<int>::max())));
}
}

std::optional<QString> Git::run(const QString& folder, const QStringList& arguments, const QDeadlineTimer& deadline,
                                const QString& program)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(guarded(arguments));
    process.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    environment.insert(QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0"));
    environment.remove(QStringLiteral("GIT_EXTERNAL_DIFF"));
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    ProcessGroup::leadOwnGroup(process);
    process.start();
    if (!process.waitForStarted(remainingMs(deadline)))
        return std::nullopt;
    if (!ProcessGroup::finishWithin(process, remainingMs(deadline), kGraceMs))
        return std::nullopt;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return Text::strictUtf8(process.readAllStandardOutput());
}

QString Git::changes(const QString& folder, const QDeadlineTimer& deadline)
{
    const auto status = run(folder, {QStringLiteral("status"), QStringLiteral("--short")}, deadline);
    if (!status)
        return {};
    const auto stat = run(folder, {QStringLiteral("diff"), QStringLiteral("--stat")}, deadline);
    if (deadline.hasExpired())
        return {};
    return (*status + QLatin1Char('\n') + stat.value_or(QString())).trimmed();
}

bool Git::commitEverything(const QString& folder, const QDeadlineTimer& deadline)
{
    return run(folder, {QStringLiteral("init"), QStringLiteral("-q")}, deadline)
        && run(folder, {QStringLiteral("add"), QStringLiteral("-A")}, deadline)
        && run(folder, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("Projekt angelegt")},
               deadline);
}
