#include "ProjectServices.h"
#include "core/JsonWriter.h"

void ProjectServices::link(const QString&, const QString&) {}

void ProjectServices::sessionSeen(const QString&, const QString&, Agent) {}

void ProjectServices::sessionStopped(const QString&, const std::optional<QString>&) {}

bool ProjectServices::hasTask(const QString&) const
{
    return false;
}

void ProjectServices::refreshGit(const QString&) {}

QString ProjectServices::api(const QJsonObject&)
{
    const QJsonObject error{{QStringLiteral("error"), QStringLiteral("Unbekannte Aktion")}};
    return QString::fromUtf8(JsonWriter::write(error, {.indented = true, .escapeSlash = false}));
}
