#pragma once
#include "records/Agent.h"

#include <QJsonObject>
#include <QStringList>

// A built-in keyword rule that proposes an agent for tasks mentioning certain things.
struct SuggestionRule {
    QString id;          // also the key under which the user switches the rule off
    QStringList keywords; // lower-case phrases, found anywhere in the task's text
    Agent agent = Agent::claude;
    QString text;        // the hint sentence

    bool operator==(const SuggestionRule&) const = default;

    QJsonObject toJson() const;
    // Throws NubrikError when a key is missing or mistyped.
    static SuggestionRule fromJson(const QJsonObject& json);
};
