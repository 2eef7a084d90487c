/*
 * Turns a voice state into two strings: a key made from the raw value of its kind, and a German
 * label; a problem puts its own text into both.
 */
#include "VoiceState.h"

QString VoiceState::keyText() const
{
    return kind == Kind::problem ? rawValue(kind) + QLatin1Char(':') + problem : rawValue(kind);
}

QString VoiceState::label(const QString& model) const
{
    switch (kind) {
    case Kind::problem:
        return problem;
    case Kind::missing:
        return QStringLiteral("Nicht installiert");
    case Kind::off:
        return QStringLiteral("Läuft nicht");
    case Kind::idle:
        return model.isEmpty() ? QStringLiteral("Bereit") : QStringLiteral("Bereit · ") + model;
    case Kind::recording:
        return QStringLiteral("Hört zu …");
    case Kind::working:
        return QStringLiteral("Schreibt …");
    }
    // Reached only if kind holds a value outside the enum.
    return {};
}
