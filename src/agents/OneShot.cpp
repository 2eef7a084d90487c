#include "OneShot.h"

#include "agents/AgentEnv.h"
#include "projects/Shell.h"

#include <QJsonDocument>
#include <QTemporaryDir>

namespace {

QStringList arguments(const QString& executable, const QString& prompt, bool read)
{
    QStringList args{executable,
                     QStringLiteral("-p"),
                     QStringLiteral("--setting-sources"),
                     QStringLiteral("project"),
                     QStringLiteral("--strict-mcp-config"),
                     QStringLiteral("--no-session-persistence"),
                     QStringLiteral("--tools"),
                     read ? QStringLiteral("Read") : QString()};
    if (read)
        args << QStringLiteral("--allowedTools") << QStringLiteral("Read");
    args << QStringLiteral("--") << prompt;
    return args;
}

// "exec" lets the agent replace the shell, so the time limit stops the agent itself.
QString shellLine(const QString& folder, const QStringList& args)
{
    QStringList quoted;
    for (const QString& arg : args)
        quoted.append(Shell::quote(arg));
    return QStringLiteral("cd ") + Shell::quote(folder) + QStringLiteral(" && exec ") + quoted.join(QLatin1Char(' '));
}

}

std::optional<QJsonObject> OneShot::json(const QString& prompt, const std::optional<QString>& folder, bool read, double timeoutSeconds)
{
    const auto executable = AgentEnv::find(QStringLiteral("claude"));
    if (!executable)
        return std::nullopt;
    // A folder of our own (0700): in the shared temp folder another user could plant project settings.
    std::optional<QTemporaryDir> scratch;
    if (!folder) {
        scratch.emplace(QDir::tempPath() + QStringLiteral("/nubrik-frage-XXXXXX"));
        if (!scratch->isValid())
            return std::nullopt;
    }
    const QString workFolder = folder ? *folder : scratch->path();
    const QString output = AgentEnv::run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), shellLine(workFolder, arguments(*executable, prompt, read))},
                                         timeoutSeconds, AgentEnv::toolEnvironment());
    return object(output);
}

std::optional<QJsonObject> OneShot::object(const QString& text)
{
    const qsizetype first = text.indexOf(QLatin1Char('{'));
    const qsizetype last = text.lastIndexOf(QLatin1Char('}'));
    if (first < 0 || last <= first)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.mid(first, last - first + 1).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}
