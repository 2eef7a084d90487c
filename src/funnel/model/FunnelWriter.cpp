#include "FunnelWriter.h"
#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "funnel/wizard/FolderCheck.h"

#include <QFile>
#include <QFileInfo>

namespace {
const QString kFileName = QStringLiteral("funnel-builder.json");

// A file of another format or a later version is refused before strict decoding, so that a
// renamed key there does not show as a decoding error.
bool isForeignOrNewer(const QJsonObject& json)
{
    const QJsonValue schema = json.value(QLatin1String("schema"));
    const QJsonValue version = json.value(QLatin1String("version"));
    return (schema.isString() && schema.toString() != QLatin1String(FunnelConfig::kSchema))
           || (version.isDouble() && version.toDouble() > FunnelConfig::kVersion);
}
}

NubrikError FunnelWriter::err(const QString& message)
{
    return NubrikError(QStringLiteral("Funnel-Builder"), 1, message);
}

QByteArray FunnelWriter::configJSON(const FunnelConfig& config, bool folderTilde)
{
    FunnelConfig copy = config;
    if (folderTilde)
        copy.project.folder = FolderCheck::display(copy.project.folder);
    return JsonWriter::write(copy.toJson(), {.indented = true, .escapeSlash = false});
}

FunnelConfig FunnelWriter::read(const QString& folder)
{
    const QString path = FolderCheck::expand(folder) + u'/' + kFileName;
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw err(QStringLiteral("Keine funnel-builder.json in %1.").arg(FolderCheck::display(folder)));
    const QJsonObject json = JsonReader::parseObject(file.readAll(), kFileName);
    if (isForeignOrNewer(json))
        throw err(QStringLiteral("Diese funnel-builder.json stammt aus einer neueren Version."));
    FunnelConfig config = FunnelConfig::fromJson(json);
    config.project.folder = FolderCheck::expand(config.project.folder);
    return config;
}

QList<FunnelLogoFiles::File> FunnelWriter::logoFiles(const FunnelConfig& config)
{
    return FunnelLogoFiles::of(config);
}
