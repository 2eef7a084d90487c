/*
 * Converts a keyword rule to and from JSON under the same four keys, with the agent written as its
 * raw value.
 */
#include "SuggestionRule.h"

#include "core/JsonReader.h"

QJsonObject SuggestionRule::toJson() const
{
    return {{"id", id}, {"keywords", QJsonArray::fromStringList(keywords)}, {"agent", rawValue(agent)}, {"text", text}};
}

SuggestionRule SuggestionRule::fromJson(const QJsonObject& json)
{
    const JsonReader r(json, QStringLiteral("Vorschlagsregel"));
    return {r.string("id"), r.strings("keywords"), r.parsed("agent", fromRaw<Agent>), r.string("text")};
}
