#include "BasePrep.h"
#include "core/AtomicFile.h"
#include "core/JsonReader.h"
#include "core/NubrikError.h"
#include "funnel/assist/DesignBase.h"

std::optional<BasePrep::Info> BasePrep::info(const QString& projectPath)
{
    const auto bytes = AtomicFile::read(projectPath + QStringLiteral("/.nb/basis.json"));
    if (!bytes)
        return std::nullopt;
    try {
        const JsonReader reader(JsonReader::parseObject(*bytes, QStringLiteral("basis.json")));
        return Info{reader.string("basis"), reader.boolean("dunkel"), reader.optString("stil"), reader.optString("look"),
                    reader.optString("quelle")};
    } catch (const NubrikError&) {
        return std::nullopt;
    }
}

bool BasePrep::hasTemplateBase(const QString& projectPath)
{
    const auto recorded = info(projectPath);
    const auto base = recorded ? fromRaw<DesignBase>(recorded->basis) : std::nullopt;
    return base && DesignBases::isTemplate(*base);
}

QString BasePrep::notes(BuildStep, const QString&)
{
    // The template bases and their instructions come with the design helpers.
    return {};
}

QString BasePrep::brief(const FunnelConfig&)
{
    // The design-base choice and its briefing lines come with the design helpers.
    return {};
}

QStringList BasePrep::leftovers(const QString&)
{
    // Without the template bases' material there is nothing to recognise as left over.
    return {};
}
