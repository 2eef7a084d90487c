/*
 * Builds a command line for one question to `claude`, runs it to its end and digs a JSON object
 * out of the text that comes back. `json` chains `output` and `object`, and `objects` then checks
 * a list inside the parsed answer. An empty text from a failed start needs no special case,
 * because `object` finds no brace in it. Nothing is kept between calls.
 */
#include "OneShot.h"

#include "agents/AgentEnv.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <algorithm>

namespace {

QStringList arguments(const QString& prompt, bool read)
{
    QStringList args{QStringLiteral("-p"),
                     QStringLiteral("--setting-sources"),
                     QStringLiteral("project"),
                     QStringLiteral("--strict-mcp-config"),
                     QStringLiteral("--no-session-persistence"),
                     QStringLiteral("--tools"),
                     read ? QStringLiteral("Read") : QString()};
    // Listing the tool only makes it available; allowing it as well lets it run without a
    // permission question, which nobody could answer in print mode.
    if (read)
        args << QStringLiteral("--allowedTools") << QStringLiteral("Read");
    // The "--" ends the options, so a prompt that begins with "-" is still read as text.
    args << QStringLiteral("--") << prompt;
    return args;
}

}

QString OneShot::output(const QString& prompt, const std::optional<QString>& folder, bool read, double timeoutSeconds)
{
    const auto executable = AgentEnv::find(QStringLiteral("claude"));
    if (!executable)
        return {};
    // A folder of our own (0700): in the shared temp folder another user could plant project settings.
    std::optional<QTemporaryDir> scratch;
    if (!folder) {
        // Held outside this block so that the folder outlives the blocking run below; its
        // destructor removes it on return.
        scratch.emplace(QDir::tempPath() + QStringLiteral("/nubrik-frage-XXXXXX"));
        if (!scratch->isValid())
            return {};
    }
    const QString workFolder = folder ? *folder : scratch->path();
    // No shell: the agent itself is started in the folder, in a process group of its own.
    return AgentEnv::runIn(workFolder, *executable, arguments(prompt, read), timeoutSeconds, AgentEnv::toolEnvironment()).output;
}

std::optional<QJsonObject> OneShot::json(const QString& prompt, const std::optional<QString>& folder, bool read, double timeoutSeconds)
{
    return object(output(prompt, folder, read, timeoutSeconds));
}

std::optional<QJsonObject> OneShot::object(const QString& text)
{
    const qsizetype first = text.indexOf(QLatin1Char('{'));
    const qsizetype last = text.lastIndexOf(QLatin1Char('}'));
    // Also covers a missing "}" (-1) and one that stands before the "{". For `Ok: {"a":1}.` first
    // is 4 and last is 10, so the 7 characters from 4 are parsed.
    if (first < 0 || last <= first)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.mid(first, last - first + 1).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<QJsonArray> OneShot::objects(const QJsonObject& answer, const QString& key)
{
    const QJsonValue listed = answer.value(key);
    const QJsonArray entries = listed.toArray();
    // `toArray` turns a missing or different value into an empty array, so the type is checked
    // separately; a real empty list passes.
    if (!listed.isArray()
        || !std::all_of(entries.begin(), entries.end(), [](const QJsonValue& entry) { return entry.isObject(); }))
        return std::nullopt;
    return entries;
}
