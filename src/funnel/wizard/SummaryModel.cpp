/*
 * Derives the texts and choices of the wizard's summary from a configuration passed in, keeping no
 * state between calls. The card's rows are put together from small label helpers, and the agent
 * and rules labels are reused for the folded technique line, so the wording stays the same in both
 * places. Functions that alter a configuration work on their own copy and return it; only
 * setSwitch and goTo hand a changed copy back to the draft. The file list joins two answers from
 * FunnelWriter, and holdsProject looks at the disk itself.
 */
#include "SummaryModel.h"
#include "funnel/assist/ArtDirection.h"
#include "funnel/model/FunnelDocuments.h"
#include "funnel/model/FunnelDraft.h"
#include "projects/FunnelPresets.h"
#include "projects/FunnelType.h"
#include "ui/FolderCheck.h"

#include <QFileInfo>
#include <QSet>

namespace {
constexpr int kOptionalGaps = 3;
constexpr int kLogLines = 3;

// Searches the presets by id. An id that matches none of them, an empty one included, counts as
// the user's own colours, so the caller always gets a readable name.
QString paletteName(const QString& id)
{
    for (const Palette& palette : FunnelPresets::palettes())
        if (palette.id == id)
            return palette.name;
    return QStringLiteral("Eigene Farben");
}

// A mode outside these three gives an empty string, and the style row then ends right after "Logo:
// ".
QString logoLabel(const QString& mode)
{
    if (mode == QLatin1String("generator"))
        return QStringLiteral("Generator");
    if (mode == QLatin1String("upload"))
        return QStringLiteral("eigenes");
    if (mode == QLatin1String("none"))
        return QStringLiteral("keins");
    return QString();
}

// Disabled pages are left out and the rest keep their order: pages A, B and C with B disabled read
// "<type>: A → C". With no page enabled the text ends after the colon.
QString funnelValue(const FunnelConfig& config)
{
    QStringList pages;
    for (const FunnelConfig::Page& page : config.funnel.pages)
        if (page.enabled)
            pages.append(page.title);
    return FunnelTypes::title(FunnelTypes::orFreebie(config.funnel.type)) + QStringLiteral(": ")
           + pages.join(QStringLiteral(" → "));
}
}

QString SummaryModel::agentLabel(const FunnelConfig& config)
{
    return config.tech.agent == QLatin1String("codex") ? QStringLiteral("Codex") : QStringLiteral("Claude Code");
}

QString SummaryModel::rulesLabel(const FunnelConfig& config)
{
    return config.tech.framework ? QStringLiteral("mit Framework") : QStringLiteral("Basis-Regeln");
}

QString SummaryModel::startValue(const FunnelConfig::Start& start)
{
    if (start.source == QLatin1String("template"))
        return QStringLiteral("Vorlage ") + start.templateTitle.value_or(QString());
    if (start.source == QLatin1String("funnelHack"))
        return QStringLiteral("Funnel-Hack ") + start.funnelHackUrl.value_or(QString());
    if (start.source == QLatin1String("website"))
        return QStringLiteral("Webseite ") + start.websiteUrl.value_or(QString());
    return QStringLiteral("Neu");
}

QString SummaryModel::styleValue(const FunnelConfig& config)
{
    const FunnelConfig::BrandInfo& brand = config.brand;
    if (brand.paletteId == QLatin1String("auto")) {
        // The automatic palette has no fixed name, fonts or logo to list, so this branch returns
        // before the palette text. Until a direction can be derived, the row says that one is
        // still to be developed.
        if (const auto direction = ArtDirection::of(config))
            return QStringLiteral("Richtung „%1“").arg(direction->name);
        return QStringLiteral("wird eigens entwickelt");
    }
    return paletteName(brand.paletteId) + QStringLiteral(" · ") + brand.fonts.heading.family + QStringLiteral(" + ")
           + brand.fonts.body.family + QStringLiteral(" · Logo: ") + logoLabel(brand.logo.mode);
}

QList<SummaryModel::Row> SummaryModel::rows(const FunnelConfig& config)
{
    // An empty offer is replaced by a note that it is missing, so the row does not show a blank
    // value. A text of spaces alone is not empty here and is shown as it is.
    const QString offer = config.content.offer.isEmpty() ? QStringLiteral("fehlt noch") : config.content.offer;
    return {
        {QStringLiteral("Projekt"),
         config.project.name + QStringLiteral(" · ") + FolderCheck::display(config.project.folder)},
        {QStringLiteral("Start"), startValue(config.start)},
        {QStringLiteral("Funnel"), funnelValue(config)},
        {QStringLiteral("Stil"), styleValue(config)},
        {QStringLiteral("Angebot"), offer},
        {QStringLiteral("Kontakt"), FunnelDocuments::channelText(config.content)},
        {QStringLiteral("Technik"), agentLabel(config) + QStringLiteral(" · ") + rulesLabel(config)},
    };
}

std::optional<SummaryModel::GapSection> SummaryModel::gapSection(const QList<BriefCheck::Gap>& gaps)
{
    GapSection blocking{QStringLiteral("Das brauche ich noch"), true, {}};
    GapSection optional{QStringLiteral("Würde die Seite besser machen (freiwillig)"), false, {}};
    // Both sections are filled in the order of the incoming gaps, then at most one is returned.
    // One blocking gap and four optional ones give a section with just the blocking one; five
    // optional gaps alone give the first three.
    for (const BriefCheck::Gap& gap : gaps)
        (gap.blocking ? blocking : optional).gaps.append(gap);
    if (!blocking.gaps.isEmpty())
        return blocking;
    if (optional.gaps.isEmpty())
        return std::nullopt;
    optional.gaps = optional.gaps.mid(0, kOptionalGaps);
    return optional;
}

