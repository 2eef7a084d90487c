#include "Visitors.h"

std::optional<QList<Visitors::Voice>> Visitors::ask(const QString&)
{
    // The one-shot visitor simulation by `claude` comes with the design helpers; until then
    // there is never a usable answer, and the quality gate goes on without one.
    return std::nullopt;
}

bool Visitors::bad(const QList<Voice>& voices)
{
    return std::count_if(voices.cbegin(), voices.cend(), [](const Voice& voice) { return !voice.stays; }) > 1;
}

QString Visitors::summary(const QList<Voice>& voices)
{
    const auto staying = std::count_if(voices.cbegin(), voices.cend(), [](const Voice& voice) { return voice.stays; });
    QString text = QStringLiteral("Testbesucher (simuliert, kein Ersatz für echte Kunden): %1 von %2 machen den nächsten Schritt.")
                       .arg(staying)
                       .arg(voices.size());
    for (const Voice& voice : voices)
        text += QStringLiteral("\n- %1: %2 bei „%3“. %4")
                    .arg(voice.name, voice.stays ? QStringLiteral("macht weiter") : QStringLiteral("springt ab"), voice.place,
                         voice.reason);
    return text;
}
