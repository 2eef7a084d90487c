/*
 * Turns a scan result into the German texts, sorted pairs, chips and colours of the result screen,
 * and carries out its two follow-up actions. The scan folder's parent is the link to the project:
 * the lookup of the project, its agent and the folder the analysis runs in all come from that
 * path. analyse() writes rules there and starts an agent run. buildFunnel() overwrites the shared
 * FunnelDraft and then switches the dashboard's selection to the builder.
 */
#include "ScanResultPresenter.h"
#include "funnel/scan/FunnelHack.h"
#include "projects/FunnelScanEngine.h"
#include "agents/AgentRun.h"
#include "core/NubrikError.h"
#include "ui/DashboardSelection.h"
#include "funnel/model/ColorMath.h"
#include "funnel/model/FunnelDraft.h"
#include "records/Project.h"
#include "projects/ProjectStore.h"

#include <QFileInfo>
#include <QLocale>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kSwatches = 10;

// Sorted by the code points of the normalised names, stable.
template <typename Value>
QList<ScanResultPresenter::Pair> byName(const QMap<QString, Value>& map, const auto& text)
{
    QList<ScanResultPresenter::Pair> out;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        out.append({it.key(), text(it.value())});
    // QMap already iterates in UTF-16 order, but that differs from code-point order beyond U+FFFF:
    // U+1F600 begins with the surrogate D83D and would come before U+FF21, while here it comes
    // after. Names that are equal once normalised keep their map order.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a.first.normalized(QString::NormalizationForm_C).toUcs4()
               < b.first.normalized(QString::NormalizationForm_C).toUcs4();
    });
    return out;
}
}

QString ScanResultPresenter::title(const FunnelScanResult& result)
{
    const QUrl url(result.startUrl);
    // An address without a scheme parses as a mere path with an empty host, so it is valid and
    // still needs the second test to be shown as it is.
    return url.isValid() && !url.host().isEmpty() ? url.host() : result.startUrl;
}

QString ScanResultPresenter::summary(const FunnelScanResult& result)
{
    QString line = QStringLiteral("%1 Schritte · %2")
                       .arg(result.steps.size())
                       .arg(FunnelScanEngine::stopText(result.stopReason));
    if (result.optinUsed)
        line += QStringLiteral(" · mit Opt-in");
    return line;
}

QString ScanResultPresenter::projectFolder(const FunnelScanResult& result)
{
    // Works on the text of the path alone: "/work/scans/7" gives "/work/scans". The folder must
    // come without a trailing slash, which would give back the scan folder itself.
    return QFileInfo(result.folder).path();
}

std::optional<Project> ScanResultPresenter::project(const FunnelScanResult& result)
{
    return ProjectStore::shared().projectForPath(projectFolder(result));
}

Agent ScanResultPresenter::agent(const FunnelScanResult& result)
{
    const auto found = project(result);
    // Two cases end at the standard agent: no project at that path, and a project that has no
    // agent set.
    return found && found->agent ? *found->agent : standardAgent();
}

QString ScanResultPresenter::analyseLabel(Agent agent)
{
    return QStringLiteral("Analyse mit %1 starten").arg(shortName(agent));
}

QString ScanResultPresenter::otherAgentLabel(Agent agent)
{
    return QStringLiteral("Diesmal mit %1").arg(shortName(other(agent)));
}

QList<FunnelScanResult::Swatch> ScanResultPresenter::swatches(const FunnelScanResult& result)
{
    return result.palette.mid(0, kSwatches);
}

QString ScanResultPresenter::shareText(double share)
{
    // The limit is where rounding would reach zero, so "0 %" never appears: 0.004 gives "<1 %",
    // 0.005 becomes 0.5 and rounds up to "1 %", and 0.126 gives "13 %".
    if (share < 0.005)
        return QStringLiteral("<1 %");
    return QStringLiteral("%1 %").arg(std::llround(share * 100));
}

QColor ScanResultPresenter::colour(const QString& code)
{
    const auto rgb = ColorMath::rgb(code);
    return rgb ? QColor::fromRgbF(float(rgb->red), float(rgb->green), float(rgb->blue)) : QColor::fromRgbF(0.5, 0.5, 0.5);
}

