#include "StatusFacts.h"

#include <QStringList>

QString StatusFacts::changeKey() const
{
    return QStringLiteral("%1|%2|%3").arg(waiting).arg(working).arg(voice.keyText());
}

QString StatusFacts::toolTip() const
{
    QStringList lines;
    if (waiting >= 1)
        lines << QString::number(waiting) + QStringLiteral(" warten auf dich");
    if (working >= 1)
        lines << QString::number(working) + (working == 1 ? QStringLiteral(" Agent arbeitet") : QStringLiteral(" Agenten arbeiten"));
    if (voice.kind != VoiceState::Kind::missing)
        lines << QStringLiteral("NB VOICE: ") + voice.label(voiceModel);
    return lines.join(QLatin1Char('\n'));
}
