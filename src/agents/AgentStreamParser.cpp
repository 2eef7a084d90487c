#include "AgentStreamParser.h"

#include "core/Text.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

using Kind = BackgroundRunStep::Kind;

constexpr int kLabelLimit = 120;
constexpr int kErrorLimit = 400;
constexpr int kChangedFilesShown = 4;

QString stringOf(const QJsonValue& value)
{
    return value.isString() ? value.toString() : QString();
}

std::optional<QString> optionalString(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

QList<QJsonObject> objectsOf(const QJsonValue& value)
{
    QList<QJsonObject> out;
    for (const QJsonValue& element : value.toArray())
        if (element.isObject())
            out.append(element.toObject());
    return out;
}

QString lastPathPart(const QString& path)
{
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.last();
}

QString commandLabel(const QString& command)
{
    return QStringLiteral("Befehl: ") + Text::clip(command, kLabelLimit);
}

// Blanks and tabs only: a stray carriage return stays part of the line.
QString trimBlanksAndTabs(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [&](qsizetype i) { return text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'); };
    while (start < end && blank(start))
        ++start;
    while (end > start && blank(end - 1))
        --end;
    return text.mid(start, end - start);
}

AgentStreamParser::Parsed plainLine(const QByteArray& line)
{
    const std::optional<QString> text = Text::strictUtf8(line);
    if (!text)
        return {};
    const QString trimmed = trimBlanksAndTabs(*text);
    if (trimmed.isEmpty())
        return {};
    return {{BackgroundRunStep::make(Kind::info, trimmed)}, std::nullopt};
}

QList<BackgroundRunStep> assistantSteps(const QJsonObject& event)
{
    QList<BackgroundRunStep> steps;
    const QJsonValue message = event.value(QLatin1String("message"));
    if (!message.isObject())
        return steps;
    for (const QJsonObject& block : objectsOf(message.toObject().value(QLatin1String("content")))) {
        const QString type = stringOf(block.value(QLatin1String("type")));
        if (type == QLatin1String("text")) {
            const QString text = stringOf(block.value(QLatin1String("text"))).trimmed();
            if (!text.isEmpty())
                steps.append(BackgroundRunStep::make(Kind::text, text));
        } else if (type == QLatin1String("tool_use")) {
            const QString name = stringOf(block.value(QLatin1String("name")));
            const QJsonObject input = block.value(QLatin1String("input")).toObject();
            steps.append(BackgroundRunStep::make(Kind::tool, AgentStreamParser::toolLabel(name, input)));
        }
    }
    return steps;
}

QList<BackgroundRunStep> resultSteps(const QJsonObject& event)
{
    const QJsonValue result = event.value(QLatin1String("result"));
    if (event.value(QLatin1String("is_error")) == QJsonValue(true)) {
        const QString raw = result.isString() ? result.toString() : QStringLiteral("Fehler");
        return {BackgroundRunStep::make(Kind::error, AgentStreamParser::friendlyError(raw))};
    }
    const QString text = stringOf(result).trimmed();
    if (text.isEmpty())
        return {};
    return {BackgroundRunStep::make(Kind::result, text)};
}

QString changedFilesLabel(const QJsonObject& item)
{
    QStringList names;
    for (const QJsonObject& change : objectsOf(item.value(QLatin1String("changes")))) {
        const QJsonValue path = change.value(QLatin1String("path"));
        if (path.isString())
            names.append(lastPathPart(path.toString()));
        if (names.size() == kChangedFilesShown)
            break;
    }
    return QStringLiteral("Ändert ") + names.join(QLatin1String(", "));
}

QList<BackgroundRunStep> itemSteps(const QString& type, const QJsonObject& event)
{
    const QJsonValue itemValue = event.value(QLatin1String("item"));
    if (!itemValue.isObject())
        return {};
    const QJsonObject item = itemValue.toObject();
    const QString itemType = stringOf(item.value(QLatin1String("type")));
    const bool completed = type == QLatin1String("item.completed");

    if (completed && itemType == QLatin1String("agent_message")) {
        const QString text = stringOf(item.value(QLatin1String("text")));
        if (text.isEmpty())
            return {};
        return {BackgroundRunStep::make(Kind::text, text)};
    }
    if (!completed && itemType == QLatin1String("command_execution")) {
        const QJsonValue command = item.value(QLatin1String("command"));
        if (!command.isString())
            return {};
        return {BackgroundRunStep::make(Kind::tool, commandLabel(command.toString()))};
    }
    if (completed && itemType == QLatin1String("file_change"))
        return {BackgroundRunStep::make(Kind::tool, changedFilesLabel(item))};
    return {};
}

QList<BackgroundRunStep> failureSteps(const QJsonObject& event)
{
    const QJsonValue error = event.value(QLatin1String("error"));
    std::optional<QString> message;
    if (error.isObject())
        message = optionalString(error.toObject().value(QLatin1String("message")));
    if (!message)
        message = optionalString(event.value(QLatin1String("message")));
    return {BackgroundRunStep::make(Kind::error, AgentStreamParser::friendlyError(message.value_or(QStringLiteral("Fehler"))))};
}

bool containsAny(const QString& text, std::initializer_list<const char*> needles)
{
    for (const char* needle : needles)
        if (text.contains(QLatin1String(needle)))
            return true;
    return false;
}

}

AgentStreamParser::Parsed AgentStreamParser::parse(const QByteArray& line, Agent)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return plainLine(line);

    const QJsonObject event = document.object();
    const std::optional<QString> session = optionalString(event.value(QLatin1String("session_id")));
    const QString type = stringOf(event.value(QLatin1String("type")));

    if (type == QLatin1String("assistant"))
        return {assistantSteps(event), session};
    if (type == QLatin1String("result"))
        return {resultSteps(event), session};
    if (type == QLatin1String("thread.started"))
        return {{}, optionalString(event.value(QLatin1String("thread_id")))};
    if (type == QLatin1String("item.completed") || type == QLatin1String("item.started"))
        return {itemSteps(type, event), session};
    if (type == QLatin1String("turn.failed") || type == QLatin1String("error"))
        return {failureSteps(event), session};
    return {{}, session};
}

