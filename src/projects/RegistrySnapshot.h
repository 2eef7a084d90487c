#pragma once
#include "records/PipelineTask.h"
#include "records/Project.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>

// The top level of projects.json: every project and task at one moment.
struct RegistrySnapshot {
    QList<Project> projects;
    QList<PipelineTask> tasks;

    bool operator==(const RegistrySnapshot&) const = default;

    // The whole registry as one object (the saves write it through RegistryEncoder).
    QJsonObject toJson() const;
    // Throws NubrikError when the object or any record in it does not decode.
    static RegistrySnapshot fromJson(const QJsonObject& json);
    static RegistrySnapshot decode(const QByteArray& bytes);
    QByteArray encode() const;
};
