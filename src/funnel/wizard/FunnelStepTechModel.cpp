/*
 * Supplies the fixed texts and option lists of the technique panel and writes its four settings
 * into the draft. The first half of an option pair is for display; the second is what the document
 * stores and what the row look-up compares. The setters all pass through one template that copies
 * the document, changes a single member of its tech part and hands the whole copy back.
 */
#include "FunnelStepTechModel.h"
#include "records/Agent.h"
#include "funnel/model/FunnelDraft.h"

namespace {
// The member pointer picks the field. Value is deduced from both the pointer and the argument, so
// the two types must agree exactly: a QString field needs a QString, and a bare string literal
// would not compile.
template <typename Value>
void setTech(FunnelDraft& draft, Value FunnelConfig::Tech::*field, const Value& value)
{
    FunnelConfig next = draft.config();
    next.tech.*field = value;
    draft.setConfig(next);
}
}

FunnelStepTechModel::Options FunnelStepTechModel::agents()
{
    return agentChoices();
}

FunnelStepTechModel::Options FunnelStepTechModel::hostings()
{
    return {{QStringLiteral("Vercel"), QStringLiteral("vercel")}, {QStringLiteral("Noch offen"), QStringLiteral("none")}};
}

int FunnelStepTechModel::row(const Options& options, const QString& value)
{
    // The comparison is exact, case included, and the first match wins. With the hosting options
    // "none" gives 1, while "None" gives -1.
    for (qsizetype i = 0; i < options.size(); ++i)
        if (options[i].second == value)
            return int(i);
    return -1;
}

QString FunnelStepTechModel::frameworkTitle()
{
    return QStringLiteral("Mit NB Premium Taktwerk Framework");
}

bool FunnelStepTechModel::frameworkEnabled(const std::optional<QString>& installedVersion)
{
    return installedVersion.has_value();
}

QString FunnelStepTechModel::frameworkText(const std::optional<QString>& installedVersion)
{
    // This test has to come first, since the text below dereferences the optional. A version "1.2"
    // ends the sentence as "Version 1.2."
    if (!installedVersion)
        return QStringLiteral("Installiere das Framework zuerst unter Premium → Framework.");
    return QStringLiteral("Regelwerk, Skills (nb-funnel, nb-premium-site) und Prüfabläufe. Version ") + *installedVersion
           + QLatin1Char('.');
}

QString FunnelStepTechModel::basicTitle()
{
    return QStringLiteral("Ohne Framework (Basis-Regeln)");
}

QString FunnelStepTechModel::basicText()
{
    return QStringLiteral("Kurze AGENTS.md: mobil zuerst, ein Ziel pro Seite, nichts erfinden, Consent, ruhige Motion, "
                          "Rechtstexte als Platzhalter.");
}

QString FunnelStepTechModel::lovableText()
{
    return QStringLiteral("Lovable-tauglich bauen (GitHub-Sync)");
}

void FunnelStepTechModel::setAgent(FunnelDraft& draft, const QString& agent)
{
    setTech(draft, &FunnelConfig::Tech::agent, agent);
}

void FunnelStepTechModel::setFramework(FunnelDraft& draft, bool framework)
{
    setTech(draft, &FunnelConfig::Tech::framework, framework);
}

void FunnelStepTechModel::setHosting(FunnelDraft& draft, const QString& hosting)
{
    setTech(draft, &FunnelConfig::Tech::hosting, hosting);
}

void FunnelStepTechModel::setLovable(FunnelDraft& draft, bool lovable)
{
    setTech(draft, &FunnelConfig::Tech::lovable, lovable);
}
