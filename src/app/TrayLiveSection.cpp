/*
 * Builds the menu's live entries as plain data, a kind and a title each. entries depends on its
 * arguments alone, while current reads the runs, the voice bridge and the inbox count and passes
 * them to it.
 */
#include "TrayLiveSection.h"
#include "runs/BackgroundRuns.h"
#include "widget/VoiceBridge.h"
#include "notch/Inbox.h"

using Entry = TrayLiveSection::Entry;
using Kind = TrayLiveSection::Entry::Kind;

QList<Entry> TrayLiveSection::entries(int waiting, bool voiceTool, const QStringList& runTitles)
{
    // These three are always present; the count shows only above zero, so 3 gives "Wartet auf dich
    // (3)".
    QList<Entry> list{{Kind::status, QStringLiteral("Status anzeigen")},
                      {Kind::inbox, waiting > 0 ? QStringLiteral("Wartet auf dich (%1)").arg(waiting)
                                                : QStringLiteral("Wartet auf dich")},
                      {Kind::newProject, QStringLiteral("Neues Projekt …")}};
    if (voiceTool)
        list.append({Kind::voice, QStringLiteral("NB VOICE öffnen")});
    // Added only when a run follows, so the list does not end in a separator.
    if (!runTitles.isEmpty())
        list.append({Kind::separator, {}});
    // Of 7 titles the first 5 are listed; mid copes with shorter lists.
    for (const QString& title : runTitles.mid(0, kMaxRuns))
        list.append({Kind::run, kRunPrefix + title});
    return list;
}

QList<Entry> TrayLiveSection::current(const Store& store, const ProjectStore& projects)
{
    QStringList titles;
    for (const BackgroundRuns::RunPtr& run : BackgroundRuns::shared().active())
        titles.append(run->title);
    const bool voiceTool = VoiceBridge::shared().status().state.kind != VoiceState::Kind::missing;
    return entries(Inbox::count(store, projects), voiceTool, titles);
}
