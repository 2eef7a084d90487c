#pragma once
#include <QList>
#include <QString>
#include <optional>

// Simulated visitors of the target group who read TEXTE.md and say where they leave.
namespace Visitors {

struct Voice {
    QString name;
    bool stays = false;
    // Where the visitor leaves or goes on.
    QString place;
    QString reason;

    bool operator==(const Voice&) const = default;
};

// The visitors' answers for the project folder; nothing without TEXTE.md or a usable answer.
// Blocking: call it off the main thread.
std::optional<QList<Voice>> ask(const QString& project);

// More than one visitor leaves.
bool bad(const QList<Voice>& voices);

// "Testbesucher (simuliert, kein Ersatz für echte Kunden): 2 von 3 machen den nächsten Schritt." with a line per visitor.
QString summary(const QList<Voice>& voices);
}
