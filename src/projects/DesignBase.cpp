/*
 * Answers what the app asks about a design starting point: its German card texts, where its source
 * folder lies and whether this machine can offer it. The offer is a filter: offered walks every
 * enum case and keeps those available accepts, and available looks for the one path probeFile
 * names inside the configured or default folder. No result is kept between calls, so a changed
 * setting or a newly installed tool counts the next time.
 */
#include "DesignBase.h"
#include "core/Defaults.h"
#include "projects/FunnelConfig.h"

#include <QDir>
#include <QFileInfo>

namespace {
const Defaults::Key kStudioPath{"studioPath", Defaults::Type::String, QVariant()};
const Defaults::Key kBramellPath{"bramellPath", Defaults::Type::String, QVariant()};

// The stored text as it stands, else the home folder followed by `fallback`.
QString folderSetting(const Defaults::Key& key, const char* fallback)
{
    // Nothing is put between the home path and `fallback`, so `fallback` has to begin with a
    // slash.
    const auto stored = Defaults::shared().stored(key);
    return stored ? stored->toString() : QDir::homePath() + QLatin1String(fallback);
}

// The file whose presence shows that a base's source is on this machine.
std::optional<QString> probeFile(DesignBase base)
{
    // The kit is recognised by its build script; without this case it would fall through to the
    // package.json test meant for the demos.
    if (base == DesignBase::bausteine)
        return DesignBases::bramell() + QStringLiteral("/tools/bramell/projekt-bauen.mjs");
    const auto source = DesignBases::folder(base);
    return source ? std::optional(*source + QStringLiteral("/package.json")) : std::nullopt;
}
}

QString DesignBases::title(DesignBase base)
{
    switch (base) {
    case DesignBase::bausteine: return QStringLiteral("BRAMELL Bausteine");
    case DesignBase::demo1: return QStringLiteral("Vorlage: Personal Brand");
    case DesignBase::demo2: return QStringLiteral("Vorlage: Produkt");
    case DesignBase::prompt: return QStringLiteral("Design-Prompt");
    case DesignBase::frei: return QStringLiteral("Frei entwickeln");
    }
    // Reached only by a value outside the enum. The switch has no default, so the compiler can
    // warn when a new base lacks its text.
    return {};
}

QString DesignBases::detail(DesignBase base)
{
    switch (base) {
    case DesignBase::bausteine:
        return QStringLiteral("Geprüfte Sektionen mit Bewegung, hell oder dunkel. Schnell und verlässlich.");
    case DesignBase::demo1: return QStringLiteral("Deine Demo 1: Vorspann, Bühne, große Bilder. Braucht gute Fotos.");
    case DesignBase::demo2:
        return QStringLiteral("Deine Demo 2: Produkt im Mittelpunkt, interaktive Bausteine, Danke-Seiten.");
    case DesignBase::prompt:
        return QStringLiteral("Claude schlägt passende Design-Prompts vor, oder du nimmst einen eigenen.");
    case DesignBase::frei:
        return QStringLiteral("Der Agent entwickelt den Look selbst. Dauert länger, Ergebnis schwankt.");
    }
    return {};
}

std::optional<QString> DesignBases::folder(DesignBase base)
{
    switch (base) {
    case DesignBase::bausteine: return bramell();
    case DesignBase::demo1: return studio() + QStringLiteral("/kalmora-personal-brand");
    case DesignBase::demo2: return studio() + QStringLiteral("/showcase-demo-1");
    case DesignBase::prompt:
    case DesignBase::frei: return std::nullopt;
    }
    return std::nullopt;
}

bool DesignBases::isTemplate(DesignBase base)
{
    // These are the same bases for which folder returns a path; a new base with a source has to be
    // added in both places.
    return base == DesignBase::bausteine || base == DesignBase::demo1 || base == DesignBase::demo2;
}

QString DesignBases::studio()
{
    return folderSetting(kStudioPath, "/Projects/nb-atelier");
}

QString DesignBases::bramell()
{
    return folderSetting(kBramellPath, "/Projects/NB-BRAMELL");
}

DesignBase DesignBases::of(const FunnelConfig& config)
{
    if (!config.depth)
        return DesignBase::frei;
    // An unknown name ends at "frei", which needs neither a source folder nor node and so can be
    // offered anywhere.
    return fromRaw<DesignBase>(config.depth->value(QStringLiteral("basis"))).value_or(DesignBase::frei);
}

bool DesignBases::available(DesignBase base, const ToolFinder& find)
{
    const auto probe = probeFile(base);
    if (!probe)
        return true;
    // The file is tested first, so the tool search runs only for a base whose source is there.
    return QFileInfo::exists(*probe) && find(QStringLiteral("node")).has_value();
}

QList<DesignBase> DesignBases::offered(const ToolFinder& find)
{
    QList<DesignBase> bases = allCases<DesignBase>();
    bases.removeIf([&](DesignBase base) { return !available(base, find); });
    return bases;
}
