/*
 * Offers the ways to begin a funnel and applies the chosen one to the draft. Plain fields go
 * through edit(), which copies the document, changes the copy and stores it. A template or an
 * analysed project is first looked up in the list the caller passes and then handed to the draft's
 * start().
 */
#include "FunnelStepStartModel.h"
#include "ui/Symbols.h"
#include "funnel/model/FunnelDraft.h"
#include "maker/Tresko.h"
#include "platform/DesktopOpener.h"

#include <QFileInfo>

namespace {
template <typename Edit>
void edit(FunnelDraft& draft, Edit change)
{
    // The change works on a copy, so the draft receives one finished document. There is no
    // comparison: setConfig() is called even for an equal value.
    FunnelConfig next = draft.config();
    change(next);
    draft.setConfig(next);
}
}

const QList<FunnelStepStartModel::Source>& FunnelStepStartModel::sources()
{
    static const QList<Source> table{
        {QStringLiteral("new"), u"plus.square"_symbol, QStringLiteral("Neu"),
         QStringLiteral("Leerer Funnel, du gibst alles vor.")},
        {QStringLiteral("template"), u"square.grid.2x2"_symbol, QStringLiteral("Aus Projektvorlage"),
         QStringLiteral("Einer der fertigen Baupläne als Grundlage.")},
        {QStringLiteral("funnelHack"), u"scope"_symbol, QStringLiteral("Aus Funnel-Hack"),
         QStringLiteral("Analyse eines Vorbilds als Grundlage.")},
        {QStringLiteral("website"), u"arrow.down.doc"_symbol, QStringLiteral("Bestehende Webseite"),
         QStringLiteral("Inhalte einer vorhandenen Seite übernehmen.")},
    };
    return table;
}

QString FunnelStepStartModel::guideText()
{
    return QStringLiteral("Neu hier? Hol dir den kostenlosen Leitfaden „Taktwerk 3.0 Business Tresko“");
}

QUrl FunnelStepStartModel::guideUrl()
{
    return Tresko::url(QStringLiteral("funnelbuilder"));
}

bool FunnelStepStartModel::openGuide()
{
    return DesktopOpener::open(guideUrl());
}

QString FunnelStepStartModel::noScanHint()
{
    return QStringLiteral("Noch kein Funnel-Hack angelegt. Starte einen unter Premium → Funnel-Hacking in der Seitenleiste.");
}

bool FunnelStepStartModel::isScanCandidate(const Project& project)
{
    // The name is tested first, so the disk is asked only about other projects. "Funnel-Hack 2"
    // passes at once; "funnel-hack" differs in case and needs the file.
    return project.name.startsWith(QLatin1String("Funnel-Hack"))
           || QFileInfo::exists(project.path + QStringLiteral("/funnelhack/funnel.json"));
}

QList<Project> FunnelStepStartModel::scanCandidates(const QList<Project>& projects)
{
    QList<Project> out;
    for (const Project& project : projects)
        if (isScanCandidate(project))
            out.append(project);
    return out;
}

int FunnelStepStartModel::pickerRow(const QStringList& values, const std::optional<QString>& stored)
{
    if (!stored || stored->isEmpty())
        return 0;
    // Row 0 stands for no choice, so the first value is row 1. A stored value that is no longer in
    // the list gives -1 + 1 = 0 and shows as no choice too.
    return int(values.indexOf(*stored)) + 1;
}

void FunnelStepStartModel::chooseSource(FunnelDraft& draft, const QString& key)
{
    edit(draft, [&](FunnelConfig& c) { c.start.source = key; });
}

void FunnelStepStartModel::chooseTemplate(FunnelDraft& draft, const QList<PremiumStore::Vorlage>& catalogue,
                                          const QString& slug)
{
    for (const PremiumStore::Vorlage& vorlage : catalogue) {
        // A slug outside the catalogue ends the loop with the draft untouched.
        if (vorlage.slug != slug)
            continue;
        // Read before start() and set again after it, so a name already entered outlasts whatever
        // the template brings. An empty one leaves the name to start().
        const QString typed = draft.config().project.name;
        draft.start(vorlage);
        if (!typed.isEmpty())
            draft.setName(typed);
        return;
    }
}

void FunnelStepStartModel::chooseScan(FunnelDraft& draft, const QList<Project>& candidates, const QString& path)
{
    for (const Project& project : candidates)
        if (project.path == path) {
            // Returns at the first matching path; an unknown path changes nothing. The entered
            // name is not put back here, unlike in chooseTemplate().
            draft.start(project);
            return;
        }
}

void FunnelStepStartModel::setWebsite(FunnelDraft& draft, const QString& address)
{
    // Stored as given, with no trimming or parsing at this point.
    edit(draft, [&](FunnelConfig& c) { c.start.websiteUrl = address; });
}

void FunnelStepStartModel::setFolder(FunnelDraft& draft, const QString& folder)
{
    edit(draft, [&](FunnelConfig& c) { c.project.folder = folder; });
    // Set for every value, an empty or equal folder included, and only after the folder is in the
    // document.
    draft.setFolderTouched(true);
}

void FunnelStepStartModel::setDomain(FunnelDraft& draft, const QString& domain)
{
    edit(draft, [&](FunnelConfig& c) { c.project.domain = domain; });
}
