#pragma once
#include "records/Agent.h"
#include "records/BuildStep.h"
#include "records/Stage.h"

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>
#include <QUuid>
#include <optional>

// A dated note on a task; `stage` is the task's stage when it was written.
struct TaskComment {
    QDateTime date = QDateTime::currentDateTimeUtc();
    Stage stage = Stage::backlog;
    QString text;

    bool operator==(const TaskComment&) const = default;

    QJsonObject toJson() const;
    static TaskComment fromJson(const QJsonObject& json);
};

// One task of a project's pipeline.
struct PipelineTask {
    QUuid id = QUuid::createUuid();
    QUuid projectID;
    QString title;
    QString details;
    Stage stage = Stage::backlog;
    std::optional<QString> sessionID;
    bool useWorktree = false;
    std::optional<QString> permissionMode;
    std::optional<QString> result;
    QStringList feedback;
    std::optional<QList<TaskComment>> comments;
    std::optional<Agent> agent;
    std::optional<Agent> agentOverride;
    std::optional<BuildStep> step;
    QDateTime created = QDateTime::currentDateTimeUtc();
    QDateTime updated = created;

    bool operator==(const PipelineTask&) const = default;

    // First 8 characters of the lower-case UUID text.
    QString shortId() const;
    // Whether a given id (any length, any case) is a prefix of this task's id; blank never matches.
    bool matchesId(const QString& given) const;
    // Appends a comment dated now at the task's current stage.
    void addComment(const QString& text);

    QJsonObject toJson() const;
    // Throws NubrikError when a required key is missing, null or mistyped.
    static PipelineTask fromJson(const QJsonObject& json);
};
