/*
 * Turns one line of agent output into display steps and, where the line carries one, a session id.
 * parse() first tries quickParse(), which notes just the needed fields with simdjson; lines it
 * gives up and codex's events are read again in full with QJsonDocument, and a line that is no
 * JSON object becomes plain text. Both readings share blockStep(), labelOf() and resultSteps(), so
 * a change to how claude's events are read must be made on both paths. No state is kept from one
 * line to the next.
 */
#include "AgentStreamParser.h"

#include "core/JsonOnDemand.h"
#include "core/Text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <iterator>
#include <string_view>
#include <vector>

namespace {

using Kind = BackgroundRunStep::Kind;

constexpr int kLabelLimit = 120;
constexpr int kErrorLimit = 400;
constexpr int kChangedFilesShown = 4;

QString stringOf(const QJsonValue& value)
{
    // Anything but a string reads as empty, so callers can compare or append the result without
    // checking the type first.
    return value.isString() ? value.toString() : QString();
}

std::optional<QString> optionalString(const QJsonValue& value)
{
    // Keeps "no string" apart from an empty string; the fallback text "Fehler" is used only for
    // the former.
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

QList<QJsonObject> objectsOf(const QJsonValue& value)
{
    QList<QJsonObject> out;
    // toArray() is empty for a value that is no array, so a missing or odd field gives an empty
    // list. Elements that are no objects are dropped, just as readContent skips them.
    for (const QJsonValue& element : value.toArray())
        if (element.isObject())
            out.append(element.toObject());
    return out;
}

QString lastPathPart(const QString& path)
{
    // Empty parts are skipped, so "/a/b/" gives "b", while "/" and "" give an empty name.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.last();
}

QString commandLabel(const QString& command)
{
    // The limit applies to the command alone; the prefix comes on top of it.
    return QStringLiteral("Befehl: ") + Text::clip(command, kLabelLimit);
}

// Blanks and tabs only: a stray carriage return stays part of the line.
QString trimBlanksAndTabs(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [&](qsizetype i) { return text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'); };
    // The start < end test ends the loop on a text of blanks only, which then gives an empty
    // result.
    while (start < end && blank(start))
        ++start;
    while (end > start && blank(end - 1))
        --end;
    return text.mid(start, end - start);
}

AgentStreamParser::Parsed plainLine(const QByteArray& line)
{
    // A line that does not decode as strict UTF-8 gives no step at all.
    const std::optional<QString> text = Text::strictUtf8(line);
    if (!text)
        return {};
    const QString trimmed = trimBlanksAndTabs(*text);
    if (trimmed.isEmpty())
        return {};
    return {{BackgroundRunStep::make(Kind::info, trimmed)}, std::nullopt};
}

// The label of a tool call; `field(key)` gives the text under a key of its input ("" when
// there is none).
template <typename Field>
QString labelOf(const QString& name, Field field)
{
    // The same table serves toolLabel, where `field` reads a QJsonObject, and quickAssistantSteps,
    // where it reads noted values. A key newly asked for here must also go into kInputFields, or
    // the quick reading would find "" where the full one finds the text.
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
    // An unlisted tool is shown under its own name.
    return name;
}

// The step of one content block of an assistant message, if it makes one. The block's fields
// are asked for only as its type needs them.
template <typename Text, typename Label>
std::optional<BackgroundRunStep> blockStep(const QString& type, Text text, Label label)
{
    // Inside this template `Text` is the type of the callable `text` and hides the Text helpers
    // used elsewhere here.
    if (type == QLatin1String("text")) {
        const QString trimmed = text().trimmed();
        if (trimmed.isEmpty())
            return std::nullopt;
        return BackgroundRunStep::make(Kind::text, trimmed);
    }
    if (type == QLatin1String("tool_use"))
        return BackgroundRunStep::make(Kind::tool, label());
    // Blocks of other types make no step, and neither callable is run for them.
    return std::nullopt;
}

// The full reading's counterpart of quickAssistantSteps; both must give the same steps for the
// same event.
QList<BackgroundRunStep> assistantSteps(const QJsonObject& event)
{
    QList<BackgroundRunStep> steps;
    const QJsonValue message = event.value(QLatin1String("message"));
    if (!message.isObject())
        return steps;
    for (const QJsonObject& block : objectsOf(message.toObject().value(QLatin1String("content")))) {
        const auto step = blockStep(
            stringOf(block.value(QLatin1String("type"))), [&] { return stringOf(block.value(QLatin1String("text"))); },
            [&] {
                return AgentStreamParser::toolLabel(stringOf(block.value(QLatin1String("name"))),
                                                    block.value(QLatin1String("input")).toObject());
            });
        if (step)
            steps.append(*step);
    }
    return steps;
}

QList<BackgroundRunStep> resultSteps(bool isError, const std::optional<QString>& result)
{
    // An error makes a step even when it brings no text, whereas a successful result that is blank
    // makes none.
    if (isError)
        return {BackgroundRunStep::make(Kind::error, AgentStreamParser::friendlyError(result.value_or(QStringLiteral("Fehler"))))};
    const QString text = result.value_or(QString()).trimmed();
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
        // Counts the names gathered, not the changes seen, so a change without a path uses up none
        // of the four places. With six named files the first four are listed.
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
    // parse() calls this for two event types only, so "not completed" means "item.started".
    const bool completed = type == QLatin1String("item.completed");

    // Each kind of item is shown at just one of its two events, or it would be listed twice. A
    // command appears when it starts, so it is visible while it runs; messages and file changes
    // appear on completion.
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
    // The message inside the error object wins, the event's own message comes second, and "Fehler"
    // stands in when neither is a string.
    if (error.isObject())
        message = optionalString(error.toObject().value(QLatin1String("message")));
    if (!message)
        message = optionalString(event.value(QLatin1String("message")));
    return {BackgroundRunStep::make(Kind::error, AgentStreamParser::friendlyError(message.value_or(QStringLiteral("Fehler"))))};
}

// ---- the quick reading of claude's events --------------------------------------------------

namespace ondemand = JsonOnDemand::ondemand;
using JsonOnDemand::error_code;
using Type = ondemand::json_type;

// A value the quick reading noted by its name: its type, a string's text, a boolean's truth.
struct Noted {
    // Set as soon as the name is met, so that note() recognizes a second occurrence.
    bool present = false;
    std::optional<Type> type;
    std::string_view text;  // UTF-8, unescaped; lives as long as the document's reading
    bool isTrue = false;

    // The counterpart of optionalString for noted values: a number, an object or an absent field
    // gives nothing, an empty string gives an empty string.
    std::optional<QString> string() const
    {
        if (type != Type::string)
            return std::nullopt;
        return JsonOnDemand::text(text);
    }
};

// Every key of a tool call's input that labelOf asks for.
constexpr const char* kInputFields[] = {"file_path", "command", "pattern", "url", "query", "description"};

// inputFields runs parallel to kInputFields: entry i holds the value for key i, and both readInput
// and quickAssistantSteps rely on that.
struct QuickBlock {
    Noted type, text, name, input;
    Noted inputFields[std::size(kInputFields)];
};

// Only notes what the line holds; quickSteps decides later what it means. The noted texts are
// views, so an event must not outlive the reading it came from.
struct QuickEvent {
    Noted type, session, result, isError, message, content;
    std::vector<QuickBlock> blocks;
};

// Notes a value once (a repeated name is left to Qt, which keeps the last); an object or an
// array is read by `inside(object or array value)`.
template <typename Inside>
error_code note(ondemand::value value, int depth, Noted& noted, Inside inside)
{
    if (noted.present)
        return JsonOnDemand::kLeftToQt;
    noted.present = true;
    Type type;
    // Asking for the type does not consume the value. Simdjson reads forward only, so exactly one
    // of the cases below has to read or skip it.
    SIMDJSON_TRY(value.type().get(type));
    noted.type = type;
    switch (type) {
    case Type::string:
        return value.get_string().get(noted.text);
    case Type::boolean:
        return value.get_bool().get(noted.isTrue);
    case Type::object:
    case Type::array:
        return inside(value);
    // For numbers and null the type alone is kept, so string() gives nothing for them.
    default:
        return JsonOnDemand::skip(value, depth);
    }
}

// The members of an object whose names `notedOf(name)` maps to the values to note; objects
// and arrays among them are read by `inside(noted, value)`, all else is skipped.
template <typename NotedOf, typename Inside>
error_code members(ondemand::object object, int depth, NotedOf notedOf, Inside inside)
{
    return JsonOnDemand::members(object, [&](std::string_view name, ondemand::value value) {
        // The pointer serves twice: it says where to note the value, and `inside` compares its
        // address to learn which member it has been given.
        Noted* noted = notedOf(name);
        if (!noted)
            return JsonOnDemand::skip(value, depth + 1);
        // Values lie one level below their object, hence depth + 1 for both the note and the
        // container read inside it.
        return note(value, depth + 1, *noted, [&](ondemand::value container) { return inside(*noted, container, depth + 1); });
    });
}

// An object's members, or the whole value skipped when it is no object.
template <typename Read>
error_code objectOr(ondemand::value value, int depth, const Noted& noted, Read read)
{
    // note() has stored the type before it calls `inside`, so it can be tested here. An "input"
    // that is an array is skipped and its fields stay empty, as with toObject() in the full
    // reading.
    if (noted.type != Type::object)
        return JsonOnDemand::skip(value, depth);
    ondemand::object object;
    SIMDJSON_TRY(value.get_object().get(object));
    return read(object);
}

error_code skipInside(Noted&, ondemand::value value, int depth)
{
    // For input fields that hold an object or an array: the type is noted, the content is not, and
    // the label gets an empty text.
    return JsonOnDemand::skip(value, depth);
}

error_code readInput(ondemand::object input, int depth, QuickBlock& block)
{
    return members(
        input, depth,
        [&](std::string_view name) -> Noted* {
            // The index found in the key list picks the slot, which is what keeps the two arrays
            // parallel.
            for (size_t i = 0; i < std::size(kInputFields); ++i) {
                if (name == kInputFields[i])
                    return &block.inputFields[i];
            }
            return nullptr;
        },
        skipInside);
}

error_code readBlock(ondemand::object object, int depth, QuickBlock& block)
{
    return members(
        object, depth,
        [&](std::string_view name) -> Noted* {
            return name == "type"   ? &block.type
                : name == "text"    ? &block.text
                : name == "name"    ? &block.name
                : name == "input"   ? &block.input
                                    : nullptr;
        },
        [&](Noted& noted, ondemand::value value, int inner) {
            // "input" is the one member read deeper. An object or array under "type", "text" or
            // "name" is skipped and later reads as an empty string.
            if (&noted != &block.input)
                return JsonOnDemand::skip(value, inner);
            return objectOr(value, inner, noted, [&](ondemand::object input) { return readInput(input, inner, block); });
        });
}

error_code readContent(ondemand::value value, int depth, std::vector<QuickBlock>& blocks)
{
    ondemand::array array;
    SIMDJSON_TRY(value.get_array().get(array));
    for (auto item : array) {
        ondemand::value element;
        // Iterating yields results that may carry an error. The first one ends the quick reading,
        // and the blocks gathered so far are dropped with the event.
        SIMDJSON_TRY(item.get(element));
        Type type;
        SIMDJSON_TRY(element.type().get(type));
        if (type != Type::object) {
            SIMDJSON_TRY(JsonOnDemand::skip(element, depth + 1));  // only objects are blocks
            continue;
        }
        ondemand::object object;
        SIMDJSON_TRY(element.get_object().get(object));
        // The block is added first and filled in place. The reference from back() holds because
        // readBlock does not touch the vector.
        blocks.emplace_back();
        SIMDJSON_TRY(readBlock(object, depth + 1, blocks.back()));
    }
    return simdjson::SUCCESS;
}

error_code readMessage(ondemand::object message, int depth, QuickEvent& event)
{
    return members(
        message, depth, [&](std::string_view name) { return name == "content" ? &event.content : nullptr; },
        [&](Noted& content, ondemand::value value, int inner) {
            // A "content" that is no array adds no blocks, which matches objectsOf in the full
            // reading.
            return content.type == Type::array ? readContent(value, inner, event.blocks) : JsonOnDemand::skip(value, inner);
        });
}

error_code readEvent(ondemand::document& document, QuickEvent& event)
{
    ondemand::object object;
    // A line whose root is no object fails here and goes on to the full reading.
    SIMDJSON_TRY(document.get_object().get(object));
    // Members may come in any order, so the message is read before the event's type is necessarily
    // known; the blocks may turn out not to be needed.
    return members(
        object, 0,
        [&](std::string_view name) -> Noted* {
            return name == "type"        ? &event.type
                : name == "session_id"   ? &event.session
                : name == "result"       ? &event.result
                : name == "is_error"     ? &event.isError
                : name == "message"      ? &event.message
                                         : nullptr;
        },
        [&](Noted& noted, ondemand::value value, int inner) {
            if (&noted != &event.message)
                return JsonOnDemand::skip(value, inner);
            return objectOr(value, inner, noted, [&](ondemand::object message) { return readMessage(message, inner, event); });
        });
}

QList<BackgroundRunStep> quickAssistantSteps(const QuickEvent& event)
{
    QList<BackgroundRunStep> steps;
    // Without a message object there are no blocks to go through.
    if (event.message.type != Type::object)
        return steps;
    for (const QuickBlock& block : event.blocks) {
        // Looks a key up by its text and returns the noted string at the same index; a key outside
        // the list or a value that is no string gives "".
        const auto field = [&](const char* key) {
            for (size_t i = 0; i < std::size(kInputFields); ++i) {
                if (qstrcmp(key, kInputFields[i]) == 0)
                    return block.inputFields[i].string().value_or(QString());
            }
            return QString();
        };
        const auto step = blockStep(
            block.type.string().value_or(QString()), [&] { return block.text.string().value_or(QString()); },
            [&] { return labelOf(block.name.string().value_or(QString()), field); });
        if (step)
            steps.append(*step);
    }
    return steps;
}

// The steps of a claude event the quick reading took; nothing for codex's events, which the
// full reading handles.
std::optional<AgentStreamParser::Parsed> quickSteps(const QuickEvent& event)
{
    // Two kinds of "nothing" leave this function: an empty optional sends the line to the full
    // reading, while a Parsed without steps says that the line was understood and has nothing to
    // show.
    const QString type = event.type.string().value_or(QString());
    const std::optional<QString> session = event.session.string();
    if (type == QLatin1String("assistant"))
        return AgentStreamParser::Parsed{quickAssistantSteps(event), session};
    if (type == QLatin1String("result"))
        return AgentStreamParser::Parsed{
            resultSteps(event.isError.type == Type::boolean && event.isError.isTrue, event.result.string()), session};
    // These are the types that parse() handles after its second reading. One added there but not
    // here would be swallowed by the last return, without a step.
    if (type == QLatin1String("thread.started") || type == QLatin1String("item.completed")
        || type == QLatin1String("item.started") || type == QLatin1String("turn.failed") || type == QLatin1String("error"))
        return std::nullopt;
    return AgentStreamParser::Parsed{{}, session};
}

// Claude's events read with simdjson; nothing for a line it leaves to Qt's parser.
std::optional<AgentStreamParser::Parsed> quickParse(const QByteArray& line)
{
    std::optional<AgentStreamParser::Parsed> parsed;
    const error_code error = JsonOnDemand::read(line, [&parsed](ondemand::document& document) {
        QuickEvent event;
        SIMDJSON_TRY(readEvent(document, event));
        // Must run inside the callback, because the noted texts point into the document being
        // read; quickSteps turns them into QStrings.
        parsed = quickSteps(event);
        return simdjson::SUCCESS;
    });
    // A result already stored is thrown away when the reading reports an error, so a line read
    // only in part yields no steps.
    return error ? std::nullopt : parsed;
}

bool containsAny(const QString& text, std::initializer_list<const char*> needles)
{
    // The comparison is case-sensitive; callers lower the text first where case must not matter.
    for (const char* needle : needles)
        if (text.contains(QLatin1String(needle)))
            return true;
    return false;
}

}

// The agent is not looked at: the event's type alone decides how a line is read.
AgentStreamParser::Parsed AgentStreamParser::parse(const QByteArray& line, Agent)
{
    // A result without steps is still an answer and ends the work here; only an empty optional
    // goes on to Qt's parser.
    if (std::optional<Parsed> quick = quickParse(line))
        return std::move(*quick);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    // Valid JSON that is no object, such as [1], is shown as text too.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return plainLine(line);

    const QJsonObject event = document.object();
    const std::optional<QString> session = optionalString(event.value(QLatin1String("session_id")));
    const QString type = stringOf(event.value(QLatin1String("type")));

    if (type == QLatin1String("assistant"))
        return {assistantSteps(event), session};
    if (type == QLatin1String("result"))
        return {resultSteps(event.value(QLatin1String("is_error")) == QJsonValue(true),
                            optionalString(event.value(QLatin1String("result")))),
                session};
    // Here the session id stands under another key, "thread_id", and the event itself shows
    // nothing.
    if (type == QLatin1String("thread.started"))
        return {{}, optionalString(event.value(QLatin1String("thread_id")))};
    if (type == QLatin1String("item.completed") || type == QLatin1String("item.started"))
        return {itemSteps(type, event), session};
    if (type == QLatin1String("turn.failed") || type == QLatin1String("error"))
        return {failureSteps(event), session};
    // An event of any other type shows nothing but still passes on its session id.
    return {{}, session};
}

QString AgentStreamParser::toolLabel(const QString& name, const QJsonObject& input)
{
    return labelOf(name, [&](const char* key) { return stringOf(input.value(QLatin1String(key))); });
}

QString AgentStreamParser::friendlyError(const QString& raw)
{
    // The first match wins, so the order of these tests matters: a text with both "401" and "rate
    // limit" gives the login advice. This group is compared with the raw text, the later ones with
    // the lowered text.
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
    // A text that matches nothing is shown as it came, cut by kErrorLimit.
    return Text::clip(raw, kErrorLimit);
}

std::optional<QString> AgentStreamParser::missingAgentError(Agent agent, int status, const QString& errorOutput)
{
    // The exit status a shell gives when it cannot find a command. A script run by the agent can
    // end with it too, so the error output has to name the agent as well.
    constexpr int kShellNotFound = 127;
    if (status != kShellNotFound)
        return std::nullopt;
    const QString program = rawValue(agent) + QStringLiteral(": ");
    // The output is lowered but the agent's raw value is not, so the match needs a raw value in
    // lower case.
    const QStringList lines = errorOutput.toLower().split(QLatin1Char('\n'));
    const bool aboutTheAgent = std::any_of(lines.cbegin(), lines.cend(), [&](const QString& line) {
        const qsizetype at = line.indexOf(program);
        // The phrase must follow the program's name on the same line. If that name is "codex", the
        // line "sh: 1: codex: not found" counts, while "sh: foo: not found" does not.
        return at >= 0 && containsAny(line.mid(at), {"not found", "no such file"});
    });
    if (!aboutTheAgent)
        return std::nullopt;
    return label(agent) + QStringLiteral(" wurde auf diesem Rechner nicht gefunden.");
}
