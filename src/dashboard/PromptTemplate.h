#pragma once
#include <QJsonObject>
#include <QString>
#include <QUuid>
#include <optional>

// One reusable first prompt: a name, the prompt and a symbol name shown beside the name.
struct PromptTemplate {
    QUuid id = QUuid::createUuid();
    QString name;
    QString prompt;
    QString icon;

    bool operator==(const PromptTemplate&) const = default;

    // The stored object: "id" (upper-case UUID), "name", "prompt", "icon".
    QJsonObject toJson() const;
    // Nothing unless all four keys are present with the right types; extra keys are ignored.
    static std::optional<PromptTemplate> fromJson(const QJsonObject& object);
};