QString AgentStreamParser::toolLabel(const QString& name, const QJsonObject& input)
{
    auto field = [&](const char* key) { return stringOf(input.value(QLatin1String(key))); };
    const QString fileName = lastPathPart(field("file_path"));

    if (name == QLatin1String("Read"))
        return QStringLiteral("Liest ") + fileName;
    if (name == QLatin1String("Write"))
        return QStringLiteral("Schreibt ") + fileName;
    if (name == QLatin1String("Edit") || name == QLatin1String("MultiEdit"))
        return QStringLiteral("Ändert ") + fileName;
    if (name == QLatin1String("Bash"))
        return commandLabel(field("command"));
    if (name == QLatin1String("Glob") || name == QLatin1String("Grep"))
        return QStringLiteral("Sucht ") + field("pattern");
    if (name == QLatin1String("WebFetch"))
        return QStringLiteral("Lädt ") + field("url");
    if (name == QLatin1String("WebSearch"))
        return QStringLiteral("Sucht im Web: ") + field("query");
    if (name == QLatin1String("TodoWrite"))
        return QStringLiteral("Aktualisiert die Aufgabenliste");
    if (name == QLatin1String("Task") || name == QLatin1String("Agent"))
        return QStringLiteral("Startet Hilfs-Agent: ") + field("description");
    return name;
}

QString AgentStreamParser::friendlyError(const QString& raw)
{
    if (containsAny(raw, {"ENOTFOUND", "reach the API", "ECONNREFUSED"}))
        return QStringLiteral("Keine Verbindung zur KI. Internet prüfen.");
    const QString lower = raw.toLower();
    if (containsAny(lower, {"not logged in", "please run /login", "invalid api key", "401"}))
        return QStringLiteral("Nicht angemeldet. Öffne einmal das Terminal, starte den Agenten und melde dich an "
                              "(Einstellungen → Einrichtungs-Assistent).");
    if (containsAny(lower, {"command not found", "no such file"}))
        return QStringLiteral("Agent nicht gefunden. Einrichtungs-Assistent öffnen und installieren.");
    if (containsAny(lower, {"rate limit", "usage limit"}))
        return QStringLiteral("Limit erreicht. Später erneut starten oder den anderen Agenten nehmen.");
    return Text::clip(raw, kErrorLimit);
}

std::optional<QString> AgentStreamParser::missingAgentError(Agent agent, int status, const QString& errorOutput)
{
    constexpr int kShellNotFound = 127;
    if (status != kShellNotFound)
        return std::nullopt;
    const QString program = rawValue(agent) + QStringLiteral(": ");
    const QStringList lines = errorOutput.toLower().split(QLatin1Char('\n'));
    const bool aboutTheAgent = std::any_of(lines.cbegin(), lines.cend(), [&](const QString& line) {
        const qsizetype at = line.indexOf(program);
        return at >= 0 && containsAny(line.mid(at), {"not found", "no such file"});
    });
    if (!aboutTheAgent)
        return std::nullopt;
    return label(agent) + QStringLiteral(" wurde auf diesem Rechner nicht gefunden.");
}