QString SummaryModel::techLabel(const FunnelConfig& config)
{
    return QStringLiteral("Technik: ") + agentLabel(config) + QStringLiteral(", ") + rulesLabel(config);
}

QString SummaryModel::startAgentLabel(const FunnelConfig& config)
{
    return QStringLiteral("Danach ") + agentLabel(config) + QStringLiteral(" gleich mit Stufe 1 (Texte) anfangen lassen");
}

bool SummaryModel::frameworkMissing(const FunnelConfig& config, bool frameworkInstalled)
{
    return config.tech.framework && !frameworkInstalled;
}

// The configuration arrives by value, so the fallback changes only the returned copy and the
// user's own framework choice stays in the caller's document.
FunnelConfig SummaryModel::buildable(FunnelConfig config, bool frameworkInstalled)
{
    // The framework would write the agent rules; without it the project would get none.
    if (frameworkMissing(config, frameworkInstalled))
        config.tech.framework = false;
    return config;
}

QList<SummaryModel::PlannedFile> SummaryModel::files(const FunnelConfig& config)
{
    const QStringList existing = FunnelWriter::conflicts(config);
    // The set serves the lookup for each planned path. The match is by exact string, so both
    // FunnelWriter lists have to spell a path the same way.
    const QSet<QString> present(existing.begin(), existing.end());
    QList<PlannedFile> out;
    for (const QString& path : FunnelWriter::plannedFiles(config))
        out.append({path, present.contains(path)});
    return out;
}

bool SummaryModel::isOn(const FunnelConfig& config, const QString& key)
{
    // The dictionary is optional and must be checked before it is read. A key that is not in it
    // yields an empty string, which compares as off.
    return config.depth && config.depth->value(key) == QLatin1String("1");
}

FunnelConfig SummaryModel::switched(FunnelConfig config, const QString& key, bool on)
{
    // The result always holds a dictionary: switching a key off in a configuration without one
    // stores an empty dictionary, not a missing one.
    QMap<QString, QString> depth = config.depth.value_or(QMap<QString, QString>());
    if (on)
        depth.insert(key, QStringLiteral("1"));
    else
        depth.remove(key);
    config.depth = depth;
    return config;
}

void SummaryModel::setSwitch(FunnelDraft& draft, const QString& key, bool on)
{
    draft.setConfig(switched(draft.config(), key, on));
}

void SummaryModel::goTo(FunnelDraft& draft, int step)
{
    FunnelConfig config = draft.config();
    config.step = step;
    draft.setConfig(config);
}

SummaryModel::Alert SummaryModel::conflictAlert(const QStringList& existing, bool holdsProject)
{
    Alert alert;
    const qsizetype count = existing.size();
    // The second argument is the plural ending: one file reads "1 Datei gibt es schon", three read
    // "3 Dateien gibt es schon".
    alert.message = QStringLiteral("%1 Datei%2 gibt es schon").arg(count).arg(count == 1 ? QString() : QStringLiteral("en"));
    // Only the list of names is cut, not the count in the message: with 12 conflicts the message
    // says 12 and the details name the first 8.
    alert.details = existing.mid(0, kListedConflicts).join(u'\n')
                    + QStringLiteral("\n\nErsetzen oder die vorhandenen behalten und nur neue Dateien anlegen?");
    // Each entry of `overwrite` belongs to the button at the same index, so the two lists must be
    // reordered together. In a folder with an earlier build the default is to update; elsewhere it
    // is to keep what is there.
    if (holdsProject) {
        alert.buttons = {QStringLiteral("Aktualisieren"), QStringLiteral("Vorhandene behalten")};
        alert.overwrite = {true, false};
    } else {
        alert.buttons = {QStringLiteral("Vorhandene behalten"), QStringLiteral("Ersetzen")};
        alert.overwrite = {false, true};
    }
    // The cancel button is added last and has no entry in `overwrite`, so its index must not be
    // used to look one up.
    alert.buttons.append(QStringLiteral("Abbrechen"));
    return alert;
}

bool SummaryModel::holdsProject(const FunnelConfig& config)
{
    // Without the check for an empty folder the path would become "/funnel-builder.json", and the
    // root of the file system would be tested.
    const QString folder = FolderCheck::expand(config.project.folder);
    return !folder.isEmpty() && QFileInfo::exists(folder + QStringLiteral("/funnel-builder.json"));
}

QString SummaryModel::resultTitle(const FunnelWriter::Result& result)
{
    QString text = QStringLiteral("Fertig: %1 Dateien geschrieben").arg(result.written.size());
    if (!result.skipped.isEmpty())
        text += QStringLiteral(", %1 vorhandene behalten").arg(result.skipped.size());
    return text + u'.';
}

std::optional<QString> SummaryModel::logTail(const std::optional<QString>& log)
{
    if (!log)
        return std::nullopt;
    const QStringList lines = log->split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return std::nullopt;
    // The start is clamped at zero for short logs: five lines start at index 2 and keep the last
    // three, while two lines would give -1 and are kept whole.
    return lines.mid(std::max<qsizetype>(0, lines.size() - kLogLines)).join(u'\n');
}