QString ScanResultPresenter::fontLine(const FunnelScanResult::Font& font)
{
    return QStringLiteral("%1  %2 · %3 px · %4").arg(font.role.toUpper(), font.family).arg(font.size).arg(font.weight);
}

QList<ScanResultPresenter::Pair> ScanResultPresenter::roles(const FunnelScanResult& result)
{
    return byName(result.roles, [](const QString& code) { return code; });
}

QList<ScanResultPresenter::Pair> ScanResultPresenter::spacing(const FunnelScanResult& result)
{
    return byName(result.spacing, [](int value) { return QString::number(value); });
}

QString ScanResultPresenter::spacingLine(const Pair& entry)
{
    return entry.first + u' ' + entry.second + QStringLiteral(" px");
}

QList<ScanResultPresenter::Chip> ScanResultPresenter::chips(const FunnelScanResult& result)
{
    QList<Chip> out;
    // Each value gets a chip of its own with the label repeated, so a technology with two values
    // gives two chips and one without values gives none.
    for (const FunnelScanResult::Tech& tech : result.tech)
        for (const QString& value : tech.values)
            out.append({tech.label + QStringLiteral(": ") + value, true});
    if (result.lcp)
        out.append({QStringLiteral("LCP ~%1 ms").arg(*result.lcp), false});
    if (result.megabytes)
        out.append({megabytesText(*result.megabytes), false});
    return out;
}

QString ScanResultPresenter::megabytesText(double megabytes)
{
    // asprintf writes a point whatever the locale, so replacing it gives the comma on every
    // system.
    return QString::asprintf("%.1f MB gesamt", megabytes).replace(u'.', u',');
}

QString ScanResultPresenter::viaText(const QString& via)
{
    static const QHash<QString, QString> table{
        {QStringLiteral("cta"), QStringLiteral("CTA")},          {QStringLiteral("form-submit"), QStringLiteral("Formular")},
        {QStringLiteral("email-confirm"), QStringLiteral("E-Mail")}, {QStringLiteral("click"), QStringLiteral("Klick")},
        {QStringLiteral("popup"), QStringLiteral("Popup")}};
    return table.value(via, via);
}

QString ScanResultPresenter::sectionsBadge(const FunnelScanResult::Step& step)
{
    return QStringLiteral("%1 Sektionen").arg(step.sections.size());
}

QString ScanResultPresenter::footnote()
{
    return FunnelScanEngine::rules().join(u' ');
}

void ScanResultPresenter::analyse(const FunnelScanResult& result, Agent agent)
{
    const QString folder = projectFolder(result);
    // The rules are written before the question below, so they stay in the project even when the
    // user declines the new session. Only NubrikError is passed over; any other exception leaves
    // the function before a run starts.
    try {
        FunnelHack::writeRules(folder, result.startUrl);
    } catch (const NubrikError&) {
        // The analysis still helps without the rules block; the agent is told the rules in its prompt.
    }
    if (!AgentRun::confirmNewSession(folder))
        return;
    AgentRun::Options options;
    options.prompt = FunnelHack::analysisPrompt(result);
    options.name = QStringLiteral("Funnel-Hack");
    options.allowNubrik = true;
    options.extraClaudeTools = {QStringLiteral("Read"), QStringLiteral("Write"), QStringLiteral("Edit")};
    AgentRun::start(agent, folder, options);
}

QString ScanResultPresenter::prefillMessage(const std::optional<QString>& fontNote)
{
    QString message = QStringLiteral("Vorausgefüllt aus dem Funnel-Hack: Typ, Seiten, Farben und Schriften. Texte und "
                                     "Bilder bleiben deine eigenen.");
    if (fontNote)
        message += u' ' + *fontNote;
    return message;
}

void ScanResultPresenter::buildFunnel(const FunnelScanResult& result)
{
    FunnelDraft& draft = FunnelDraft::shared();
    // The reset comes first, because the calls below fill the draft it leaves behind. The
    // selection changes last, so the draft is complete by the time the builder is selected. The
    // message needs the finished config, which carries the font note.
    draft.reset();
    const FunnelConfig config = FunnelHack::builderConfig(result, project(result));
    draft.setConfig(config);
    draft.setFolderTouched(true);
    draft.setMessage(prefillMessage(config.brand.fontNote));
    DashboardSelection::shared().setItem(SidebarItem(SidebarItem::Kind::funnelBuilder));
}
