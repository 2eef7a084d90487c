#pragma once
#include "records/Agent.h"
#include "records/ProjectKind.h"
#include "records/TrustLevel.h"

#include <QDateTime>
#include <QJsonObject>
#include <QUuid>
#include <optional>

// One registered project folder.
struct Project {
    QUuid id = QUuid::createUuid();
    QString name;
    QString path;
    QString goal;
    std::optional<bool> archived;
    std::optional<bool> autopilot;
    std::optional<bool> skipDrafts;
    std::optional<bool> saver;
    std::optional<ProjectKind> kind;
    std::optional<QString> audience;
    std::optional<QString> offer;
    std::optional<QString> doneWhen;
    std::optional<TrustLevel> trust;
    QDateTime created = QDateTime::currentDateTimeUtc();
    std::optional<Agent> agent;

    bool operator==(const Project&) const = default;

    bool isArchived() const { return archived.value_or(false); }
    // The stored kind, else a guess from the folder and the goal (never stored back).
    ProjectKind effectiveKind() const;
    TrustLevel effectiveTrust() const { return trust.value_or(TrustLevel::normal); }

    QJsonObject toJson() const;
    // Throws NubrikError when a required key is missing, null or mistyped.
    static Project fromJson(const QJsonObject& json);
};
