/*
 * Gathers the counts and the voice state from the shared stores into one value and renders it as a
 * comparison key and as tooltip text.
 */
#include "StatusFacts.h"
#include "notch/Inbox.h"
#include "projects/ProjectStore.h"
#include "runs/BackgroundRuns.h"
#include "sessions/Store.h"
#include "widget/VoiceBridge.h"

#include <QStringList>

StatusFacts StatusFacts::live()
{
    StatusFacts facts;
    facts.waiting = Inbox::count(Store::shared(), ProjectStore::shared());
    facts.working = int(BackgroundRuns::shared().active().size());
    facts.voice = VoiceBridge::shared().status().state;
    facts.voiceModel = VoiceBridge::shared().status().model;
    return facts;
}

QString StatusFacts::changeKey() const
{
    // The voice text goes in last: a percent sign in it cannot be taken for a placeholder by a
    // later arg().
    return QStringLiteral("%1|%2|%3").arg(waiting).arg(working).arg(voice.keyText());
}

QString StatusFacts::toolTip() const
{
    QStringList lines;
    // Zero counts get no line: 2 waiting and 1 working give "2 warten auf dich" and "1 Agent
    // arbeitet".
    if (waiting >= 1)
        lines << QString::number(waiting) + QStringLiteral(" warten auf dich");
    if (working >= 1)
        lines << QString::number(working) + (working == 1 ? QStringLiteral(" Agent arbeitet") : QStringLiteral(" Agenten arbeiten"));
    if (voice.kind != VoiceState::Kind::missing)
        lines << QStringLiteral("NB VOICE: ") + voice.label(voiceModel);
    return lines.join(QLatin1Char('\n'));
}
