#include "SchemeHandler.h"
#include "platform/ProcessGroup.h"

#include <QProcess>
#include <QStandardPaths>
#include <optional>

namespace {
// The tool's trimmed standard output; nothing when it did not start or end well in time.
std::optional<QString> run(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    ProcessGroup::leadOwnGroup(process);
    process.start(tool, arguments);
    if (!process.waitForStarted())
        return std::nullopt;
    const bool ended = ProcessGroup::finishWithin(process, SchemeHandler::kToolTimeoutMs, 500);
    if (!ended || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}
}

SchemeHandler::Result SchemeHandler::claim(const QString& desktopFile, const QString& mimeType)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty())
        return Result::noTool;
    if (run(tool, {QStringLiteral("query"), QStringLiteral("default"), mimeType}) == desktopFile)
        return Result::already;
    return run(tool, {QStringLiteral("default"), desktopFile, mimeType}) ? Result::claimed : Result::failed;
}
