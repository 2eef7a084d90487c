/*
 * Turns a tool call into a short text by choosing a reader for the tool's name and taking the most
 * telling field from its JSON input. Shell commands and patches have helpers of their own, while
 * the other tools read a single field. Missing or wrongly typed fields lead to a fixed German
 * phrase or the tool's name, so malformed input still gives a summary.
 */
#include "SummarizeTool.h"

#include <QJsonArray>
#include <QStringList>
#include <optional>

namespace {
// A value counts only when it is text (an empty text counts).
std::optional<QString> text(const QJsonObject& input, const QString& key)
{
    const QJsonValue value = input.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

// The order of the keys is their priority. An empty text ends the search too, because only the
// type is tested.
std::optional<QString> firstText(const QJsonObject& input, std::initializer_list<const char*> keys)
{
    for (const char* key : keys)
        if (auto value = text(input, QLatin1String(key)))
            return value;
    return std::nullopt;
}

// All or nothing: one element that is not text rejects the whole list, so a command is not shown
// with words missing.
std::optional<QStringList> texts(const QJsonObject& input, const QString& key)
{
    const QJsonValue value = input.value(key);
    if (!value.isArray())
        return std::nullopt;
    QStringList out;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isString())
            return std::nullopt;
        out.append(element.toString());
    }
    return out;
}

// The part after the last "/", a trailing "/" ignored; a path of only slashes stays "/".
QString lastPathComponent(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    if (path == QLatin1String("/"))
        return path;
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole name; "src/a.cpp" gives
    // "a.cpp".
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString shellSummary(const QJsonObject& input)
{
    if (auto command = firstText(input, {"command", "cmd"}))
        return *command;
    // The command may also be a list of words: ["git", "status"] becomes "git status". The words
    // are joined without quoting, so the result is for display only.
    if (auto words = texts(input, QStringLiteral("command")))
        return words->join(u' ');
    return text(input, QStringLiteral("description")).value_or(QStringLiteral("Shell-Befehl"));
}

QString patchSummary(const QJsonObject& input)
{
    // The trailing space belongs to each prefix, so what follows it is the bare path.
    static const QLatin1String prefixes[] = {QLatin1String("*** Update File: "), QLatin1String("*** Add File: "),
                                             QLatin1String("*** Delete File: ")};
    const QString patch = firstText(input, {"command", "input", "patch"}).value_or(QString());
    QStringList names;
    for (const QString& line : patch.split(u'\n', Qt::SkipEmptyParts)) {
        for (const QLatin1String& prefix : prefixes) {
            if (line.startsWith(prefix)) {
                QString rest = line.mid(prefix.size());
                // Splitting at the line feed leaves the carriage return of a CRLF patch at the end
                // of the path.
                if (rest.endsWith(u'\r'))
                    rest.chop(1);
                names.append(lastPathComponent(rest));
                break;
            }
        }
    }
    return names.isEmpty() ? QStringLiteral("Dateien ändern") : names.join(QStringLiteral(", "));
}

bool oneOf(const QString& name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names)
        if (name == QLatin1String(candidate))
            return true;
    return false;
}
}

QString summarizeTool(const QString& toolName, const QJsonObject& input)
{
    // Names are matched exactly, including case; an unlisted name reaches the last line, which
    // shows its description or the name itself.
    if (oneOf(toolName, {"Bash", "shell", "exec_command", "local_shell"}))
        return shellSummary(input);
    if (toolName == QLatin1String("apply_patch"))
        return patchSummary(input);
    if (oneOf(toolName, {"Edit", "Write", "Read", "MultiEdit", "NotebookEdit"})) {
        const auto path = text(input, QStringLiteral("file_path"));
        return path ? lastPathComponent(*path) : toolName;
    }
    if (toolName == QLatin1String("WebFetch"))
        return text(input, QStringLiteral("url")).value_or(QStringLiteral("Webseite"));
    if (toolName == QLatin1String("WebSearch"))
        return text(input, QStringLiteral("query")).value_or(QStringLiteral("Websuche"));
    if (oneOf(toolName, {"Glob", "Grep"}))
        return text(input, QStringLiteral("pattern")).value_or(toolName);
    if (oneOf(toolName, {"Task", "Agent"}))
        return text(input, QStringLiteral("description")).value_or(QStringLiteral("Subagent"));
    return text(input, QStringLiteral("description")).value_or(toolName);
}
