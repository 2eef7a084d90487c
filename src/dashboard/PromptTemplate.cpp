/*
 * Converts a prompt template to its JSON object and back. Reading is all or nothing: one bad field
 * rejects the whole template.
 */
#include "PromptTemplate.h"

#include "core/UuidText.h"

QJsonObject PromptTemplate::toJson() const
{
    return {{QStringLiteral("id"), UuidText::upper(id)},
            {QStringLiteral("name"), name},
            {QStringLiteral("prompt"), prompt},
            {QStringLiteral("icon"), icon}};
}

std::optional<PromptTemplate> PromptTemplate::fromJson(const QJsonObject& object)
{
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue name = object.value(QStringLiteral("name"));
    const QJsonValue prompt = object.value(QStringLiteral("prompt"));
    const QJsonValue icon = object.value(QStringLiteral("icon"));
    // A missing key yields an undefined value, which is no string either, so this one test covers
    // absent and wrongly typed fields. Empty strings pass.
    if (!id.isString() || !name.isString() || !prompt.isString() || !icon.isString())
        return std::nullopt;
    const std::optional<QUuid> uuid = UuidText::parse(id.toString());
    if (!uuid)
        return std::nullopt;
    return PromptTemplate{*uuid, name.toString(), prompt.toString(), icon.toString()};
}
