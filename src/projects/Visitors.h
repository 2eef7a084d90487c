#pragma once
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// Simulated visitors of the target group: a `claude` run plays three people who read TEXTE.md
// on a phone and says who would take the next step.
namespace Visitors {

struct Voice {
    QString name = QStringLiteral("Besucher");
    bool stays = true;
    // Why the visitor goes on or leaves, and the words where that happens.
    QString why;
    QString place;

    bool operator==(const Voice&) const = default;
};

// The visitors' answers for the project folder; nothing without TEXTE.md or a usable answer.
// Blocks up to 200 s: call it off the main thread.
std::optional<QList<Voice>> ask(const QString& project);

// The first three visitors of a reply; nothing without any.
std::optional<QList<Voice>> parse(const std::optional<QJsonObject>& reply);

// More than one visitor leaves.
bool bad(const QList<Voice>& voices);

// "Testbesucher (simuliert, kein Ersatz für echte Kunden): 2 von 3 machen den nächsten Schritt." with a line per visitor.
QString summary(const QList<Voice>& voices);
}
